#include "commands.hpp"

#include "shell/args.hpp"
#include "store.hpp"

namespace vantrel {

using nlohmann::json;
using shell::Job;
using shell::Reply;

namespace {

Reply done(const std::expected<void, std::string>& r) {
  if (!r) return std::unexpected(r.error());
  return json(nullptr);
}

// null, or the path of a file the store kept.
Reply kept(const std::expected<std::optional<std::string>, std::string>& r) {
  if (!r) return std::unexpected(r.error());
  return *r ? json(**r) : json(nullptr);
}

}  // namespace

StoreOps real_store() {
  return {
      .load = [] { return store::store_load(); },
      .save = [](std::string_view j, bool keep_copy) { return store::store_save(j, keep_copy); },
      .wipe = [] { return store::store_wipe(); },
      .backup_export = [](const std::string& path, const std::string& pass,
                          std::string_view j) { return store::backup_export(path, pass, j); },
      .backup_import = [](const std::string& path, const std::string& pass) {
        return store::backup_import(path, pass);
      },
  };
}

shell::CommandHandler program_commands(StoreOps ops) {
  return [ops = std::move(ops)](std::string_view cmd,
                                const json& args) -> std::optional<std::expected<Job, std::string>> {
    if (cmd == "store_load") {
      return Job([ops]() -> Reply {
        auto r = ops.load();
        if (!r) return std::unexpected(r.error());
        return *r ? json(**r) : json(nullptr);
      });
    }
    if (cmd == "store_save") {
      auto a = shell::string_args(cmd, args, {"json"});
      if (!a) return std::unexpected(a.error());
      // the first save over a damaged file asks for a copy of it first
      const auto copy = args.find("keepCopy");
      const bool keep_copy = copy != args.end() && copy->is_boolean() && copy->get<bool>();
      return Job([ops, text = std::move((*a)[0]), keep_copy] { return kept(ops.save(text, keep_copy)); });
    }
    if (cmd == "store_wipe") {
      return Job([ops] { return kept(ops.wipe()); });
    }
    if (cmd == "backup_export") {
      auto a = shell::string_args(cmd, args, {"path", "passphrase", "json"});
      if (!a) return std::unexpected(a.error());
      return Job([ops, a = std::move(*a)] { return done(ops.backup_export(a[0], a[1], a[2])); });
    }
    if (cmd == "backup_import") {
      auto a = shell::string_args(cmd, args, {"path", "passphrase"});
      if (!a) return std::unexpected(a.error());
      return Job([ops, a = std::move(*a)]() -> Reply {
        auto r = ops.backup_import(a[0], a[1]);
        if (!r) return std::unexpected(r.error());
        return json(std::move(*r));
      });
    }
    return std::nullopt;
  };
}

}  // namespace vantrel

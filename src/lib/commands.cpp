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

}  // namespace

StoreOps real_store() {
  return {
      .load = [] { return store::store_load(); },
      .save = [](std::string_view j) { return store::store_save(j); },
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
      return Job([ops, text = std::move((*a)[0])] { return done(ops.save(text)); });
    }
    if (cmd == "store_wipe") {
      return Job([ops] { return done(ops.wipe()); });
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

#include "commands.hpp"

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "shell/args.hpp"
#include "encoding.hpp"
#include "patch.hpp"
#include "store.hpp"

namespace vantrel {

using nlohmann::json;
using shell::Job;
using shell::Reply;

namespace {

using Grants = std::shared_ptr<shell::Grants>;

// null, or the path of a file the store kept (which the page may then show in its folder).
Reply kept(const Grants& grants, const std::expected<std::optional<std::string>, std::string>& r) {
  if (!r) return std::unexpected(r.error());
  if (*r) grants->paths.wrote(**r);
  return *r ? json(**r) : json(nullptr);
}

json snapshot_json(const store::SnapshotInfo& s) {
  return {{"id", s.id},
          {"time", s.id},
          {"size", s.size},
          {"kind", store::snapshot_kind_name(s.kind)},
          {"readable", s.readable},
          {"transactions", s.transactions ? json(*s.transactions) : json(nullptr)}};
}

// The user's own block-explorer endpoint joins the HTTP scope, and the user's
// proxy carries every request, as the stored settings name them, whichever way
// the Document passes. A Document without a proxy setting has none.
void note_network(const Grants& grants, std::string_view document) {
  if (auto endpoint = shell::document_endpoint(document)) grants->http.set_user_endpoint(*endpoint);
  grants->http.set_user_proxy(shell::document_proxy(document).value_or(std::nullopt));
}

// The changes of a store_patch: splices as [at, remove, insert] and the new
// text's size and CRC-32, whole numbers all.
struct PatchArgs {
  std::vector<store::Splice> splices;
  std::size_t size = 0;
  std::uint32_t crc = 0;
};

std::expected<PatchArgs, std::string> patch_args(const json& args) {
  const auto bad = [](const char* why) {
    return std::unexpected(std::string("invalid args for command store_patch: ") + why);
  };
  const auto whole = [](const json& v) {
    return v.is_number_integer() && (v.is_number_unsigned() || v.get<std::int64_t>() >= 0);
  };
  PatchArgs out;
  const auto splices = args.find("splices");
  if (splices == args.end() || !splices->is_array()) return bad("splices must be a list");
  out.splices.reserve(splices->size());
  for (const json& s : *splices) {
    if (!s.is_array() || s.size() != 3 || !std::all_of(s.begin(), s.end(), whole)) {
      return bad("each splice must be [at, remove, insert] in whole numbers");
    }
    out.splices.push_back({s[0].get<std::size_t>(), s[1].get<std::size_t>(), s[2].get<std::size_t>()});
  }
  const auto size = args.find("size");
  const auto crc = args.find("crc");
  if (size == args.end() || !whole(*size)) return bad("size must be a whole number");
  if (crc == args.end() || !whole(*crc) || crc->get<std::uint64_t>() > 0xffffffffU) return bad("crc must be a CRC-32");
  out.size = size->get<std::size_t>();
  out.crc = static_cast<std::uint32_t>(crc->get<std::uint64_t>());
  return out;
}

// A passphrase for one command: wiped when the command is done with it.
class Passphrase {
 public:
  // Takes the text, wiping where it was (a short string's move would leave it there).
  explicit Passphrase(std::string& from) : text_(from) {
    explicit_bzero(from.data(), from.size());
    from.clear();
  }
  Passphrase(const Passphrase&) = delete;
  Passphrase& operator=(const Passphrase&) = delete;
  ~Passphrase() { explicit_bzero(text_.data(), text_.size()); }
  const std::string& str() const { return text_; }

 private:
  std::string text_;
};

// A file the user chose in the host's open dialog, for the page to read (an
// import): its size, and its bytes in base64 unless it holds more than
// `max_bytes`, so a file too large to use is refused without being read. The
// bridge answers strings, not byte arrays.
Reply read_chosen_file(const std::string& path, std::uint64_t max_bytes) {
  const auto fail = [&](const std::string& why) -> Reply {
    return std::unexpected("Couldn't read " + std::filesystem::path(path).filename().string() + ": " + why);
  };
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return fail(ec ? ec.message() : "it is not a file");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::strerror(errno));
  // read up to one byte past the limit: a file that grew since it was chosen is still caught
  std::string bytes;
  char buf[1 << 16];
  while (bytes.size() <= max_bytes && in.read(buf, sizeof buf).gcount() > 0) {
    bytes.append(buf, static_cast<std::size_t>(in.gcount()));
  }
  if (in.bad()) return fail(std::strerror(errno));
  if (bytes.size() > max_bytes) {
    const auto size = std::filesystem::file_size(path, ec);
    return json{{"size", ec ? bytes.size() : std::max<std::uint64_t>(size, bytes.size())}};
  }
  return json{{"size", bytes.size()}, {"data", store::base64_encode(store::text_bytes(bytes))}};
}

}  // namespace

void release_command_memory() {
  // malloc_trim hands back the free pages inside glibc's heaps, but not the
  // free top of a thread's own heap, where the last Document copy freed
  // usually lies. That top shrinks when a free of at least 64 KiB there finds
  // it above the trim threshold, which reuse_freed_memory sets beyond what
  // such a heap holds: lowered for two such frees (the first not next to the
  // top, so that glibc looks at the top even when the top is all there is).
  malloc_trim(0);
  constexpr std::size_t kNudge = std::size_t{256} << 10;
  mallopt(M_TRIM_THRESHOLD, 0);
  void* volatile first = std::malloc(kNudge);  // volatile: not optimised away with the frees
  void* volatile second = std::malloc(kNudge);
  std::free(first);
  std::free(second);
  store::reuse_freed_memory();
}

StoreOps real_store() {
  return {
      .load = [] { return store::store_load(); },
      .save = [](std::string_view j, bool keep_copy) { return store::store_save(j, keep_copy); },
      .patch =
          [](const std::vector<store::Splice>& splices, std::string_view inserted, std::size_t size, std::uint32_t crc,
             const std::function<void(std::string_view)>& stored) {
            return store::store_patch(splices, inserted, size, crc, stored);
          },
      .wipe = [] { return store::store_wipe(); },
      .backup_export = [](const std::string& path, const std::string& pass,
                          std::string_view j) { return store::backup_export(path, pass, j); },
      .backup_import = [](const std::string& path,
                          const std::string& pass) { return store::backup_import(path, pass); },
      .snapshot_list = [](bool count) { return store::snapshot_list(count); },
      .snapshot_problem = [] { return store::snapshot_problem(); },
      .snapshot_take = [](store::SnapshotKind kind) { return store::snapshot_take(kind); },
      .snapshot_restore = [](const std::string& id) { return store::snapshot_restore(id); },
  };
}

shell::CommandHandler program_commands(StoreOps ops, std::shared_ptr<shell::Grants> grants) {
  return [ops = std::move(ops), grants = std::move(grants)](
             std::string_view cmd, const json& args) -> std::optional<std::expected<Job, std::string>> {
    using Use = shell::ChosenPaths::Use;
    if (cmd == "store_load") {
      return Job([ops, grants]() -> Reply {
        auto r = ops.load();
        if (!r) return std::unexpected(r.error());
        if (*r)
          note_network(grants, **r);
        else
          grants->http.set_user_proxy(std::nullopt);  // no stored settings: no proxy
        return *r ? json(std::move(**r)) : json(nullptr);
      });
    }
    if (cmd == "store_save") {
      auto a = shell::string_args(cmd, args, {"json"});
      if (!a) return std::unexpected(a.error());
      // the first save over a damaged file asks for a copy of it first
      const auto copy = args.find("keepCopy");
      const bool keep_copy = copy != args.end() && copy->is_boolean() && copy->get<bool>();
      return Job([ops, grants, text = std::move((*a)[0]), keep_copy] {
        auto r = ops.save(text, keep_copy);
        if (r) note_network(grants, text);
        return kept(grants, r);
      });
    }
    // A save as the changes since the text stored before: applied to the file's
    // text and stored only when the result is the text the page meant.
    if (cmd == "store_patch") {
      auto a = shell::string_args(cmd, args, {"inserted"});
      if (!a) return std::unexpected(a.error());
      auto patch = patch_args(args);
      if (!patch) return std::unexpected(patch.error());
      return Job([ops, grants, inserted = std::move((*a)[0]), patch = std::move(*patch)]() -> Reply {
        auto r = ops.patch(patch.splices, inserted, patch.size, patch.crc,
                           [&](std::string_view text) { note_network(grants, text); });
        if (!r) return std::unexpected(r.error());
        return json(nullptr);
      });
    }
    if (cmd == "store_wipe") {
      return Job([ops, grants] {
        auto r = ops.wipe();
        if (r) {
          grants->http.set_user_endpoint(std::nullopt);
          grants->http.set_user_proxy(std::nullopt);
        }
        return kept(grants, r);
      });
    }
    // Backups are written and read only where the user chose in the host's
    // own save or open dialog during this run.
    if (cmd == "backup_export") {
      auto a = shell::string_args(cmd, args, {"path", "passphrase", "json"});
      if (!a) return std::unexpected(a.error());
      auto pass = std::make_shared<Passphrase>((*a)[1]);
      if (!grants->paths.may((*a)[0], Use::write)) return std::unexpected(std::string(shell::kUnchosenPath));
      return Job([ops, grants, path = std::move((*a)[0]), pass, text = std::move((*a)[2])]() -> Reply {
        auto r = ops.backup_export(path, pass->str(), text);
        if (!r) return std::unexpected(r.error());
        grants->paths.wrote(path);
        return json(nullptr);
      });
    }
    if (cmd == "backup_import") {
      auto a = shell::string_args(cmd, args, {"path", "passphrase"});
      if (!a) return std::unexpected(a.error());
      auto pass = std::make_shared<Passphrase>((*a)[1]);
      if (!grants->paths.may((*a)[0], Use::read)) return std::unexpected(std::string(shell::kUnchosenPath));
      return Job([ops, path = std::move((*a)[0]), pass]() -> Reply {
        auto r = ops.backup_import(path, pass->str());
        if (!r) return std::unexpected(r.error());
        return json(std::move(*r));
      });
    }
    if (cmd == "file_read") {
      auto a = shell::string_args(cmd, args, {"path"});
      if (!a) return std::unexpected(a.error());
      if (!grants->paths.may((*a)[0], Use::read)) return std::unexpected(std::string(shell::kUnchosenPath));
      const auto m = args.find("maxBytes");
      if (m == args.end() || !m->is_number_integer() || m->get<std::int64_t>() < 0) {
        return std::unexpected(std::string("invalid args for command file_read: maxBytes must be a whole number"));
      }
      return Job([path = std::move((*a)[0]), max = m->get<std::uint64_t>()] { return read_chosen_file(path, max); });
    }
    // Snapshots: the list gives each one's time, size and transaction count,
    // never a Document; `count: false` skips opening them (for a quick age).
    if (cmd == "snapshot_list") {
      const auto c = args.find("count");
      const bool count = c == args.end() || !c->is_boolean() || c->get<bool>();
      return Job([ops, count]() -> Reply {
        auto r = ops.snapshot_list(count);
        if (!r) return std::unexpected(r.error());
        json list = json::array();
        for (const auto& s : *r) list.push_back(snapshot_json(s));
        auto problem = ops.snapshot_problem();
        return json{{"snapshots", std::move(list)}, {"problem", problem ? json(*problem) : json(nullptr)}};
      });
    }
    if (cmd == "snapshot_take") {
      auto a = shell::string_args(cmd, args, {"reason"});
      if (!a) return std::unexpected(a.error());
      const auto kind = store::forced_snapshot_kind((*a)[0]);
      if (!kind) return std::unexpected("snapshot_take: unknown reason " + (*a)[0]);
      return Job([ops, kind = *kind]() -> Reply {
        auto r = ops.snapshot_take(kind);
        if (!r) return std::unexpected(r.error());
        return *r ? snapshot_json(**r) : json(nullptr);
      });
    }
    if (cmd == "snapshot_restore") {
      auto a = shell::string_args(cmd, args, {"id"});
      if (!a) return std::unexpected(a.error());
      return Job([ops, grants, id = std::move((*a)[0])]() -> Reply {
        auto r = ops.snapshot_restore(id);
        if (!r) return std::unexpected(r.error());
        note_network(grants, *r);
        return json(std::move(*r));
      });
    }
    return std::nullopt;
  };
}

}  // namespace vantrel

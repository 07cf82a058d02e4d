// Dispatch of the five program commands, with a recording store in place of
// the real one so that "the command does not run" can be observed.
#include "commands.hpp"

#include "patch.hpp"
#include "store.hpp"

#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using nlohmann::json;
using vantrel::program_commands;
using vantrel::StoreOps;

namespace {

// Plays the store for the command layer. Every operation except snapshot_problem appends one line
// to `calls`, so a test can check the order of calls and also check that a refused command never
// reached the store. `stored` plays the state file, and nullopt means there is no file yet.
struct Recorder {
  std::vector<std::string> calls;
  std::optional<std::string> stored;

  // The lambdas capture `this`, so the Recorder must outlive every handler built from these ops;
  // each test declares it before the handler for that reason.
  StoreOps ops() {
    return {
        .load = [this]() -> std::expected<std::optional<std::string>, std::string> {
          calls.push_back("load");
          // Handing back `stored` unchanged makes load answer "no state file" until something has
          // been saved or assigned.
          return stored;
        },
        .save = [this](std::string_view j, bool keep_copy) -> std::expected<std::optional<std::string>, std::string> {
          calls.push_back("save " + std::string(j));
          stored = std::string(j);
          // Only a true keep_copy answers a path, a fixed one standing for the copy beside the
          // state file; a plain save answers nullopt, which the command turns into JSON null.
          if (keep_copy) return std::string("/data/vantrel-store.enc.damaged-20260201-120000");
          return std::nullopt;
        },
        .patch = [this](const std::vector<vantrel::store::Splice>& splices, std::string_view inserted, std::size_t size,
                        std::uint32_t crc,
                        const std::function<void(std::string_view)>& saved) -> std::expected<void, std::string> {
          // With nothing stored there is no text to splice into, so this answers the same mismatch
          // refusal that a patch which does not fit gets.
          if (!stored) return std::unexpected(std::string(vantrel::store::kPatchMismatch));
          // apply_patch checks the result against `size` and `crc`; on failure its error is passed
          // on before anything is recorded or stored.
          auto text = vantrel::store::apply_patch(*stored, splices, inserted, size, crc);
          if (!text) return std::unexpected(text.error());
          // A successful patch is logged as a save of the whole new text, so tests count patches
          // and saves together.
          calls.push_back("save " + *text);
          stored = *text;
          // The callback gets the new text only after it is stored, as after a real save.
          saved(*stored);
          return {};
        },
        .wipe = [this]() -> std::expected<std::optional<std::string>, std::string> {
          calls.push_back("wipe");
          // Wipe is logged and then fails, so the test can check that the store's message reaches
          // the page unchanged.
          return std::unexpected(std::string("Could not delete the store key."));
        },
        .backup_export = [this](const std::string& path, const std::string& pass,
                                std::string_view j) -> std::expected<void, std::string> {
          calls.push_back("export " + path + " " + pass + " " + std::string(j));
          return {};
        },
        .backup_import = [this](const std::string& path,
                                const std::string& pass) -> std::expected<std::string, std::string> {
          calls.push_back("import " + path + " " + pass);
          return std::string("{\"restored\":true}");
        },
        .snapshot_list = [this](bool count) -> std::expected<std::vector<vantrel::store::SnapshotInfo>, std::string> {
          calls.push_back(count ? "list counted" : "list");
          vantrel::store::SnapshotInfo s;
          s.id = "2026-12-16T07:00:00.000Z";
          s.size = 1234;
          s.kind = vantrel::store::SnapshotKind::before_bulk_edit;
          // Transactions are counted only when asked, so a quick list leaves the field empty and
          // the page sees null.
          if (count) s.transactions = 42;
          return std::vector{s};
        },
        .snapshot_problem = []() -> std::optional<std::string> { return "cannot write: No space left on device"; },
        .snapshot_take = [this](vantrel::store::SnapshotKind kind)
            -> std::expected<std::optional<vantrel::store::SnapshotInfo>, std::string> {
          calls.push_back("take " + std::string(vantrel::store::snapshot_kind_name(kind)));
          return std::nullopt;
        },
        .snapshot_restore = [this](const std::string& id) -> std::expected<std::string, std::string> {
          calls.push_back("restore " + id);
          return std::string("{\"snapshot\":true}");
        },
    };
  }
};

// Grants where the user chose /b in both dialogs.
std::shared_ptr<vantrel::shell::Grants> chosen_b() {
  // /b is granted for both uses, so backup_export and backup_import to /b pass the path check, and
  // only the arguments decide the outcome.
  auto g = std::make_shared<vantrel::shell::Grants>();
  g->paths.chose("/b", vantrel::shell::ChosenPaths::Use::write);
  g->paths.chose("/b", vantrel::shell::ChosenPaths::Use::read);
  return g;
}

// Resolves and, when a job comes back, runs it.
std::expected<json, std::string> call(const vantrel::shell::CommandHandler& h, std::string_view cmd, json args) {
  // The handler answers three ways: nullopt for a name it does not know (declined), an error for
  // arguments refused before running, or a job; only a job is run here.
  auto resolved = h(cmd, args);
  if (!resolved) return std::unexpected(std::string("declined"));
  if (!*resolved) return std::unexpected("refused: " + resolved->error());
  return (**resolved)();
}

}  // namespace

TEST(ProgramCommands, RunAndSerialiseResults) {
  Recorder rec;
  const auto h = program_commands(rec.ops(), chosen_b());
  // With nothing stored, load answers JSON null, so the page can tell a missing file from an empty
  // one.
  EXPECT_EQ(call(h, "store_load", json::object()), json(nullptr));  // no state file: null, not ""
  EXPECT_EQ(call(h, "store_save", {{"json", ""}}), json(nullptr));
  // The empty text saved just before is now stored, and it comes back as "" rather than null.
  EXPECT_EQ(call(h, "store_load", json::object()), json(""));  // empty text stays a string
  // Keys beyond `json` are ignored, not refused.
  EXPECT_EQ(call(h, "store_save", {{"json", "{\"a\":1}"}, {"extra", 5}}), json(nullptr));
  // only a true keepCopy asks for the copy, and the answer is where it is
  EXPECT_EQ(call(h, "store_save", {{"json", "{}"}, {"keepCopy", "yes"}}), json(nullptr));
  EXPECT_EQ(call(h, "store_save", {{"json", "{}"}, {"keepCopy", true}}),
            json("/data/vantrel-store.enc.damaged-20260201-120000"));
  EXPECT_EQ(call(h, "backup_export", {{"json", "J"}, {"passphrase", "P"}, {"path", "/b"}}), json(nullptr));
  EXPECT_EQ(call(h, "backup_import", {{"path", "/b"}, {"passphrase", "P"}}), json("{\"restored\":true}"));
  EXPECT_EQ(call(h, "store_wipe", json::object()),
            (std::expected<json, std::string>(std::unexpected(std::string("Could not delete the store key.")))));
  // The failed wipe is still logged: the store was reached, and the refusal came from it, not from
  // the command.
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"load", "save ", "load", "save {\"a\":1}", "save {}", "save {}",
                                                 "export /b P J", "import /b P", "wipe"}));
}

TEST(ProgramCommands, ArgumentFaultsAreRefusedBeforeAnythingRuns) {
  Recorder rec;
  const auto h = program_commands(rec.ops(), chosen_b());
  // Each case lacks a key or gives one of the wrong type: no `json`, a null or object `json`, no
  // `path`, a numeric passphrase, no passphrase.
  const std::pair<const char*, json> cases[] = {
      {"store_save", json::object()},
      {"store_save", {{"json", nullptr}}},
      {"store_save", {{"json", json::object()}}},
      {"backup_export", {{"passphrase", "P"}, {"json", "J"}}},
      {"backup_export", {{"path", "/b"}, {"passphrase", 12345678}, {"json", "J"}}},
      {"backup_import", {{"path", "/b"}}},
  };
  for (const auto& [cmd, args] : cases) {
    const auto r = call(h, cmd, args);
    ASSERT_FALSE(r.has_value()) << cmd << " " << args;
    EXPECT_TRUE(r.error().starts_with(std::string("refused: invalid args for command ") + cmd)) << r.error();
  }
  // Argument checks happen while the command is resolved, so none of these reached the store.
  EXPECT_TRUE(rec.calls.empty());
}

TEST(ProgramCommands, OtherNamesAreDeclined) {
  Recorder rec;
  const auto h = program_commands(rec.ops(), chosen_b());
  // Names match exactly: case, a trailing space, camel case, an unknown name and the empty name
  // are all declined, not refused.
  for (const char* name : {"Store_Load", "STORE_SAVE", "store_load ", "storeLoad", "backup", "http:fetch", ""}) {
    EXPECT_FALSE(h(name, json::object()).has_value()) << name;
  }
  EXPECT_TRUE(rec.calls.empty());
}

TEST(ProgramCommands, SnapshotsAreListedTakenAndRestored) {
  Recorder rec;
  const auto h = program_commands(rec.ops(), std::make_shared<vantrel::shell::Grants>());
  // SnapshotKind::before_bulk_edit travels as "bulk-edit", and `time` repeats the id.
  const json entry = {{"id", "2026-12-16T07:00:00.000Z"},
                      {"time", "2026-12-16T07:00:00.000Z"},
                      {"size", 1234},
                      {"kind", "bulk-edit"},
                      {"readable", true}};
  json counted = entry, quick = entry;
  counted["transactions"] = 42;
  quick["transactions"] = nullptr;
  const json problem = "cannot write: No space left on device";
  // With no `count` argument the list is counted, so the store is asked with true and the entry
  // carries 42 transactions.
  EXPECT_EQ(call(h, "snapshot_list", json::object()), (json{{"snapshots", {counted}}, {"problem", problem}}));
  EXPECT_EQ(call(h, "snapshot_list", {{"count", false}}), (json{{"snapshots", {quick}}, {"problem", problem}}));
  // Only the exact reasons "bulk-edit" and "restore" are taken; each take answers null because the
  // recorder makes no snapshot.
  EXPECT_EQ(call(h, "snapshot_take", {{"reason", "bulk-edit"}}), json(nullptr));
  EXPECT_EQ(call(h, "snapshot_take", {{"reason", "restore"}}), json(nullptr));
  EXPECT_EQ(call(h, "snapshot_restore", {{"id", "2026-12-16T07:00:00.000Z"}}), json("{\"snapshot\":true}"));
  EXPECT_EQ(rec.calls, (std::vector<std::string>{"list counted", "list", "take bulk-edit", "take restore",
                                                 "restore 2026-12-16T07:00:00.000Z"}));

  rec.calls.clear();
  // A missing reason, an unknown one, a wrong-case one and a numeric id all fail without reaching
  // the store.
  for (const auto& [cmd, args] : std::vector<std::pair<const char*, json>>{{"snapshot_take", json::object()},
                                                                           {"snapshot_take", {{"reason", "auto"}}},
                                                                           {"snapshot_take", {{"reason", "Restore"}}},
                                                                           {"snapshot_restore", {{"id", 5}}}}) {
    EXPECT_FALSE(call(h, cmd, args).has_value()) << cmd << " " << args;
  }
  EXPECT_TRUE(rec.calls.empty());
}

// A page names a backup path the user never chose (a file it means to
// overwrite, or to read): refused before the store is asked.
TEST(ProgramCommands, BackupPathsMustBeTheUsersChoice) {
  Recorder rec;
  auto grants = std::make_shared<vantrel::shell::Grants>();
  // One file is chosen for saving and another for opening; each grant serves only its own use.
  grants->paths.chose("/home/u/backup.vantrel", vantrel::shell::ChosenPaths::Use::write);
  grants->paths.chose("/home/u/old.vantrel", vantrel::shell::ChosenPaths::Use::read);
  const auto h = program_commands(rec.ops(), grants);
  const std::pair<const char*, json> refused[] = {
      {"backup_export", {{"path", "/home/u/.bashrc"}, {"passphrase", "P"}, {"json", "J"}}},
      {"backup_export", {{"path", "/home/u/old.vantrel"}, {"passphrase", "P"}, {"json", "J"}}},  // chosen to open
      {"backup_import", {{"path", "/home/u/backup.vantrel"}, {"passphrase", "P"}}},              // chosen to save
      {"backup_import", {{"path", "/etc/shadow"}, {"passphrase", "P"}}},
  };
  for (const auto& [cmd, args] : refused) {
    // The refusal text is exactly the unchosen-path message, whether the path was never chosen or
    // was chosen for the other dialog.
    EXPECT_EQ(
        call(h, cmd, args),
        (std::expected<json, std::string>(std::unexpected("refused: " + std::string(vantrel::shell::kUnchosenPath)))))
        << args;
  }
  EXPECT_TRUE(rec.calls.empty());
  // A path chosen for saving is not counted as written until an export to it succeeds.
  EXPECT_FALSE(grants->paths.written("/home/u/backup.vantrel"));
  EXPECT_EQ(call(h, "backup_export", {{"path", "/home/u/backup.vantrel"}, {"passphrase", "P"}, {"json", "J"}}),
            json(nullptr));
  EXPECT_TRUE(grants->paths.written("/home/u/backup.vantrel")) << "the page may then show it in its folder";
}

// A file chosen in the open dialog is handed to the page as base64 with its
// size; one too large only by its size; any other path is refused unread.
TEST(ProgramCommands, AChosenFileIsReadForThePage) {
  // The process id in the folder name keeps runs that happen at the same time apart.
  const auto dir = std::filesystem::temp_directory_path() / ("vantrel-file-read-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = (dir / "statement.csv").string();
  const auto other = (dir / "other.csv").string();
  // The 14 bytes end in 0xE9, which is not valid UTF-8 on its own, so the content can only reach
  // the page encoded, never as JSON text.
  for (const auto& p : {file, other}) std::ofstream(p, std::ios::binary) << std::string("Date,Amount\r\n\xe9", 14);
  Recorder rec;
  auto grants = std::make_shared<vantrel::shell::Grants>();
  grants->paths.chose(file, vantrel::shell::ChosenPaths::Use::read);
  // The folder is also granted for reading, so the read further down gets past the path check and
  // fails only on what the path is.
  grants->paths.chose(dir.string(), vantrel::shell::ChosenPaths::Use::read);
  // `other` is granted only for saving, which makes it a refused read below.
  grants->paths.chose(other, vantrel::shell::ChosenPaths::Use::write);
  const auto h = program_commands(rec.ops(), grants);

  // maxBytes equals the file's 14 bytes, so the data comes along with the size.
  EXPECT_EQ(call(h, "file_read", {{"path", file}, {"maxBytes", 14}}),
            (json{{"size", 14}, {"data", "RGF0ZSxBbW91bnQNCuk="}}));
  // One byte short of the size: only the size is answered, and the file's content is not sent.
  EXPECT_EQ(call(h, "file_read", {{"path", file}, {"maxBytes", 13}}), (json{{"size", 14}}));
  // Grant faults answer the unchosen-path message; a missing or negative maxBytes answers an
  // argument fault.
  const std::pair<json, std::string> refused[] = {
      {{{"path", other}, {"maxBytes", 100}}, std::string(vantrel::shell::kUnchosenPath)},  // chosen to save
      {{{"path", "/etc/passwd"}, {"maxBytes", 100}}, std::string(vantrel::shell::kUnchosenPath)},
      {{{"path", file}}, "invalid args for command file_read: maxBytes must be a whole number"},
      {{{"path", file}, {"maxBytes", -1}}, "invalid args for command file_read: maxBytes must be a whole number"},
  };
  for (const auto& [args, why] : refused) {
    EXPECT_EQ(call(h, "file_read", args), (std::expected<json, std::string>(std::unexpected("refused: " + why))))
        << args;
  }
  // No "refused: " prefix here: the grant passed, and the job itself failed, naming only the
  // folder's last component.
  EXPECT_EQ(call(h, "file_read", {{"path", dir.string()}, {"maxBytes", 100}}),
            (std::expected<json, std::string>(
                std::unexpected("Couldn't read " + dir.filename().string() + ": it is not a file"))));
  std::filesystem::remove_all(dir);
  // file_read never touches the store.
  EXPECT_TRUE(rec.calls.empty());
}

// The user's endpoint joins the HTTP scope as saved and loaded Documents name it.
TEST(ProgramCommands, TheStoredEndpointSetsTheHttpScope) {
  Recorder rec;
  auto grants = std::make_shared<vantrel::shell::Grants>();
  const auto h = program_commands(rec.ops(), grants);
  // A URL under the endpoint saved below, which the HTTP scope starts out refusing.
  const std::string node = "http://192.168.1.10:3000/api/blocks/tip/height";
  EXPECT_FALSE(grants->http.allows(node));
  call(h, "store_save", {{"json", R"({"settings":{"btcEndpoint":"http://192.168.1.10:3000/api"}})"}});
  EXPECT_TRUE(grants->http.allows(node));
  // A saved Document whose endpoint is null withdraws the earlier one from the scope.
  call(h, "store_save", {{"json", R"({"settings":{"btcEndpoint":null}})"}});
  EXPECT_FALSE(grants->http.allows(node));
  // Writing `stored` directly and then loading shows that a loaded Document sets the scope the
  // same way a saved one does.
  rec.stored = R"({"settings":{"btcEndpoint":"http://192.168.1.10:3000/api"}})";
  call(h, "store_load", json::object());
  EXPECT_TRUE(grants->http.allows(node));
}

// The stored proxy carries every request from the moment the Document passes;
// before any Document passed, requests have no way out yet.
TEST(ProgramCommands, TheStoredProxyCarriesRequests) {
  using namespace std::chrono_literals;
  Recorder rec;
  auto grants = std::make_shared<vantrel::shell::Grants>();
  const auto h = program_commands(rec.ops(), grants);
  using Way = std::expected<std::optional<std::string>, std::string>;
  const Way direct = std::optional<std::string>(), tor = std::optional<std::string>("socks5h://127.0.0.1:9050");
  // Before any Document has been loaded or saved there is no answer for the proxy at all, not even
  // "direct".
  EXPECT_FALSE(grants->http.proxy(0ms).has_value());
  // Even a load that finds no state file settles the way out: direct, with no proxy.
  call(h, "store_load", json::object());  // no state file yet
  EXPECT_EQ(grants->http.proxy(0ms), direct);
  call(h, "store_save", {{"json", R"({"settings":{"btcEndpoint":null,"socksProxy":"127.0.0.1:9050"}})"}});
  EXPECT_EQ(grants->http.proxy(0ms), tor);
  call(h, "store_save", {{"json", R"({"settings":{"btcEndpoint":null}})"}});
  EXPECT_EQ(grants->http.proxy(0ms), direct) << "a Document without the setting has no proxy";
  // A loaded Document sets the proxy just as a saved one does.
  rec.stored = R"({"settings":{"socksProxy":"127.0.0.1:9050"}})";
  call(h, "store_load", json::object());
  EXPECT_EQ(grants->http.proxy(0ms), tor);
}

TEST(ProgramCommands, ChangesAreSplicedIntoTheStoredTextOnlyWhenTheyFit) {
  Recorder rec;
  const auto h = program_commands(rec.ops(), chosen_b());
  // Each patch carries the size and CRC-32 of the text it means to produce, so the splices are
  // accepted only where they yield exactly that text.
  const auto patch = [&](json splices, const std::string& inserted, const std::string& meant) {
    return call(h, "store_patch",
                {{"splices", splices},
                 {"inserted", inserted},
                 {"size", meant.size()},
                 {"crc", vantrel::store::text_crc32(meant)}});
  };
  const std::expected<json, std::string> refused = std::unexpected(std::string(vantrel::store::kPatchMismatch));

  // no stored file: nothing to splice into
  EXPECT_EQ(patch(json::array(), "", "{}"), refused);
  // Characters 14 to 20 of this text are {"b":2}; the splice {14,7,7} below replaces those seven
  // with the seven of `inserted`.
  rec.stored = R"({"t":[{"a":1},{"b":2}]})";
  EXPECT_EQ(patch({{14, 7, 7}}, R"({"b":9})", R"({"t":[{"a":1},{"b":9}]})"), json(nullptr));
  EXPECT_EQ(rec.stored, R"({"t":[{"a":1},{"b":9}]})");
  // The same splice applied to the already-patched text replaces {"b":9} with {"b":3}.
  EXPECT_EQ(patch({{14, 7, 7}}, R"({"b":3})", R"({"t":[{"a":1},{"b":3}]})"), json(nullptr));
  // made for the text before the last save (the page missed it): refused, nothing stored
  EXPECT_EQ(patch({{6, 7, 7}}, R"({"a":5})", R"({"t":[{"a":5},{"b":2}]})"), refused);
  // The splice at 6, made for the original text, applied to the current one gives
  // {"t":[{"a":5},{"b":3}]}; that differs from the intended text ending in {"b":2}, so the CRC
  // check refuses it and the stored text is unchanged.
  EXPECT_EQ(rec.stored, R"({"t":[{"a":1},{"b":3}]})");
  // Only the two patches that fitted count as saves.
  EXPECT_EQ(
      std::count_if(rec.calls.begin(), rec.calls.end(), [](const std::string& c) { return c.starts_with("save"); }), 2);

  // faults in the arguments are refused before anything runs
  rec.calls.clear();
  // In order: a splice with two numbers, a negative length, splices sent as a string, no
  // `inserted`, a fractional size, and a CRC of 2^32, one past the largest 32-bit value.
  const std::vector<json> faults = {
      {{"splices", {{1, 2}}}, {"inserted", ""}, {"size", 1}, {"crc", 0}},
      {{"splices", {{1, -2, 0}}}, {"inserted", ""}, {"size", 1}, {"crc", 0}},
      {{"splices", "[]"}, {"inserted", ""}, {"size", 1}, {"crc", 0}},
      {{"splices", json::array()}, {"size", 1}, {"crc", 0}},
      {{"splices", json::array()}, {"inserted", ""}, {"size", 1.5}, {"crc", 0}},
      {{"splices", json::array()}, {"inserted", ""}, {"size", 1}, {"crc", 0x100000000}},
  };
  for (const auto& args : faults) {
    const auto r = call(h, "store_patch", args);
    ASSERT_FALSE(r) << args.dump();
    EXPECT_TRUE(r.error().starts_with("refused: invalid args for command store_patch")) << r.error();
  }
  // All of these were refused while the command was resolved, so the store was never reached.
  EXPECT_TRUE(rec.calls.empty());
}

namespace {

// The second field of /proc/self/statm is the count of resident pages; multiplying by the page
// size gives bytes.
std::size_t resident_bytes() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace

// Document-sized buffers freed on the command thread, or made there and freed
// on another (a reply), stay in its heap (for the next save to reuse) until
// the commands are over; then they go back.
TEST(ReleaseCommandMemory, HandsBackWhatTheCommandThreadFreed) {
  // Freed large buffers now stay in the heap instead of going straight back to the system, which
  // is what makes the release below measurable.
  vantrel::store::reuse_freed_memory();
  // 12 MiB stands for one Document-sized buffer.
  constexpr std::size_t kDocument = std::size_t{12} << 20;
  for (const bool reply_freed_elsewhere : {false, true}) {
    SCOPED_TRACE(reply_freed_elsewhere ? "the last copy freed on another thread" : "all freed on the command thread");
    std::size_t kept = 0, released = 0;
    // This thread plays the command thread, so the buffers belong to its own heap.
    std::thread([&] {
      char* copies[3];
      for (char*& c : copies) {
        c = static_cast<char*>(std::malloc(kDocument));
        // Writing every byte faults the pages in, so they count as resident.
        std::memset(c, 'x', kDocument);
      }
      std::free(copies[0]);
      std::free(copies[1]);
      // When the last copy is freed on another thread, it must still be returned by the command
      // thread's release.
      if (reply_freed_elsewhere)
        std::thread([&] { std::free(copies[2]); }).join();
      else
        std::free(copies[2]);
      // Resident size with all three buffers freed but kept for reuse.
      kept = resident_bytes();
      vantrel::release_command_memory();
      released = resident_bytes();
    }).join();
    // At least two Documents' worth must be handed back; the std::min keeps the unsigned
    // subtraction at zero instead of wrapping if residency grew.
    EXPECT_GE(kept - std::min(kept, released), 2 * kDocument) << "kept " << kept << ", after release " << released;
  }
  // the next Document is still taken from the heap, not mapped afresh per buffer
  const struct mallinfo2 before = mallinfo2();
  // `volatile` keeps the allocation from being optimised away.
  void* volatile next = std::malloc(kDocument);
  // hblks counts blocks mapped on their own; an unchanged count means the new 12 MiB came from the
  // heap.
  EXPECT_EQ(mallinfo2().hblks, before.hblks);
  std::free(next);
}

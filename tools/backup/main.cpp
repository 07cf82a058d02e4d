// vantrel-backup: scripted backups, and the data of a backup or a snapshot when
// the app cannot start.
//
//   vantrel-backup export [--force] [--snapshot TIME] FILE
//                                          back up the current data (or a snapshot) to FILE
//   vantrel-backup snapshots               list the automatic snapshots
//   vantrel-backup decrypt FILE            print the Document text of the backup FILE
//
// The passphrase comes from the terminal (without echo) or from standard input,
// never from the command line. An existing FILE is replaced only when the user
// says so at the terminal, or with --force; the state file itself never is.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "passphrase_prompt.hpp"
#include "snapshots.hpp"
#include "store.hpp"

namespace {

using vantrel::backup_tool::read_passphrase;
namespace store = vantrel::store;

constexpr const char* kUsage =
    "usage: vantrel-backup export [--force] [--snapshot TIME] FILE\n"
    "                                         write a backup of the current Vantrel data,\n"
    "                                         or of the snapshot taken at TIME\n"
    "       vantrel-backup snapshots          list the automatic snapshots and their TIMEs\n"
    "       vantrel-backup decrypt FILE       print the data inside a backup file\n"
    "The passphrase is read from the terminal, or from standard input when it is not one.\n"
    "An existing FILE is replaced only after asking at the terminal, or with --force.\n"
    "TIME is a snapshot's time as listed, or enough of its start to name one.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "vantrel-backup: %s\n", message.c_str());
  return 1;
}

// Asks at the terminal; anything but yes is no.
bool confirm_replace(const std::string& file) {
  std::fprintf(stderr, "%s already exists. Replace it? [y/N] ", file.c_str());
  std::fflush(stderr);
  std::string answer;
  for (char c; ::read(STDIN_FILENO, &c, 1) == 1 && c != '\n';) answer.push_back(c);
  return answer == "y" || answer == "Y" || answer == "yes" || answer == "Yes";
}

int export_backup(const std::string& file, bool force, const std::optional<std::string>& snapshot) {
  // The state file is what is being backed up; a backup over it would destroy it.
  if (store::is_state_file(file))
    return fail(file + " is Vantrel's own data file; choose another name for the backup.");
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !force) {
    if (!::isatty(STDIN_FILENO)) return fail(file + " already exists; add --force to replace it.");
    if (!confirm_replace(file)) return fail("nothing was written.");
  }
  std::optional<std::string> state;
  if (snapshot) {
    auto found = store::find_snapshot(*snapshot, true);
    if (!found) return fail(found.error());
    auto text = store::snapshot_read(found->id);
    if (!text) return fail(text.error());
    state = std::move(*text);
  } else {
    auto current = store::store_load();
    if (!current) return fail(current.error());
    if (!*current) return fail("there is no Vantrel data to back up yet.");
    state = std::move(*current);
  }

  auto passphrase = read_passphrase("Passphrase for the backup: ");
  if (!passphrase) return fail(passphrase.error());
  if (::isatty(STDIN_FILENO)) {
    auto again = read_passphrase("Repeat the passphrase: ");
    if (!again) return fail(again.error());
    if (again->str() != passphrase->str()) return fail("the passphrases do not match.");
  }
  if (auto r = store::backup_export(file, passphrase->str(), *state); !r) return fail(r.error());
  std::fprintf(stderr, "Backup written to %s\n", file.c_str());
  return 0;
}

int decrypt_backup(const std::string& file) {
  auto passphrase = read_passphrase("Passphrase of the backup: ");
  if (!passphrase) return fail(passphrase.error());
  auto text = store::backup_import(file, passphrase->str());
  if (!text) return fail(text.error());
  if (std::fwrite(text->data(), 1, text->size(), stdout) != text->size() || std::fflush(stdout) != 0)
    return fail(std::string("cannot write to standard output: ") + std::strerror(errno));
  return 0;
}

std::string local_time(std::int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  ::localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &local);
  return buf;
}

std::string_view kind_text(store::SnapshotKind kind) {
  switch (kind) {
    case store::SnapshotKind::before_restore:
      return "before a restore";
    case store::SnapshotKind::before_bulk_edit:
      return "before a bulk edit";
    case store::SnapshotKind::automatic:
      break;
  }
  return "hourly";
}

int list_snapshots() {
  auto list = store::snapshot_list(true);
  if (!list) return fail(list.error());
  if (list->empty()) {
    std::puts("No snapshots yet: Vantrel keeps one at most every hour, after a change is saved.");
    return 0;
  }
  std::printf("%-24s  %-16s  %-18s  %10s  %s\n", "TIME", "LOCAL TIME", "KIND", "SIZE", "TRANSACTIONS");
  for (const auto& s : *list) {
    const std::string count = !s.readable ? "cannot be opened" : s.transactions ? std::to_string(*s.transactions) : "-";
    std::printf("%-24s  %-16s  %-18s  %10llu  %s\n", s.id.c_str(), local_time(s.time_ms).c_str(),
                std::string(kind_text(s.kind)).c_str(), static_cast<unsigned long long>(s.size), count.c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : fail(std::string("cannot write to standard output: ") + std::strerror(errno));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "snapshots" && argc == 2) return list_snapshots();
  if (command == "decrypt" && argc == 3) return decrypt_backup(argv[2]);
  if (command == "export") {
    bool force = false;
    std::optional<std::string> snapshot, file;
    for (int i = 2; i < argc; ++i) {
      const std::string arg = argv[i];
      if (arg == "--force" && !force) {
        force = true;
      } else if (arg == "--snapshot" && !snapshot && i + 1 < argc) {
        snapshot = argv[++i];
      } else if (!file && !arg.starts_with("--")) {
        file = arg;
      } else {
        file.reset();
        break;
      }
    }
    if (file) return export_backup(*file, force, snapshot);
  }
  std::fputs(kUsage, stderr);
  return 2;
}

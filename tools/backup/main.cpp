// vantrel-backup: scripted backups, and the data of a backup when the app
// cannot start.
//
//   vantrel-backup export [--force] FILE   back up the current state file to FILE
//   vantrel-backup decrypt FILE            print the Document text of the backup FILE
//
// The passphrase comes from the terminal (without echo) or from standard input,
// never from the command line. An existing FILE is replaced only when the user
// says so at the terminal, or with --force; the state file itself never is.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "passphrase_prompt.hpp"
#include "store.hpp"

namespace {

using vantrel::backup_tool::read_passphrase;
namespace store = vantrel::store;

constexpr const char* kUsage =
    "usage: vantrel-backup export [--force] FILE   write a backup of the current Vantrel data\n"
    "       vantrel-backup decrypt FILE            print the data inside a backup file\n"
    "The passphrase is read from the terminal, or from standard input when it is not one.\n"
    "An existing FILE is replaced only after asking at the terminal, or with --force.\n";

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

int export_backup(const std::string& file, bool force) {
  // The state file is what is being backed up; a backup over it would destroy it.
  if (store::is_state_file(file))
    return fail(file + " is Vantrel's own data file; choose another name for the backup.");
  std::error_code ec;
  if (std::filesystem::exists(file, ec) && !force) {
    if (!::isatty(STDIN_FILENO)) return fail(file + " already exists; add --force to replace it.");
    if (!confirm_replace(file)) return fail("nothing was written.");
  }
  auto state = store::store_load();
  if (!state) return fail(state.error());
  if (!*state) return fail("there is no Vantrel data to back up yet.");

  auto passphrase = read_passphrase("Passphrase for the backup: ");
  if (!passphrase) return fail(passphrase.error());
  if (::isatty(STDIN_FILENO)) {
    auto again = read_passphrase("Repeat the passphrase: ");
    if (!again) return fail(again.error());
    if (again->str() != passphrase->str()) return fail("the passphrases do not match.");
  }
  if (auto r = store::backup_export(file, passphrase->str(), **state); !r) return fail(r.error());
  std::fprintf(stderr, "Backup written to %s\n", file.c_str());
  return 0;
}

int decrypt_backup(const std::string& file) {
  auto passphrase = read_passphrase("Passphrase of the backup: ");
  if (!passphrase) return fail(passphrase.error());
  auto text = store::backup_import(file, passphrase->str());
  if (!text) return fail(text.error());
  if (std::fwrite(text->data(), 1, text->size(), stdout) != text->size() ||
      std::fflush(stdout) != 0)
    return fail(std::string("cannot write to standard output: ") + std::strerror(errno));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "export" && argc == 4 && std::strcmp(argv[2], "--force") == 0) return export_backup(argv[3], true);
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (command == "export") return export_backup(argv[2], false);
  if (command == "decrypt") return decrypt_backup(argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}

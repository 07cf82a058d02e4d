// vantrel-backup: scripted backups, and the data of a backup when the app
// cannot start.
//
//   vantrel-backup export FILE    back up the current state file to FILE
//   vantrel-backup decrypt FILE   print the Document text of the backup FILE
//
// The passphrase comes from the terminal (without echo) or from standard input,
// never from the command line.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "passphrase_prompt.hpp"
#include "store.hpp"

namespace {

using vantrel::backup_tool::read_passphrase;
namespace store = vantrel::store;

constexpr const char* kUsage =
    "usage: vantrel-backup export FILE    write a backup of the current Vantrel data\n"
    "       vantrel-backup decrypt FILE   print the data inside a backup file\n"
    "The passphrase is read from the terminal, or from standard input when it is not one.\n";

int fail(const std::string& message) {
  std::fprintf(stderr, "vantrel-backup: %s\n", message.c_str());
  return 1;
}

int export_backup(const std::string& file) {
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
  if (argc != 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string command = argv[1];
  if (command == "export") return export_backup(argv[2]);
  if (command == "decrypt") return decrypt_backup(argv[2]);
  std::fputs(kUsage, stderr);
  return 2;
}

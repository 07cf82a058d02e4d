#include <cstdlib>
#include <system_error>

#include "store.hpp"

namespace vantrel::store {

std::expected<std::filesystem::path, std::string> store_file_path() {
  namespace fs = std::filesystem;
  fs::path base;
  // XDG: an unset, empty or relative XDG_DATA_HOME means ~/.local/share.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute()) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = fs::path(home) / ".local" / "share";
  } else {
    return std::unexpected("cannot find the data folder: HOME is not set");
  }
  const fs::path folder = base / kAppId;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return std::unexpected("cannot create " + folder.string() + ": " + ec.message());
  // The data is the user's alone, also in a folder an earlier version made.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  return folder / kStateFileName;
}

}  // namespace vantrel::store

// The per-user install an update replaces:
//   <root>/<version>/bin/<exe>   one folder per installed version
//   <root>/current               relative link to the version in use
// Everything the desktop starts goes through `current`, so installing a
// version is unpacking it beside the others and switching that one link.
#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace vantrel::shell::update {

struct InstallLayout {
  std::filesystem::path root;     // the folder holding the versions and `current`
  std::filesystem::path running;  // the version folder of the running executable
  std::string exe;                // the executable's name inside bin/
};

// The layout the executable at `exe` runs from, when it is a per-user install
// this user may change. Otherwise the message that says where to update it (a
// system package, a build tree, a folder not writable). `product` names the app.
std::expected<InstallLayout, std::string> per_user_install(const std::filesystem::path& exe, std::string_view product);

// Installs the bundle open at `bundle_fd` as version folder `version`: unpacks
// it into a hidden folder beside the others, moves it into place, switches
// `current` to it in one rename, and keeps the version it replaced (for one
// rollback) and the running one; older folders go. Answers the executable to
// start through `current`.
std::expected<std::filesystem::path, std::string> install_bundle(const InstallLayout& layout, int bundle_fd,
                                                                 const std::string& version);

// What a restart should start: in a per-user install the executable through
// `current` (a newer version once one was installed), else `self`.
std::filesystem::path restart_executable(const std::filesystem::path& self);

}  // namespace vantrel::shell::update

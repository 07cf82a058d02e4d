#include "chosen_paths.hpp"

#include <filesystem>

namespace vantrel::shell {

namespace {

// The same file under another spelling ("/a/./b", "/a/x/../b") is the same
// choice; a relative path is never one.
std::string key(std::string_view path) {
  const std::filesystem::path p(path);
  return p.is_absolute() ? p.lexically_normal().string() : std::string();
}

}  // namespace

void ChosenPaths::chose(std::string_view path, Use use) {
  const auto k = key(path);
  if (k.empty()) return;
  std::lock_guard lock(mu_);
  (use == Use::read ? read_ : write_).insert(k);
}

bool ChosenPaths::may(std::string_view path, Use use) const {
  const auto k = key(path);
  std::lock_guard lock(mu_);
  return !k.empty() && (use == Use::read ? read_ : write_).contains(k);
}

void ChosenPaths::wrote(std::string_view path) {
  const auto k = key(path);
  if (k.empty()) return;
  std::lock_guard lock(mu_);
  written_.insert(k);
}

bool ChosenPaths::written(std::string_view path) const {
  const auto k = key(path);
  std::lock_guard lock(mu_);
  return !k.empty() && written_.contains(k);
}

}  // namespace vantrel::shell

// Files the page may name to the host: those the user chose in the host's own
// open and save dialogs during this run, and, to show in their folder, those
// the app itself wrote. A page cannot make the host read or overwrite any
// other file the user can reach. Safe to use from any thread.
#pragma once

#include <mutex>
#include <set>
#include <string>
#include <string_view>

namespace vantrel::shell {

class ChosenPaths {
 public:
  enum class Use { read, write };

  void chose(std::string_view path, Use use);
  bool may(std::string_view path, Use use) const;
  void wrote(std::string_view path);
  bool written(std::string_view path) const;

 private:
  mutable std::mutex mu_;
  std::set<std::string, std::less<>> read_, write_, written_;
};

inline constexpr std::string_view kUnchosenPath =
    "Vantrel only reads and writes files chosen in its own file dialog; choose the file again.";

}  // namespace vantrel::shell

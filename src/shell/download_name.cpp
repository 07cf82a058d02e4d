/*
 * Cleans a page-suggested download name down to a bare file name, and builds a save-dialog filter
 * from a name's extension.
 */
#include "download_name.hpp"

#include <algorithm>
#include <cctype>

namespace vantrel::shell {

std::string safe_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  // Only what follows the last slash or backslash is kept, so "a/b\c.csv" gives "c.csv".
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string out;
  for (char c : suggested) {
    // Bytes of 0x80 and above pass, so UTF-8 names survive.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(0, 1);  // no hidden files
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "download" : out;
}

std::optional<FileFilter> filter_for(std::string_view file_name) {
  const auto dot = file_name.rfind('.');
  // A name like ".bashrc" or "a." yields no filter.
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == file_name.size()) return std::nullopt;
  const std::string_view ext = file_name.substr(dot + 1);
  if (!std::ranges::all_of(ext, [](unsigned char c) { return std::isalnum(c) != 0; })) return std::nullopt;
  FileFilter f;
  for (unsigned char c : ext) {
    f.name += static_cast<char>(std::toupper(c));
    f.pattern += static_cast<char>(std::tolower(c));
  }
  f.pattern = "*." + f.pattern;
  return f;
}

}  // namespace vantrel::shell

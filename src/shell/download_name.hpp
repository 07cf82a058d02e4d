// What the save dialog of a download from the page proposes: a safe file name
// and a filter for its kind of file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vantrel::shell {

// The suggested name without any folder part or control characters;
// "download" when nothing usable is left.
std::string safe_file_name(std::string_view suggested);

struct FileFilter {
  std::string name;     // "CSV"
  std::string pattern;  // "*.csv"
};

// The filter for a name's extension ("CSV" and "*.csv" for "a.csv"); none
// without an extension.
std::optional<FileFilter> filter_for(std::string_view file_name);

}  // namespace vantrel::shell

// Where a download from the page is saved: a safe file name in the downloads
// folder that does not replace an existing file.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace vantrel::shell {

// The suggested name without any folder part or control characters;
// "download" when nothing usable is left.
std::string safe_file_name(std::string_view suggested);

// `dir/name`, or `dir/stem (n).ext` with the first n that does not exist.
std::filesystem::path unique_path(const std::filesystem::path& dir, const std::string& name,
                                  const std::function<bool(const std::filesystem::path&)>& exists);

}  // namespace vantrel::shell

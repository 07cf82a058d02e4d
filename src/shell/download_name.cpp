#include "download_name.hpp"

namespace vantrel::shell {

std::string safe_file_name(std::string_view suggested) {
  const auto slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string out;
  for (char c : suggested) {
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  }
  while (!out.empty() && (out.front() == '.' || out.front() == ' ')) out.erase(0, 1);  // no hidden files
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "download" : out;
}

std::filesystem::path unique_path(const std::filesystem::path& dir, const std::string& name,
                                  const std::function<bool(const std::filesystem::path&)>& exists) {
  std::filesystem::path candidate = dir / name;
  const auto dot = name.rfind('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  for (int n = 1; exists(candidate); ++n) candidate = dir / (stem + " (" + std::to_string(n) + ")" + ext);
  return candidate;
}

}  // namespace vantrel::shell

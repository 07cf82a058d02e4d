/*
 * Maps a request path of the app scheme to an embedded asset name and picks a content type for it.
 * normalize_asset_path cleans the path, resolve_asset tries fallbacks against a caller-supplied
 * existence test, and mime_type matches the last extension, ignoring case, against a fixed table.
 */
#include "asset_path.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace vantrel::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed escape is kept as written.
std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    // An escape needs two characters after the '%': "a%20b" decodes to "a b", while "%zz" and a
    // trailing "%4" stay as written.
    if (s[i] == '%' && i + 2 < s.size()) {
      int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(s[i]);
  }
  return out;
}

}  // namespace

std::string normalize_asset_path(std::string_view request_path) {
  std::string_view p = request_path;
  // Only one trailing slash goes, and before decoding, so "docs%2F" decodes to "docs/" and keeps
  // its slash.
  if (!p.empty() && p.back() == '/') p.remove_suffix(1);
  std::string decoded = percent_decode(p);
  if (!decoded.empty() && decoded.front() == '/') decoded.erase(0, 1);
  if (decoded.empty()) decoded = "index.html";
  return decoded;
}

std::optional<std::string> resolve_asset(std::string_view request_path,
                                         const std::function<bool(std::string_view)>& exists) {
  const std::string path = normalize_asset_path(request_path);
  // For "/about" the candidates are "about", "about.html", "about/index.html", then "index.html",
  // so an unknown path falls back to the entry page.
  for (std::string candidate : {path, path + ".html", path + "/index.html", std::string("index.html")}) {
    if (exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string_view mime_type(std::string_view name) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 20> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".json", "application/json"},
      {".map", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/x-icon"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".wasm", "application/wasm"},
      {".txt", "text/plain; charset=utf-8"},
  }};
  const auto dot = name.rfind('.');
  // A dot in a directory name doesn't count: "v1.2/readme" has a slash after its last dot, so it
  // gets the generic type.
  if (dot == std::string_view::npos || name.find('/', dot) != std::string_view::npos) {
    return "application/octet-stream";
  }
  std::string ext(name.substr(dot));
  // Lowercasing lets "LOGO.PNG" match ".png", since the table holds lower-case extensions only.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

}  // namespace vantrel::shell

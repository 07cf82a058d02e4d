/*
 * Parses semantic version strings into SemVer and orders them. parse_semver peels off build
 * metadata, then the pre-release, then checks the three numeric parts; compare ranks the numbers,
 * then a release over its pre-releases, then identifiers one by one; to_string writes the parsed
 * form back out.
 */
#include "semver.hpp"

#include <algorithm>
#include <charconv>
#include <compare>

namespace vantrel::shell::update {

namespace {

bool is_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
  });
}

std::optional<std::uint64_t> number(std::string_view s) {
  // Rejects leading zeros such as "01" and, through from_chars, values above 2^64-1.
  if (!is_digits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  std::uint64_t v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// Keeps empty parts: "1..2" gives three parts, the middle one empty, which the callers then
// reject.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto at = s.find(sep, start);
    parts.push_back(s.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

}  // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
  if (text.starts_with('v')) text.remove_prefix(1);
  SemVer v;
  // Build metadata is cut off first, so a '-' inside it, as in "1.2.3+b-1", is not read as a
  // pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    const std::string_view build = text.substr(plus + 1);
    for (auto id : split(build, '.')) {
      if (!is_identifier(id)) return std::nullopt;
    }
    v.build = std::string(build);
    text = text.substr(0, plus);
  }
  // The first '-' starts the pre-release, so "1.2.3-rc-1" has the single identifier "rc-1".
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (auto id : split(text.substr(dash + 1), '.')) {
      // Numeric identifiers follow the number rules, so "rc.01" is refused.
      if (!is_identifier(id) || (is_digits(id) && !number(id))) return std::nullopt;
      v.pre.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

std::strong_ordering compare(const SemVer& a, const SemVer& b) {
  if (auto c = a.major <=> b.major; std::is_neq(c)) return c;
  if (auto c = a.minor <=> b.minor; std::is_neq(c)) return c;
  if (auto c = a.patch <=> b.patch; std::is_neq(c)) return c;
  // A release ranks above its pre-releases.
  if (a.pre.empty() != b.pre.empty()) return a.pre.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  // Example: 1.0.0-alpha against 1.0.0-alpha.1 ties on "alpha", and the shorter list loses at the
  // end.
  for (std::size_t i = 0; i < std::min(a.pre.size(), b.pre.size()); ++i) {
    const std::string& x = a.pre[i];
    const std::string& y = b.pre[i];
    const bool xn = is_digits(x), yn = is_digits(y);
    if (xn && yn) {
      // No leading zeros, so the longer number is the larger.
      if (auto c = x.size() <=> y.size(); std::is_neq(c)) return c;
      // Equal lengths compare as text, which matches numeric order: "9" < "10" by length, "12" <
      // "13" by text.
      if (auto c = x <=> y; std::is_neq(c)) return c;
    } else if (xn != yn) {
      return xn ? std::strong_ordering::less : std::strong_ordering::greater;
    } else if (auto c = x <=> y; std::is_neq(c)) {
      return c;
    }
  }
  return a.pre.size() <=> b.pre.size();
}

std::string to_string(const SemVer& v) {
  std::string out = std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
  // Pre-release identifiers are joined with '-' then '.'; a leading 'v' from the parsed text is
  // not restored.
  for (std::size_t i = 0; i < v.pre.size(); ++i) out += (i == 0 ? "-" : ".") + v.pre[i];
  if (!v.build.empty()) out += "+" + v.build;
  return out;
}

}  // namespace vantrel::shell::update

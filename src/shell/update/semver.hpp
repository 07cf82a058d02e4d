// Semantic versions (semver.org 2.0): parsing and precedence, pre-release tags
// included. The updater compares a release's version with the running one.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::shell::update {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // dot-separated pre-release identifiers
  std::string build;             // build metadata; no part of precedence
};

// "1.2.3", "1.2.3-rc.1", "1.2.3+build.5"; one leading "v" is allowed. Nothing
// else: no leading zeros in numbers, no empty identifiers, only [0-9A-Za-z-].
std::optional<SemVer> parse_semver(std::string_view text);

// Precedence: numbers in order, then a release above any of its pre-releases,
// then pre-release identifiers one by one (numeric below alphanumeric,
// numbers by value, text by ASCII order, more identifiers above fewer).
std::strong_ordering compare(const SemVer& a, const SemVer& b);

// The canonical text ("1.2.3-rc.1+build.5"); only characters of the grammar.
std::string to_string(const SemVer& v);

}  // namespace vantrel::shell::update

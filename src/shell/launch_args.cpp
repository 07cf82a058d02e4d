/*
 * Sorts the command-line arguments into the automation flag, deep links of the given scheme, and
 * everything else, and builds the options for a restart. parse_launch_args checks each argument
 * first against the exact option text, then with is_deep_link. restart_args reads back only the
 * flag.
 */
#include "launch_args.hpp"

#include <algorithm>

namespace vantrel::shell {

namespace {

constexpr std::string_view kAutomation = "--automation";

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool is_deep_link(std::string_view text, std::string_view scheme) {
  // The length test runs first so that text[scheme.size()] is in range. It also demands at least
  // one character after the colon: for scheme "app", "app:" (size 4, not above 4) is refused and
  // "app:x" passes.
  if (scheme.empty() || text.size() <= scheme.size() + 1 || text[scheme.size()] != ':') return false;
  if (!std::equal(scheme.begin(), scheme.end(), text.begin(), [](char a, char b) { return lower(a) == lower(b); })) {
    return false;
  }
  // A URL never holds raw spaces or control characters; text with them is not a link.
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

LaunchArgs parse_launch_args(std::span<const std::string> args, std::string_view scheme) {
  LaunchArgs out;
  for (const std::string& a : args) {
    // Only the exact text counts, so "--Automation" or "--automation=1" goes on to the link test
    // and, failing that, into ignored.
    if (a == kAutomation)
      out.automation = true;
    else if (is_deep_link(a, scheme))
      out.links.push_back(a);
    else
      out.ignored.push_back(a);
  }
  return out;
}

std::vector<std::string> restart_args(const LaunchArgs& launch) {
  std::vector<std::string> out;
  // The flag is the only thing carried over, so a restart starts with no links.
  if (launch.automation) out.emplace_back(kAutomation);
  return out;
}

}  // namespace vantrel::shell

// What a start of the app was given on its command line: the shell's own
// options and the deep links to hand to the page. Pure, so it is tested alone.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::shell {

struct LaunchArgs {
  bool automation = false;           // --automation: a WebDriver session drives the window
  std::vector<std::string> links;    // deep links, in command-line order
  std::vector<std::string> ignored;  // everything else, reported and dropped
};

// True for a URL of `scheme` (letter case ignored) with something after the
// colon and no spaces or control characters. An empty scheme accepts nothing.
bool is_deep_link(std::string_view text, std::string_view scheme);

// Sorts the arguments after the program name.
LaunchArgs parse_launch_args(std::span<const std::string> args, std::string_view scheme);

// The options to start the app again with: the shell's own options only, since
// links are delivered once and never again.
std::vector<std::string> restart_args(const LaunchArgs& launch);

}  // namespace vantrel::shell

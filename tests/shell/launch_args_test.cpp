/*
 * Checks how launch arguments are sorted. is_deep_link decides whether one string is a link of a
 * given scheme. parse_launch_args splits an argument list into the automation flag, the links and
 * everything else. restart_args rebuilds the arguments for a relaunch from that parsed result, and
 * the test expects that result to hold the option without the links.
 */
#include "shell/launch_args.hpp"

#include <gtest/gtest.h>

using vantrel::shell::is_deep_link;
using vantrel::shell::parse_launch_args;
using vantrel::shell::restart_args;

TEST(LaunchArgs, RecognisesLinksOfTheSchemeOnly) {
  struct Case {
    const char* text;
    bool link;
  };
  // A link needs the scheme, matched without regard to case, then a colon and at least one more
  // character. Any raw space, newline, DEL or leading character before the scheme makes the text
  // no link.
  const Case cases[] = {
      {"vantrel://plaid/done?state=a%20b", true},
      {"VANTREL://PLAID/done", true},
      {"vantrel:opaque", true},
      {"vantrel:", false},  // nothing after the colon
      {"vantrel", false},
      {"vantrelx://plaid", false},  // another scheme that starts alike
      {"https://vantrelbtc.app", false},
      {"file:///etc/passwd", false},
      {"vantrel://plaid/done two", false},  // raw space
      {"vantrel://plaid/\ndone", false},    // control character
      {"vantrel://plaid/\x7f", false},
      {" vantrel://plaid", false},
      {"--vantrel://plaid", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_deep_link(c.text, "vantrel"), c.link) << c.text;
  // An empty scheme name accepts nothing, not even a well-formed link.
  EXPECT_FALSE(is_deep_link("vantrel://plaid", ""));
}

TEST(LaunchArgs, SortsOptionsLinksAndTheRest) {
  const std::vector<std::string> args{"vantrel://plaid/one", "--automation", "notes.txt",
                                      "vantrel://plaid/two", "--verbose",    ""};
  const auto launch = parse_launch_args(args, "vantrel");
  EXPECT_TRUE(launch.automation);
  EXPECT_EQ(launch.links, (std::vector<std::string>{"vantrel://plaid/one", "vantrel://plaid/two"}));
  // Unknown options such as --verbose and the empty string land in ignored beside plain file
  // names, kept in their original order.
  EXPECT_EQ(launch.ignored, (std::vector<std::string>{"notes.txt", "--verbose", ""}));
  // A restart keeps the option and never delivers the links a second time.
  EXPECT_EQ(restart_args(launch), (std::vector<std::string>{"--automation"}));

  const auto plain = parse_launch_args(std::vector<std::string>{}, "vantrel");
  EXPECT_FALSE(plain.automation);
  EXPECT_TRUE(plain.links.empty() && plain.ignored.empty() && restart_args(plain).empty());
}

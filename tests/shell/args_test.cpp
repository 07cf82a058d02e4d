/*
 * Checks string_args, which takes named string values from a command's JSON arguments in the order
 * asked for. On the first key that is missing or is not a string, it answers one message naming
 * the command and that key.
 */
#include "shell/args.hpp"

#include <gtest/gtest.h>

using nlohmann::json;
using vantrel::shell::string_args;

TEST(Args, ExtractsInTheGivenOrder) {
  // The keys are read in the order given, not the order the object holds them.
  const auto r = string_args("backup_export", json{{"json", "{}"}, {"path", "/p"}, {"passphrase", "pw"}},
                             {"path", "passphrase", "json"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, (std::vector<std::string>{"/p", "pw", "{}"}));
}

TEST(Args, NamesTheCommandAndTheFirstFaultyKey) {
  struct Case {
    json args;
    const char* message;
  };
  // The second case shows that keys are checked in order, so the missing passphrase is reported
  // before the numeric `json`; an array is reported as missing its first key.
  const Case cases[] = {
      {json::object(), "invalid args for command backup_export: missing required key `path`"},
      {json{{"path", "/p"}, {"json", 1}}, "invalid args for command backup_export: missing required key `passphrase`"},
      {json{{"path", "/p"}, {"passphrase", 12345678}, {"json", "{}"}},
       "invalid args for command backup_export: key `passphrase` must be a string, got number"},
      {json{{"path", nullptr}}, "invalid args for command backup_export: key `path` must be a string, got null"},
      {json::array(), "invalid args for command backup_export: missing required key `path`"},
  };
  for (const auto& c : cases) {
    const auto r = string_args("backup_export", c.args, {"path", "passphrase", "json"});
    ASSERT_FALSE(r.has_value()) << c.args;
    EXPECT_EQ(r.error(), c.message);
  }
}

// An empty value is still a string and is accepted.
TEST(Args, EmptyStringIsAString) {
  const auto r = string_args("store_save", json{{"json", ""}}, {"json"});
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ((*r)[0], "");
}

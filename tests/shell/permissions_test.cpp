/*
 * Exercises the window permission checks. glob_match is a '*' wildcard matcher; check_http_url
 * tests a URL against the allow and deny glob lists; check_opener_url tests the URL's scheme
 * against a list; check_command compares command names exactly; url_scheme extracts a lowercased
 * scheme. sample() builds the one Permissions value each test starts from, and a test copies and
 * changes it where it needs to.
 */
#include "shell/permissions.hpp"

#include <gtest/gtest.h>

using namespace vantrel::shell;

namespace {

Permissions sample() {
  Permissions p;
  p.commands = {"http:fetch", "opener:open_url"};
  p.http_allow = {"https://*", "http://*", "http://localhost:3000/*"};
  p.opener_schemes = {"mailto", "tel", "http", "https"};
  return p;
}

}  // namespace

TEST(Glob, Matches) {
  EXPECT_TRUE(glob_match("https://*", "https://api.example.com/x?y=1"));
  // A lone star matches the empty string: '*' stands for zero or more characters.
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_TRUE(glob_match("a*b*c", "aXXbYYc"));
  EXPECT_TRUE(glob_match("http://localhost:3000/*", "http://localhost:3000/"));
  EXPECT_FALSE(glob_match("http://localhost:3000/*", "http://localhost:3001/"));
  EXPECT_FALSE(glob_match("https://*", "http://x"));
  // The match is anchored at both ends, so the trailing -c after the last b makes it fail.
  EXPECT_FALSE(glob_match("a*b", "a-b-c"));
}

TEST(Permissions, HttpScopeAdmitsOnlyHttpAndHttps) {
  const auto p = sample();
  for (const char* ok : {"https://api.coingecko.com/api/v3/simple/price", "http://127.0.0.1:8080/x",
                         "http://localhost:3000/anything", "https://[::1]/"}) {
    EXPECT_TRUE(check_http_url(p, ok).has_value()) << ok;
  }
  for (const char* bad : {"ftp://example.com/file", "file:///etc/passwd", "data:text/plain,x", "javascript:1",
                          "vantrel-app://localhost/index.html", "example.com", ""}) {
    const auto r = check_http_url(p, bad);
    ASSERT_FALSE(r.has_value()) << bad;
    EXPECT_EQ(r.error(), std::string("URL not allowed: ") + bad);
  }
}

TEST(Permissions, SchemeIsCaseInsensitiveAndDenyWins) {
  auto p = sample();
  EXPECT_TRUE(check_http_url(p, "HTTPS://Example.com/").has_value());
  EXPECT_FALSE(check_http_url(p, "FTP://Example.com/").has_value());
  p.http_deny = {"https://blocked.test/*"};
  EXPECT_FALSE(check_http_url(p, "https://blocked.test/x").has_value());
  EXPECT_TRUE(check_http_url(p, "https://fine.test/x").has_value());
}

TEST(Permissions, OpenerSchemes) {
  const auto p = sample();
  for (const char* ok : {"mailto:support@example.com", "tel:+15551234", "http://x.test/", "HTTPS://x.test/"}) {
    EXPECT_TRUE(check_opener_url(p, ok).has_value()) << ok;
  }
  for (const char* bad : {"file:///etc/passwd", "javascript:alert(1)", "smb://host/share", "/usr/bin/xterm", ""}) {
    EXPECT_FALSE(check_opener_url(p, bad).has_value()) << bad;
  }
}

TEST(Permissions, CommandsAreExactNames) {
  const auto p = sample();
  EXPECT_TRUE(check_command(p, "http:fetch").has_value());
  // The error text names the command exactly as it was asked for, in its original case.
  EXPECT_EQ(check_command(p, "HTTP:fetch").error(), "Command HTTP:fetch is not allowed in this window");
  EXPECT_FALSE(check_command(p, "dialog:open").has_value());
}

TEST(Permissions, UrlScheme) {
  EXPECT_EQ(url_scheme("HTTPS://x"), "https");
  EXPECT_EQ(url_scheme("mailto:a@b"), "mailto");
  // A scheme needs a leading letter and a colon. No colon, an empty name or a leading digit all
  // give an empty string.
  EXPECT_EQ(url_scheme("no scheme"), "");
  EXPECT_EQ(url_scheme(":x"), "");
  EXPECT_EQ(url_scheme("1http://x"), "");
}

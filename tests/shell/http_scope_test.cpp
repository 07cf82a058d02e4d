#include "shell/http_scope.hpp"

#include <gtest/gtest.h>

#include "shell/chosen_paths.hpp"
#include "shell/message_limits.hpp"
#include "shell/permissions.hpp"

using namespace vantrel::shell;

TEST(HttpScope, OriginsCompareSchemeHostAndPort) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"https://Mempool.Space/api/tx", "https://mempool.space:443"},
      {"https://mempool.space:443/", "https://mempool.space:443"},
      {"HTTP://127.0.0.1:8080/x?y#z", "http://127.0.0.1:8080"},
      {"http://[::1]:3000/", "http://[::1]:3000"},
      {"https://api.coingecko.com@evil.example/", "https://evil.example:443"},  // userinfo is not the host
      {"ftp://mempool.space/", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"not a url", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [url, origin] : cases) EXPECT_EQ(url_origin(url), origin) << url;
}

TEST(HttpScope, AdmitsConfiguredServicesAndTheUsersEndpointOnly) {
  HttpScope scope;
  scope.add("https://mempool.space/api");
  scope.add("http://127.0.0.1:41000");
  scope.add("mailto:x@y");  // not a service address: ignored
  const std::pair<const char*, bool> before[] = {
      {"https://mempool.space/api/address/bc1q/txs", true},
      {"https://mempool.space/other/path", true},  // the origin is the unit
      {"http://mempool.space/api", false},          // another scheme, another port
      {"https://mempool.space.evil.example/api", false},
      {"http://127.0.0.1:41000/v1/price", true},
      {"http://127.0.0.1:41001/", false},           // loopback outside the configured ports
      {"http://localhost:41000/", false},
      {"http://192.168.1.10:3000/api", false},
      {"http://169.254.169.254/latest/meta-data", false},
  };
  for (const auto& [url, ok] : before) EXPECT_EQ(scope.allows(url), ok) << url;

  // The user's own node, on the local network.
  scope.set_user_endpoint("http://192.168.1.10:3000/api");
  EXPECT_TRUE(scope.allows("http://192.168.1.10:3000/api/blocks/tip/height"));
  EXPECT_FALSE(scope.allows("http://192.168.1.10:3001/"));
  scope.set_user_endpoint("http://localhost:3002");
  EXPECT_FALSE(scope.allows("http://192.168.1.10:3000/api")) << "a new endpoint replaces the old one";
  EXPECT_TRUE(scope.allows("http://localhost:3002/x"));
  scope.set_user_endpoint(std::nullopt);
  EXPECT_FALSE(scope.allows("http://localhost:3002/x"));
  EXPECT_TRUE(scope.allows("https://mempool.space/api"));
}

TEST(HttpScope, UserEndpointIsReadFromTheDocumentInPlace) {
  using E = std::optional<std::optional<std::string>>;
  const std::pair<const char*, E> cases[] = {
      {R"({"settings":{"btcEndpoint":"http://node.lan:3000/api","currency":"USD"}})", E("http://node.lan:3000/api")},
      {R"({"settings":{"btcEndpoint": null}})", E(std::optional<std::string>())},
      {R"({"settings":{"btcEndpoint":"http:\/\/a\u002eb:1"}})", E("http://a.b:1")},
      {R"({"settings":{"currency":"USD"}})", std::nullopt},
      // the key's text inside a string value is not the key
      {R"({"notes":"\"btcEndpoint\":\"http://evil\"","settings":{}})", std::nullopt},
      {R"({"settings":{"btcEndpoint":"http://cut)", E(std::optional<std::string>())},
  };
  for (const auto& [doc, want] : cases) EXPECT_EQ(document_endpoint(doc), want) << doc;
}

TEST(HttpScope, RequestHeadRefusesInjectedLines) {
  using H = std::vector<std::pair<std::string, std::string>>;
  const std::tuple<const char*, std::string, H, bool> cases[] = {
      {"plain GET", "GET", {{"Accept", "application/json"}}, true},
      {"custom method", "PROPFIND", {}, true},
      {"empty value", "GET", {{"X-Empty", ""}}, true},
      {"CRLF in value", "GET", {{"X-A", "1\r\nHost: evil"}}, false},
      {"LF in value", "GET", {{"X-A", "1\nX-B: 2"}}, false},
      {"NUL in value", "GET", {{"X-A", std::string("1\0", 2)}}, false},
      {"CR in name", "GET", {{"X-A\r\nX-B", "1"}}, false},
      {"colon in name", "GET", {{"X-A: 1\r\n", "2"}}, false},
      {"space in name", "GET", {{"X A", "1"}}, false},
      {"empty name", "GET", {{"", "1"}}, false},
      {"smuggled request in method", "GET / HTTP/1.1\r\nHost: x\r\n\r\nGET", {}, false},
      {"empty method", "", {}, false},
  };
  for (const auto& [name, method, headers, ok] : cases) {
    EXPECT_EQ(check_request_head(method, headers).has_value(), ok) << name;
  }
}

TEST(BridgeMessage, NestingIsBoundedOutsideStrings) {
  const auto nested = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  EXPECT_FALSE(json_nests_deeper_than(nested(64), 64));
  EXPECT_TRUE(json_nests_deeper_than(nested(65), 64));
  EXPECT_TRUE(json_nests_deeper_than(nested(20000), 64));
  EXPECT_TRUE(json_nests_deeper_than(std::string(100, '{'), 64));  // unclosed counts as it goes
  EXPECT_FALSE(json_nests_deeper_than("[\"" + std::string(500, '[') + "\"]", 64));
  EXPECT_FALSE(json_nests_deeper_than(R"(["\"[[[[", {"a":[1,2]}])", 3));
  EXPECT_TRUE(json_nests_deeper_than(R"(["\\", [[1]]])", 2));  // an escaped backslash ends no string
  // siblings do not add up
  std::string wide = "[";
  for (int i = 0; i < 1000; ++i) wide += nested(10) + ",";
  wide += "1]";
  EXPECT_FALSE(json_nests_deeper_than(wide, 64));
}

TEST(Opener, MailtoKeepsOnlyAddressSubjectBodyAndCopies) {
  const std::pair<const char*, const char*> cases[] = {
      {"mailto:support@vantrelbtc.app", "mailto:support@vantrelbtc.app"},
      {"mailto:a@b?subject=Hi&body=Text%20here", "mailto:a@b?subject=Hi&body=Text%20here"},
      {"mailto:a@b?attach=/home/u/.ssh/id_rsa", "mailto:a@b"},
      {"mailto:a@b?subject=Hi&Attach=~/x&attachment=y&body=B", "mailto:a@b?subject=Hi&body=B"},
      {"MAILTO:a@b?%61ttach=/etc/passwd&cc=c@d&BCC=e@f&To=g@h", "MAILTO:a@b?cc=c@d&BCC=e@f&To=g@h"},
      {"mailto:a@b?body=x#attach=/y", "mailto:a@b?body=x"},
      {"https://example.com/?attach=1", "https://example.com/?attach=1"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(mailto_without_extra_fields(in), out) << in;
}

TEST(ChosenPaths, OnlyWhatTheUserChoseForThatUse) {
  ChosenPaths paths;
  paths.chose("/home/u/Documents/backup.vantrel", ChosenPaths::Use::write);
  paths.chose("/home/u/old.vantrel", ChosenPaths::Use::read);
  paths.chose("relative.vantrel", ChosenPaths::Use::write);
  const std::tuple<const char*, ChosenPaths::Use, bool> cases[] = {
      {"/home/u/Documents/backup.vantrel", ChosenPaths::Use::write, true},
      {"/home/u/Documents/./backup.vantrel", ChosenPaths::Use::write, true},
      {"/home/u/x/../Documents/backup.vantrel", ChosenPaths::Use::write, true},
      {"/home/u/Documents/backup.vantrel", ChosenPaths::Use::read, false},
      {"/home/u/old.vantrel", ChosenPaths::Use::write, false},
      {"/home/u/old.vantrel", ChosenPaths::Use::read, true},
      {"/home/u/.bashrc", ChosenPaths::Use::write, false},
      {"relative.vantrel", ChosenPaths::Use::write, false},
      {"", ChosenPaths::Use::read, false},
  };
  for (const auto& [path, use, ok] : cases) EXPECT_EQ(paths.may(path, use), ok) << path;
  EXPECT_FALSE(paths.written("/home/u/Documents/backup.vantrel"));
  paths.wrote("/home/u/Documents/backup.vantrel");
  EXPECT_TRUE(paths.written("/home/u/Documents//backup.vantrel"));
  EXPECT_FALSE(paths.written("/etc/passwd"));
}

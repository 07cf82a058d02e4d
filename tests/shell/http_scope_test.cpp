/*
 * Covers the policy helpers that decide where the shell's HTTP facility may connect and what page
 * input may contain. url_origin reduces a URL to scheme, lowercased host and explicit port.
 * HttpScope admits configured origins plus one replaceable user endpoint, and gives requests the
 * stored SOCKS proxy only once settings have arrived. document_endpoint and document_proxy read
 * those settings from the stored JSON text. check_request_head, json_nests_deeper_than,
 * mailto_without_extra_fields and ChosenPaths screen request heads, message nesting, opened mail
 * links and file paths.
 */
#include "shell/http_scope.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "shell/chosen_paths.hpp"
#include "shell/message_limits.hpp"
#include "shell/permissions.hpp"

using namespace vantrel::shell;

TEST(HttpScope, OriginsCompareSchemeHostAndPort) {
  // Default ports are filled in, so https with none and with :443 share an origin; only http and
  // https give one.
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
  // Adding a URL with a path registers its whole origin, which is why /other/path passes below.
  scope.add("https://mempool.space/api");
  scope.add("http://127.0.0.1:41000");
  scope.add("mailto:x@y");  // not a service address: ignored
  const std::pair<const char*, bool> before[] = {
      {"https://mempool.space/api/address/bc1q/txs", true},
      {"https://mempool.space/other/path", true},  // the origin is the unit
      {"http://mempool.space/api", false},         // another scheme, another port
      {"https://mempool.space.evil.example/api", false},
      {"http://127.0.0.1:41000/v1/price", true},
      {"http://127.0.0.1:41001/", false},  // loopback outside the configured ports
      {"http://localhost:41000/", false},
      {"http://192.168.1.10:3000/api", false},
      {"http://169.254.169.254/latest/meta-data", false},
  };
  for (const auto& [url, ok] : before) EXPECT_EQ(scope.allows(url), ok) << url;

  // The user's own node, on the local network.
  scope.set_user_endpoint("http://192.168.1.10:3000/api");
  // Only the endpoint's origin matters, so any path on that host and port passes and another port
  // does not.
  EXPECT_TRUE(scope.allows("http://192.168.1.10:3000/api/blocks/tip/height"));
  EXPECT_FALSE(scope.allows("http://192.168.1.10:3001/"));
  scope.set_user_endpoint("http://localhost:3002");
  EXPECT_FALSE(scope.allows("http://192.168.1.10:3000/api")) << "a new endpoint replaces the old one";
  EXPECT_TRUE(scope.allows("http://localhost:3002/x"));
  // nullopt removes the user endpoint, while configured services stay allowed.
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
  // Escapes in the value are decoded, and a key quoted inside another string value does not count.
  for (const auto& [doc, want] : cases) EXPECT_EQ(document_endpoint(doc), want) << doc;
}

TEST(HttpScope, ProxyIsReadFromTheDocumentAndFailsClosed) {
  using E = std::optional<std::optional<std::string>>;
  const std::pair<const char*, E> cases[] = {
      {R"({"settings":{"btcEndpoint":null,"socksProxy":"127.0.0.1:9050"}})", E("127.0.0.1:9050")},
      {R"({"settings":{"socksProxy":null}})", E(std::optional<std::string>())},
      {R"({"settings":{"btcEndpoint":null}})", std::nullopt},
      // neither a text nor null: read as a setting no request can go through
      {R"({"settings":{"socksProxy":9050}})", E("")},
      {R"({"settings":{"socksProxy":"127.0.0.1:9)", E("")},
  };
  // The empty string marks a proxy setting that is present but unusable; socks_proxy_url rejects
  // "", so no request can take that route.
  for (const auto& [doc, want] : cases) EXPECT_EQ(document_proxy(doc), want) << doc;
}

TEST(HttpScope, SocksProxyTakesAHostAndPortOnly) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"127.0.0.1:9050", "socks5h://127.0.0.1:9050"},
      {"tor.lan:9150", "socks5h://tor.lan:9150"},
      {"[::1]:1080", "socks5h://[::1]:1080"},
      {"proxy-1.example.org:65535", "socks5h://proxy-1.example.org:65535"},
      {"127.0.0.1", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {":9050", std::nullopt},
      {"127.0.0.1:0", std::nullopt},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:+905", std::nullopt},
      {"http://127.0.0.1:8080", std::nullopt},  // another kind of proxy
      {"user:pw@127.0.0.1:9050", std::nullopt},
      {"127.0.0.1:9050/x", std::nullopt},
      {"a..b:1", std::nullopt},
      {"host name:1", std::nullopt},
      {"[::1:1080", std::nullopt},
      {"[not:hex!]:1080", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(socks_proxy_url(text), want) << text;
}

TEST(HttpScope, RequestsWaitForTheStoredSettingsThenTakeTheirProxy) {
  HttpScope scope;
  using namespace std::chrono_literals;
  using Way = std::expected<std::optional<std::string>, std::string>;
  // not known yet: a short wait ends in a refusal, not a direct connection
  EXPECT_EQ(scope.proxy(50ms), Way(std::unexpected(std::string(kSettingsNotRead))));
  const auto t0 = std::chrono::steady_clock::now();
  // The second argument is a cancel check; since it returns true, the 10s wait must end well under
  // 2s.
  EXPECT_FALSE(scope.proxy(10s, [] { return true; }).has_value()) << "a cancelled request stops waiting";
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 2s);

  // the settings arrive while a request waits
  std::thread later([&] {
    std::this_thread::sleep_for(100ms);
    scope.set_user_proxy("127.0.0.1:9050");
  });
  EXPECT_EQ(scope.proxy(10s), Way(std::optional<std::string>("socks5h://127.0.0.1:9050")));
  later.join();

  scope.set_user_proxy(std::nullopt);
  // With the proxy cleared, even a 0ms wait returns at once with no proxy.
  EXPECT_EQ(scope.proxy(0ms), Way(std::optional<std::string>()));
  scope.set_user_proxy("");
  // An unusable stored proxy gives an error that points to Settings.
  const auto bad = scope.proxy(0ms);
  ASSERT_FALSE(bad.has_value());
  EXPECT_NE(bad.error().find("Settings"), std::string::npos) << bad.error();
}

TEST(HttpScope, RequestHeadRefusesInjectedLines) {
  using H = std::vector<std::pair<std::string, std::string>>;
  // Each case names a method, headers and whether the head passes. CR, LF or NUL in a value, a
  // colon, space or line break in a name, an empty name, or a method that is not one plain token
  // is refused.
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
  // n openings then n closings give a depth of exactly n.
  const auto nested = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  EXPECT_FALSE(json_nests_deeper_than(nested(64), 64));
  // Depth 64 passes a limit of 64; 65 exceeds it.
  EXPECT_TRUE(json_nests_deeper_than(nested(65), 64));
  EXPECT_TRUE(json_nests_deeper_than(nested(20000), 64));
  EXPECT_TRUE(json_nests_deeper_than(std::string(100, '{'), 64));  // unclosed counts as it goes
  // The 500 brackets sit inside a string, so the depth is only 1.
  EXPECT_FALSE(json_nests_deeper_than("[\"" + std::string(500, '[') + "\"]", 64));
  EXPECT_FALSE(json_nests_deeper_than(R"(["\"[[[[", {"a":[1,2]}])", 3));
  EXPECT_TRUE(json_nests_deeper_than(R"(["\\", [[1]]])", 2));  // an escaped backslash ends no string
  // siblings do not add up
  std::string wide = "[";
  // Each sibling reaches depth 11 inside the outer array, but depth drops back as it closes, so
  // 1000 of them stay under 64.
  for (int i = 0; i < 1000; ++i) wide += nested(10) + ",";
  wide += "1]";
  EXPECT_FALSE(json_nests_deeper_than(wide, 64));
}

TEST(Opener, MailtoKeepsOnlyAddressSubjectBodyAndCopies) {
  // Only attach and attachment fields go, matched in any case and after percent-decoding; a
  // fragment is dropped and non-mailto URLs pass unchanged.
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
  // Grants are kept per use, so a path chosen for writing is not readable, and the reverse.
  paths.chose("/home/u/Documents/backup.vantrel", ChosenPaths::Use::write);
  paths.chose("/home/u/old.vantrel", ChosenPaths::Use::read);
  // A relative path is accepted by chose yet never granted by may.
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
  // may compares after resolving "." and ".." segments, so equivalent absolute spellings of a
  // chosen path match.
  for (const auto& [path, use, ok] : cases) EXPECT_EQ(paths.may(path, use), ok) << path;
  EXPECT_FALSE(paths.written("/home/u/Documents/backup.vantrel"));
  paths.wrote("/home/u/Documents/backup.vantrel");
  // written also normalises, so the doubled slash still matches the path marked by wrote.
  EXPECT_TRUE(paths.written("/home/u/Documents//backup.vantrel"));
  EXPECT_FALSE(paths.written("/etc/passwd"));
}

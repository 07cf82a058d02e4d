// Where the HTTP facility may go, and what a request may carry. A page that
// runs foreign script must not reach arbitrary hosts (the user's local
// network included) nor shape the bytes of the request line and headers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel::shell {

// "scheme://host:port" of an http or https URL, lower-cased, the port always
// written; nothing for other schemes or text that is not a URL.
std::optional<std::string> url_origin(std::string_view url);

// The configured services' origins plus the user's own block-explorer
// endpoint, which may be on loopback or the local network: that is the point
// of running one's own node. Safe to use from any thread.
class HttpScope {
 public:
  // Adds a configured service by its base address (ignored when not http or https).
  void add(std::string_view base);
  // The user's endpoint as the stored settings name it; nothing clears it.
  void set_user_endpoint(const std::optional<std::string>& url);
  bool allows(std::string_view url) const;

  // The user's SOCKS5 proxy as the stored settings name it ("host:port"), or
  // none; either way the stored settings are known from now on.
  void set_user_proxy(const std::optional<std::string>& host_port);
  // What every request goes through: the proxy's URL (names resolved by the
  // proxy), nothing for a direct connection, or why no request may be sent
  // (the stored proxy is not a host and port). Until the stored settings are
  // known a request may not yet know its way, so this waits for them, for at
  // most `limit` or until `stop` answers true (asked every 100 ms).
  std::expected<std::optional<std::string>, std::string> proxy(std::chrono::milliseconds limit,
                                                               const std::function<bool()>& stop = {}) const;

 private:
  mutable std::mutex mu_;
  mutable std::condition_variable known_cv_;
  std::set<std::string, std::less<>> origins_;
  std::optional<std::string> user_;
  bool proxy_known_ = false;
  std::optional<std::string> proxy_;  // as stored, checked when used
};

// "socks5h://host:port" for a stored "host:port" (a name, an IPv4 address or a
// bracketed IPv6 address; port 1-65535); nothing for any other text, which
// could otherwise name another kind of proxy or carry curl options.
std::optional<std::string> socks_proxy_url(std::string_view host_port);

// Why a request fails when the stored settings were not known in time.
inline constexpr const char* kSettingsNotRead = "The network settings have not been read yet; nothing was sent.";

// Refuses a method or header name that is not an HTTP token and a header value
// holding CR, LF or NUL: either would let the page write a header or a whole
// second request of its own.
std::expected<void, std::string> check_request_head(std::string_view method,
                                                    const std::vector<std::pair<std::string, std::string>>& headers);

// The user's endpoint as a Document's settings hold it under "btcEndpoint":
// nothing when the text does not hold the key, a null value when the setting
// is cleared. The key is found in place, without parsing the Document (which
// may be megabytes): a JSON text holds `"btcEndpoint":` only as a key, since
// quotes inside strings are escaped.
std::optional<std::optional<std::string>> document_endpoint(std::string_view document);
// The same for the user's SOCKS5 proxy, "socksProxy"; a value that is neither a
// string nor null reads as the empty text, which no request goes through.
std::optional<std::optional<std::string>> document_proxy(std::string_view document);

}  // namespace vantrel::shell

/*
 * Decides which URLs the HTTP facility may reach, turns the stored proxy setting into a SOCKS URL
 * or a refusal, checks a request's method and headers, and pulls two settings out of a Document's
 * text. URLs are compared by their normalized origin, so the allow-list is keyed by origin rather
 * than full URL. HttpScope keeps the origins, the user's endpoint and the proxy under one mutex.
 * proxy() blocks on a condition variable until set_user_proxy has run once, so a request made
 * before the settings are read waits or fails instead of going direct.
 */
#include "http_scope.hpp"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

namespace vantrel::shell {

namespace {

// Each byte goes through unsigned char, since std::tolower on a negative char is undefined.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// RFC 9110 tchar.
bool is_token(std::string_view s) {
  if (s.empty()) return false;
  return std::all_of(s.begin(), s.end(), [](unsigned char c) {
    return std::isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
  });
}

}  // namespace

std::optional<std::string> url_origin(std::string_view url) {
  // curl's parser: the one the transfer itself uses, so both read a URL alike.
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
  // c_str() would cut the text at an embedded NUL, so curl would parse a different URL from the
  // one asked about; such text gets no origin.
  if (!u || url.find('\0') != std::string_view::npos) return std::nullopt;
  if (curl_url_set(u.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK) return std::nullopt;
  const auto part = [&](CURLUPart p, unsigned flags) -> std::optional<std::string> {
    char* v = nullptr;
    if (curl_url_get(u.get(), p, &v, flags) != CURLUE_OK || !v) return std::nullopt;
    std::string out(v);
    curl_free(v);
    return out;
  };
  const auto scheme = part(CURLUPART_SCHEME, 0);
  const auto host = part(CURLUPART_HOST, 0);
  const auto port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
  if (!scheme || !host || !port || host->empty()) return std::nullopt;
  const std::string s = lower(*scheme);
  if (s != "http" && s != "https") return std::nullopt;
  return s + "://" + lower(*host) + ":" + *port;
}

void HttpScope::add(std::string_view base) {
  if (auto o = url_origin(base)) {
    std::lock_guard lock(mu_);
    origins_.insert(std::move(*o));
  }
}

void HttpScope::set_user_endpoint(const std::optional<std::string>& url) {
  auto o = url ? url_origin(*url) : std::nullopt;
  std::lock_guard lock(mu_);
  user_ = std::move(o);
}

bool HttpScope::allows(std::string_view url) const {
  const auto o = url_origin(url);
  if (!o) return false;
  std::lock_guard lock(mu_);
  // The user's endpoint matches only by exact origin; an unparsable endpoint was stored as nothing
  // and so widens nothing.
  return origins_.contains(*o) || (user_ && *user_ == *o);
}

void HttpScope::set_user_proxy(const std::optional<std::string>& host_port) {
  {
    std::lock_guard lock(mu_);
    proxy_ = host_port;
    // Set even when the proxy is none: what waiters need is that the settings were read, not that
    // a proxy exists.
    proxy_known_ = true;
  }
  // Notified after the lock is released, so woken waiters do not block on it at once.
  known_cv_.notify_all();
}

std::expected<std::optional<std::string>, std::string> HttpScope::proxy(std::chrono::milliseconds limit,
                                                                        const std::function<bool()>& stop) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(mu_);
  while (!proxy_known_) {
    // Waits in steps of at most 100 ms, never past `end`, so `stop` is asked between steps.
    const auto step = std::min(end, std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    known_cv_.wait_until(lock, step, [this] { return proxy_known_; });
    if (proxy_known_) break;
    // Running out of time and being stopped give the same error, and nothing is sent.
    if (std::chrono::steady_clock::now() >= end || (stop && stop()))
      return std::unexpected(std::string(kSettingsNotRead));
  }
  // Known and unset means a direct connection.
  if (!proxy_) return std::optional<std::string>();
  if (auto url = socks_proxy_url(*proxy_)) return url;
  // Failing, not going direct: the user asked for every request to go through it.
  return std::unexpected("The proxy setting \"" + *proxy_ +
                         "\" is not a host and port, so nothing was sent. Correct it in Settings.");
}

std::optional<std::string> socks_proxy_url(std::string_view host_port) {
  // The last colon, so a bracketed IPv6 host keeps its own colons: "[::1]:1080" splits into
  // "[::1]" and "1080".
  const auto colon = host_port.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const auto host = host_port.substr(0, colon), port = host_port.substr(colon + 1);
  // At most five digits keeps strtol far from overflow; the range check below then drops 0 and
  // 65536-99999.
  if (port.empty() || port.size() > 5 ||
      !std::all_of(port.begin(), port.end(), [](unsigned char c) { return std::isdigit(c); })) {
    return std::nullopt;
  }
  const long n = std::strtol(std::string(port).c_str(), nullptr, 10);
  if (n < 1 || n > 65535) return std::nullopt;
  if (host.front() == '[') {
    // an IPv6 address: hex digits, colons and dots (an embedded IPv4) only
    if (host.size() < 4 || host.back() != ']') return std::nullopt;
    const auto inner = host.substr(1, host.size() - 2);
    if (!std::all_of(inner.begin(), inner.end(),
                     [](unsigned char c) { return std::isxdigit(c) || c == ':' || c == '.'; }) ||
        inner.find(':') == std::string_view::npos) {
      return std::nullopt;
    }
  } else {
    // a host name or IPv4 address: letters, digits, hyphens and dots, labels of 1-63
    if (host.size() > 253) return std::nullopt;
    std::size_t label = 0;
    for (const unsigned char c : host) {
      if (c == '.') {
        // A leading or doubled dot leaves an empty label.
        if (label == 0) return std::nullopt;
        label = 0;
      } else if (std::isalnum(c) || c == '-') {
        if (++label > 63) return std::nullopt;
      } else {
        return std::nullopt;
      }
    }
    // A trailing dot, as in "host.:1080", ends on an empty label and is refused.
    if (label == 0) return std::nullopt;
  }
  // The text is kept as given once checked; the h in socks5h has the proxy resolve names.
  return "socks5h://" + std::string(host_port);
}

std::expected<void, std::string> check_request_head(std::string_view method,
                                                    const std::vector<std::pair<std::string, std::string>>& headers) {
  if (!is_token(method)) return std::unexpected(std::string("Invalid request method"));
  for (const auto& [name, value] : headers) {
    // The name is written as a JSON string so control bytes in it show escaped in the message.
    if (!is_token(name)) return std::unexpected("Invalid header name: " + nlohmann::json(name).dump());
    // The explicit length keeps the NUL in the set; a bare literal would end before it.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return std::unexpected("Invalid value for header " + name);
    }
  }
  return {};
}

namespace {

// A string setting found in place by its key (with quotes and colon); a value
// that is neither a string nor null reads as `unreadable`.
std::optional<std::optional<std::string>> document_setting(std::string_view document, std::string_view key,
                                                           const std::optional<std::string>& unreadable) {
  // memmem, not find: find stops at every quote of the key's first character, and a
  // Document's text is mostly quotes (this runs after every save)
  const void* hit = ::memmem(document.data(), document.size(), key.data(), key.size());
  if (hit == nullptr) return std::nullopt;
  const auto at = static_cast<std::size_t>(static_cast<const char*>(hit) - document.data());
  std::size_t i = at + key.size();
  while (i < document.size() && std::isspace(static_cast<unsigned char>(document[i]))) ++i;
  // A null value reads as a cleared setting, not as a missing one.
  if (document.substr(i).starts_with("null")) return std::optional<std::string>();
  if (i >= document.size() || document[i] != '"') return unreadable;
  std::size_t end = i + 1;
  while (end < document.size() && document[end] != '"') end += document[end] == '\\' ? 2 : 1;
  if (end >= document.size()) return unreadable;
  // Parsed with exceptions off: text that is not valid JSON gives a discarded value, which fails
  // the string check below.
  const auto value = nlohmann::json::parse(document.substr(i, end - i + 1), nullptr, false);
  if (!value.is_string()) return unreadable;
  return std::optional<std::string>(value.get<std::string>());
}

}  // namespace

std::optional<std::optional<std::string>> document_endpoint(std::string_view document) {
  return document_setting(document, "\"btcEndpoint\":", std::nullopt);
}

std::optional<std::optional<std::string>> document_proxy(std::string_view document) {
  // unreadable is not "none": requests then fail instead of going direct
  return document_setting(document, "\"socksProxy\":", std::string());
}

}  // namespace vantrel::shell

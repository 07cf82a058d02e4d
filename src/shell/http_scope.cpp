#include "http_scope.hpp"

#include <curl/curl.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <memory>

namespace vantrel::shell {

namespace {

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
  return origins_.contains(*o) || (user_ && *user_ == *o);
}

std::expected<void, std::string> check_request_head(std::string_view method,
                                                    const std::vector<std::pair<std::string, std::string>>& headers) {
  if (!is_token(method)) return std::unexpected(std::string("Invalid request method"));
  for (const auto& [name, value] : headers) {
    if (!is_token(name)) return std::unexpected("Invalid header name: " + nlohmann::json(name).dump());
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
      return std::unexpected("Invalid value for header " + name);
    }
  }
  return {};
}

std::optional<std::optional<std::string>> document_endpoint(std::string_view document) {
  constexpr std::string_view kKey = "\"btcEndpoint\":";
  const auto at = document.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t i = at + kKey.size();
  while (i < document.size() && std::isspace(static_cast<unsigned char>(document[i]))) ++i;
  if (document.substr(i).starts_with("null")) return std::optional<std::string>();
  if (i >= document.size() || document[i] != '"') return std::optional<std::string>();
  std::size_t end = i + 1;
  while (end < document.size() && document[end] != '"') end += document[end] == '\\' ? 2 : 1;
  if (end >= document.size()) return std::optional<std::string>();
  const auto value = nlohmann::json::parse(document.substr(i, end - i + 1), nullptr, false);
  if (!value.is_string()) return std::optional<std::string>();
  return std::optional<std::string>(value.get<std::string>());
}

}  // namespace vantrel::shell

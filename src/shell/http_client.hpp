// The native HTTP facility: requests made with libcurl on a worker thread per
// request, the response head and body handed back through `post` (the main
// loop). The body is pulled chunk by chunk, so a slow reader holds the
// transfer back instead of buffering without bound.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::shell {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url{};
  HeaderList headers{};
  std::optional<std::string> body{};
  std::optional<long> connect_timeout_ms{};  // clamped to kMaxConnectTimeoutMs
  std::optional<long> max_redirections{};    // 0: do not follow; clamped to kMaxRedirects
  std::optional<std::string> proxy{};
  // Asked on the worker thread just before connecting, with a function telling
  // whether the request was cancelled meanwhile: the proxy to go through (it
  // replaces `proxy`; nothing: direct), or why the request may not be sent.
  std::function<std::expected<std::optional<std::string>, std::string>(const std::function<bool()>& cancelled)> route{};
  // Asked for the request's own URL is the caller's business; asked for every
  // redirect hop before it is followed: false ends the transfer with an error.
  std::function<bool(const std::string& url)> allow_hop{};
};

inline constexpr long kMaxRedirects = 20;
inline constexpr long kDefaultConnectTimeoutMs = 15000;
inline constexpr long kMaxConnectTimeoutMs = 60000;
// A transfer that moves less than a byte a second for this long has stalled.
inline constexpr long kLowSpeedSeconds = 60;
// Transfers running at once; more wait their turn.
inline constexpr std::size_t kMaxRunningTransfers = 8;
// Requests the page may hold at once (made and not yet answered in full).
inline constexpr std::size_t kMaxOpenRequests = 256;
// A request made and never sent is dropped after this long.
inline constexpr auto kUnsentRequestLifetime = std::chrono::seconds(60);

struct HttpResponseHead {
  long status = 0;
  std::string status_text;
  std::string url;  // after redirects
  HeaderList headers;
};

struct BodyChunk {
  std::string data;
  bool done = false;
};

inline constexpr const char* kRequestCancelled = "Request cancelled";

// The reason phrase of a status code, for responses (HTTP/2 and later) that carry none.
std::string_view canonical_reason(long status);

class HttpClient {
 public:
  using Post = std::function<void(std::function<void()>)>;
  template <typename T>
  using Callback = std::function<void(std::expected<T, std::string>)>;

  explicit HttpClient(Post post);
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Registers a request; nothing is sent before `send`.
  std::uint64_t create(HttpRequest request);
  // Sends it; `done` gets the response head once the final headers are in.
  void send(std::uint64_t rid, Callback<HttpResponseHead> done);
  // The next bytes of the body (never empty unless `done`).
  void read_body(std::uint64_t rid, Callback<BodyChunk> done);
  // Drops the request at any stage; pending callbacks get "Request cancelled".
  void cancel(std::uint64_t rid);
  // Requests still held: not yet given their last answer.
  std::size_t open_requests();

  struct Transfer;

 private:
  std::shared_ptr<Transfer> find(std::uint64_t rid);
  void forget(std::uint64_t rid);
  void sweep_spent();  // with mu_ held

  struct Slots;
  Post post_;
  std::shared_ptr<Slots> slots_;
  std::mutex mu_;
  std::uint64_t next_rid_ = 1;
  std::map<std::uint64_t, std::shared_ptr<Transfer>> transfers_;
};

}  // namespace vantrel::shell

// The native HTTP facility: requests made with libcurl on a worker thread per
// request, the response head and body handed back through `post` (the main
// loop). The body is pulled chunk by chunk, so a slow reader holds the
// transfer back instead of buffering without bound.
#pragma once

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
  std::string url;
  HeaderList headers;
  std::optional<std::string> body;
  std::optional<long> connect_timeout_ms;
  std::optional<long> max_redirections;  // 0: do not follow
  std::optional<std::string> proxy;
};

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

  Post post_;
  std::mutex mu_;
  std::uint64_t next_rid_ = 1;
  std::map<std::uint64_t, std::shared_ptr<Transfer>> transfers_;
};

}  // namespace vantrel::shell

/*
 * Fetches over HTTP or HTTPS with libcurl, either into a string with a size cap or into a file
 * descriptor with start and progress hooks. Both build a Sink, whose write function stores or
 * refuses each chunk and whose cancel test is polled from curl's progress callback. Both then call
 * get, which sets the shared transfer options and turns curl's result into a message. A refusal by
 * the write function leaves its reason in the Sink, and get reports that reason ahead of curl's
 * own error.
 */
#include "download.hpp"

#include <curl/curl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vantrel::shell::update {

namespace {

constexpr long kConnectTimeoutS = 20;
// With the speed limit of 1 byte per second set in get, curl stops a transfer that stays under
// that rate for 60 seconds.
constexpr long kStallSeconds = 60;  // less than 1 byte a second for this long fails

struct CurlFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

struct Sink {
  std::function<bool(const char*, std::size_t)> write;
  const std::function<bool()>* cancelled = nullptr;
  std::string failure;  // set by `write` when it refuses
};

std::size_t on_write(char* data, std::size_t size, std::size_t n, void* p) {
  auto* sink = static_cast<Sink*>(p);
  // Returning 0, a count other than the chunk's size, makes curl end the transfer with a write
  // error.
  return sink->write(data, size * n) ? size * n : 0;
}

int on_progress(void* p, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* sink = static_cast<Sink*>(p);
  // A nonzero return aborts the transfer. A missing pointer or an empty function never cancels.
  return sink->cancelled && *sink->cancelled && (*sink->cancelled)() ? 1 : 0;
}

// Runs a GET of `url` into `sink`; the message of a failure, prefixed by `what`.
std::expected<void, std::string> get(const std::string& url, Sink& sink, CURL* curl, const std::string& what,
                                     const std::optional<std::string>& proxy) {
  char errbuf[CURL_ERROR_SIZE] = {0};
  if (proxy) {
    curl_easy_setopt(curl, CURLOPT_PROXY, proxy->c_str());
    // An empty no-proxy list sends every host through the given proxy.
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "");  // NO_PROXY must not take a host around it
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only HTTP and HTTPS are allowed, for the first request and for every redirect.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  // Keeps curl from using signals, as libcurl requires when transfers run outside the main thread.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An HTTP status of 400 or above ends the transfer as an error instead of delivering the error
  // page as a body.
  curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_write);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &sink);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  const CURLcode rc = curl_easy_perform(curl);
  if (rc == CURLE_OK) return {};
  // A refused write also surfaces as a curl error, so the Sink's own reason is checked first to
  // give the real cause.
  if (!sink.failure.empty()) return std::unexpected(sink.failure);
  if (rc == CURLE_ABORTED_BY_CALLBACK) return std::unexpected(std::string("Cancelled"));
  if (rc == CURLE_PARTIAL_FILE) return std::unexpected(what + ": the transfer ended early");
  return std::unexpected(what + ": " + (errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc))));
}

}  // namespace

std::expected<std::string, std::string> fetch_text(const std::string& url, std::size_t max_bytes,
                                                   const std::function<bool()>& cancelled,
                                                   const std::optional<std::string>& proxy) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return std::unexpected(std::string("Could not start a request"));
  std::string body;
  Sink sink;
  sink.cancelled = &cancelled;
  sink.write = [&](const char* data, std::size_t n) {
    // The check comes before appending, so body never exceeds max_bytes; with max_bytes 0, any
    // non-empty answer is refused.
    if (body.size() + n > max_bytes) {
      sink.failure = "The update service's answer is too large";
      return false;
    }
    body.append(data, n);
    return true;
  };
  // An empty string lets curl offer every encoding it supports and decode the answer, so max_bytes
  // counts decoded bytes.
  curl_easy_setopt(curl.get(), CURLOPT_ACCEPT_ENCODING, "");
  // The text fetch has a 60-second limit on the whole transfer; download_to has only the stall
  // limit.
  curl_easy_setopt(curl.get(), CURLOPT_TIMEOUT, 60L);
  if (auto ok = get(url, sink, curl.get(), "Could not reach the update service", proxy); !ok)
    return std::unexpected(ok.error());
  return body;
}

std::expected<void, std::string> download_to(const std::string& url, int fd, std::uint64_t max_bytes,
                                             const DownloadHooks& hooks) {
  std::unique_ptr<CURL, CurlFree> curl(curl_easy_init());
  if (!curl) return std::unexpected(std::string("Could not start a request"));
  std::uint64_t received = 0;
  bool announced = false;
  // The start is announced on the first chunk, once the headers and their content length are
  // known, and never twice.
  const auto announce = [&] {
    if (announced) return;
    announced = true;
    curl_off_t length = -1;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    // A length of -1 means curl has none, and it reaches the hook as nullopt.
    if (hooks.started) hooks.started(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  };
  Sink sink;
  sink.cancelled = &hooks.cancelled;
  sink.write = [&](const char* data, std::size_t n) {
    announce();
    if (received + n > max_bytes) {
      sink.failure = "The update is larger than any release could be";
      return false;
    }
    for (std::size_t done = 0; done < n;) {
      const ssize_t w = write(fd, data + done, n - done);
      // Partial writes loop until the whole chunk is written, and a write interrupted by a signal
      // is retried.
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        sink.failure = std::string("The update could not be saved: ") + std::strerror(errno);
        return false;
      }
      done += static_cast<std::size_t>(w);
    }
    received += n;
    // The hook receives this chunk's length, not the running total.
    if (hooks.progress) hooks.progress(n);
    return true;
  };
  if (auto ok = get(url, sink, curl.get(), "The update could not be downloaded", hooks.proxy); !ok) return ok;
  // For an empty body the write function never ran, so the started hook fires here; otherwise
  // announced is already set and this does nothing.
  announce();  // an empty body wrote nothing
  return {};
}

}  // namespace vantrel::shell::update

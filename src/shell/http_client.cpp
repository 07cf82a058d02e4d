/*
 * Runs the page's HTTP requests with curl on detached worker threads, in steps the caller drives
 * by request id: create stores a Transfer, send starts its thread and later answers with the
 * response head, and read_body hands out buffered body bytes one chunk per call. Each Transfer's
 * mutex guards the state shared between its worker's curl callbacks and the calling thread, and
 * every answer goes back through the Post function the client was built with. A shared semaphore
 * caps how many transfers run at once, and the body callback blocks the worker while too many
 * unread bytes are buffered. Answered, cancelled and stale entries leave the table through
 * sweep_spent, forget or cancel.
 */
#include "http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <semaphore>
#include <thread>

namespace vantrel::shell {

namespace {

// 4 MiB: once this much unread body is buffered, on_body waits until read_body drains it or the
// request is cancelled.
constexpr std::size_t kMaxBuffered = 4u << 20;  // bytes held before the transfer waits for the reader
// 1 MiB: a read joins buffered pieces up to this size, and a single larger piece goes out alone.
constexpr std::size_t kMaxChunk = 1u << 20;     // bytes handed to the page per read

// Other statuses, such as 304, end their header block as a final head.
bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Strips spaces, tabs, CR and LF from both ends; all-whitespace input gives an empty string.
std::string trim(std::string_view s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return std::string(s.substr(b, e - b + 1));
}

}  // namespace

// The reason phrase used when the status line carries none, as with "HTTP/2 200"; unknown codes
// give an empty string.
std::string_view canonical_reason(long status) {
  switch (status) {
    case 100:
      return "Continue";
    case 101:
      return "Switching Protocols";
    case 103:
      return "Early Hints";
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 202:
      return "Accepted";
    case 204:
      return "No Content";
    case 205:
      return "Reset Content";
    case 206:
      return "Partial Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 303:
      return "See Other";
    case 304:
      return "Not Modified";
    case 307:
      return "Temporary Redirect";
    case 308:
      return "Permanent Redirect";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 409:
      return "Conflict";
    case 410:
      return "Gone";
    case 413:
      return "Content Too Large";
    case 415:
      return "Unsupported Media Type";
    case 422:
      return "Unprocessable Content";
    case 429:
      return "Too Many Requests";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    case 504:
      return "Gateway Timeout";
    default:
      return "";
  }
}

// Shared by the client and every Transfer, so a worker can still release its slot after the client
// is gone.
struct HttpClient::Slots {
  std::counting_semaphore<kMaxRunningTransfers> free{kMaxRunningTransfers};
};

namespace {

// The absolute form of a redirect's Location, read against the URL it came from.
std::optional<std::string> resolve_location(const std::string& from, const std::string& location) {
  CURLU* u = curl_url();
  std::optional<std::string> out;
  char* full = nullptr;
  if (u && curl_url_set(u, CURLUPART_URL, from.c_str(), 0) == CURLUE_OK &&
      curl_url_set(u, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(u, CURLUPART_URL, &full, 0) == CURLUE_OK && full) {
    out = full;
  }
  // Both calls accept null, so the failure paths need no separate checks.
  curl_free(full);
  curl_url_cleanup(u);
  return out;
}

// "host:port" of a proxy URL, for messages.
std::string proxy_name(const std::string& proxy) {
  const auto sep = proxy.find("://");
  return sep == std::string::npos ? proxy : proxy.substr(sep + 3);
}

// curl's words for a failed transfer, or a plain account of it when a proxy
// was the way out: the user set that proxy and must see that it, not the
// service, is what failed, and that nothing went around it.
std::string failure_message(CURL* curl, CURLcode rc, const char* errbuf, const std::optional<std::string>& proxy) {
  // The error buffer's text is preferred; curl's generic text for the code fills in when it is
  // empty.
  std::string detail = errbuf[0] ? std::string(errbuf) : std::string(curl_easy_strerror(rc));
  if (!proxy) return detail;
  const std::string at = "The proxy at " + proxy_name(*proxy);
  constexpr std::string_view kNothingSent = " Nothing was sent without it: start the proxy or change it in Settings.";
  if (rc == CURLE_COULDNT_CONNECT)
    return at + " does not answer." + std::string(kNothingSent);  // only the proxy is dialled
  if (rc == CURLE_COULDNT_RESOLVE_PROXY) return at + " cannot be found." + std::string(kNothingSent);
  // Other failures keep curl's own text even when a proxy was set.
  if (rc != CURLE_PROXY) return detail;
  long code = CURLPX_OK;
  // The proxy's own reply code says why the server was not reached; code stays CURLPX_OK if curl
  // reports none.
  curl_easy_getinfo(curl, CURLINFO_PROXY_ERROR, &code);
  switch (code) {
    case CURLPX_REPLY_CONNECTION_REFUSED:
      return at + " reached the server, which refused the connection.";
    case CURLPX_REPLY_HOST_UNREACHABLE:
    case CURLPX_REPLY_NETWORK_UNREACHABLE:
      return at + " could not reach the server.";
    case CURLPX_REPLY_TTL_EXPIRED:
      return at + " timed out reaching the server.";
    case CURLPX_REPLY_NOT_ALLOWED:
      return at + " does not allow a connection to the server.";
    default:
      return at + " failed: " + detail;
  }
}

long clamp_redirects(std::optional<long> asked) {
  // An absent count means kMaxRedirects, 0 turns following off, and anything negative or above the
  // cap becomes the cap.
  const long n = asked.value_or(kMaxRedirects);
  return n < 0 || n > kMaxRedirects ? kMaxRedirects : n;  // -1 used to mean unlimited
}

}  // namespace

// One request's state, kept alive by shared_ptr from the table and from its worker thread; its
// flags, buffers and callbacks are read and written with mu held.
struct HttpClient::Transfer {
  HttpRequest request;
  Post post;
  std::shared_ptr<Slots> slots;
  // Lets sweep_spent drop requests never sent within kUnsentRequestLifetime.
  std::chrono::steady_clock::time_point created = std::chrono::steady_clock::now();

  std::mutex mu;
  std::condition_variable space;  // the reader took bytes, or the transfer was cancelled
  bool started = false, cancelled = false, head_ready = false, finished = false;
  bool spent = false;  // the page has been given its last answer; nothing more will be asked
  std::optional<std::string> error;
  HttpResponseHead head;
  bool has_location = false;
  std::string location;
  // When set, run reports this refusal instead of curl's error for the aborted header callback.
  std::optional<std::string> refused_hop;  // a redirect target outside the scope
  std::deque<std::string> chunks;
  std::size_t buffered = 0;
  Callback<HttpResponseHead> on_head;
  Callback<BodyChunk> on_chunk;

  // Matches the CURLOPT_FOLLOWLOCATION choice in run, so a redirect is checked only when curl will
  // follow it.
  bool follows() const { return clamp_redirects(request.max_redirections) != 0; }

  // The following run with `mu` held.
  void deliver_head() {
    // The head is delivered at most once; later header blocks or body calls leave it alone.
    if (head_ready) return;
    head_ready = true;
    if (curl) {
      char* url = nullptr;
      // The effective URL is the last one curl reached, after any redirects.
      curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &url);
      if (url) head.url = url;
    }
    if (head.status_text.empty()) head.status_text = canonical_reason(head.status);
    // The head is copied into the posted task, so later header lines cannot change what the page
    // sees.
    if (on_head) post([cb = std::move(on_head), h = head] { cb(h); });
    on_head = nullptr;
  }

  // Answers each callback still waiting with the message; with none waiting nothing is posted.
  void fail_pending(const std::string& message) {
    if (on_head) {
      post([cb = std::move(on_head), message] { cb(std::unexpected(message)); });
      spent = true;  // no head, so no body will be read
    }
    if (on_chunk) post([cb = std::move(on_chunk), message] { cb(std::unexpected(message)); });
    on_head = nullptr;
    on_chunk = nullptr;
  }

  // Answers a pending read if there is something to answer with.
  void feed_reader() {
    if (!on_chunk) return;
    if (!chunks.empty()) {
      BodyChunk c;
      // Whole pieces are joined while they fit in kMaxChunk: pieces of 600 KiB and 500 KiB go out
      // in two reads.
      while (!chunks.empty() && c.data.size() + chunks.front().size() <= kMaxChunk) {
        c.data += chunks.front();
        chunks.pop_front();
      }
      if (c.data.empty()) {  // one oversized piece
        c.data = std::move(chunks.front());
        chunks.pop_front();
      }
      buffered -= c.data.size();
      // done is set only when this read empties a finished, error-free buffer; otherwise the
      // reader asks again to get the end or the error.
      c.done = finished && chunks.empty() && !error;
      spent = c.done;
      post([cb = std::move(on_chunk), c = std::move(c)] { cb(c); });
      on_chunk = nullptr;
      // Wakes on_body if it is waiting for buffer space.
      space.notify_all();
    } else if (finished) {
      if (error)
        post([cb = std::move(on_chunk), e = *error] { cb(std::unexpected(e)); });
      else
        post([cb = std::move(on_chunk)] { cb(BodyChunk{{}, true}); });
      on_chunk = nullptr;
      spent = true;
    }
  }

  static std::size_t on_header(char* data, std::size_t size, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const std::string_view line(data, size * n);
    std::lock_guard lock(t->mu);
    // "HTTP/1.1 404 Not Found" gives status 404 and text "Not Found"; "HTTP/2 200" gives 200 and
    // empty text.
    if (line.starts_with("HTTP/")) {
      // A new header block: an interim response or a redirect hop came before.
      t->head.headers.clear();
      t->has_location = false;
      t->location.clear();
      const auto sp = line.find(' ');
      const std::string rest = sp == std::string_view::npos ? "" : trim(line.substr(sp + 1));
      t->head.status = std::strtol(rest.c_str(), nullptr, 10);
      const auto sp2 = rest.find(' ');
      t->head.status_text = sp2 == std::string::npos ? "" : trim(std::string_view(rest).substr(sp2 + 1));
    } else if (trim(line).empty()) {
      const long s = t->head.status;
      const bool redirect = t->follows() && is_followed_redirect(s) && t->has_location;
      // The hop is checked before curl follows it; returning 0 from the header callback makes curl
      // fail the transfer.
      if (redirect && t->request.allow_hop) {
        // Every hop is held to the scope the first URL was checked against.
        char* from = nullptr;
        curl_easy_getinfo(t->curl, CURLINFO_EFFECTIVE_URL, &from);
        const auto target = resolve_location(from ? from : t->request.url, t->location);
        if (!target || !t->request.allow_hop(*target)) {
          // A Location that cannot be resolved is reported as it was written.
          t->refused_hop = target.value_or(t->location);
          return 0;  // ends the transfer
        }
      }
      // Interim 1xx blocks and followed redirects are not delivered; the next block replaces their
      // headers.
      if (s >= 200 && !redirect) t->deliver_head();
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
      std::string name = trim(line.substr(0, colon));
      std::string lower = name;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      if (lower == "location") {
        t->has_location = true;
        t->location = trim(line.substr(colon + 1));
      }
      // Every header, Location included, is kept in arrival order with its name's original case.
      t->head.headers.emplace_back(std::move(name), trim(line.substr(colon + 1)));
    }
    return size * n;
  }

  static std::size_t on_body(char* data, std::size_t size, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::unique_lock lock(t->mu);
    // Body bytes also deliver the head, in case no header block has yet.
    t->deliver_head();
    // Blocks the worker thread, never the caller, until the buffer drops below kMaxBuffered; the
    // wait releases mu so read_body and cancel can run.
    t->space.wait(lock, [t] { return t->cancelled || t->buffered < kMaxBuffered; });
    // Returning fewer bytes than given makes curl fail the transfer.
    if (t->cancelled) return 0;  // aborts the transfer
    t->chunks.emplace_back(data, size * n);
    t->buffered += size * n;
    t->feed_reader();
    return size * n;
  }

  static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(self);
    std::lock_guard lock(t->mu);
    // A non-zero return aborts the transfer, so a cancel takes effect even while curl waits on the
    // network.
    return t->cancelled ? 1 : 0;
  }

  // Set only while run executes; deliver_head and on_header read it for the effective URL.
  CURL* curl = nullptr;

  void run() {
    curl = curl_easy_init();
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_slist* headers = nullptr;
    for (const auto& [k, v] : request.headers) {
      // "Name;" sends a header with an empty value; "Name:" would drop it.
      std::string line = k;
      line += v.empty() ? ";" : ": ";
      line += v;
      headers = curl_slist_append(headers, line.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    // Only http and https, for the first URL and for every redirect.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // curl then uses no signals, which a program running transfers on several threads needs.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // An empty string makes curl offer every encoding it supports and decode the body.
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    // Headers of a proxy's CONNECT reply stay out of the header callback.
    curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    const long max_redirects = clamp_redirects(request.max_redirections);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, max_redirects != 0 ? 1L : 0L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, max_redirects);
    const long connect_ms = request.connect_timeout_ms.value_or(kDefaultConnectTimeoutMs);
    // A non-positive or over-large timeout becomes kMaxConnectTimeoutMs.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                     connect_ms <= 0 || connect_ms > kMaxConnectTimeoutMs ? kMaxConnectTimeoutMs : connect_ms);
    // A transfer slower than 1 byte per second for kLowSpeedSeconds is aborted.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, kLowSpeedSeconds);
    std::string method = request.method;
    std::transform(method.begin(), method.end(), method.begin(), [](unsigned char c) { return std::toupper(c); });
    // The method is matched case-insensitively, but a custom one is sent as given.
    if (method == "HEAD") {
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else if (method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
    } else if (method != "GET") {
      curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.body) {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body->data());
    } else if (method == "POST") {
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, 0L);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, "");
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &Transfer::on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &Transfer::on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Transfer::on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);

    const auto is_cancelled = [this] {
      std::lock_guard lock(mu);
      return cancelled;
    };
    std::optional<std::string> refused_route;
    // The route runs on the worker, so waiting for the proxy setting never blocks the caller; a
    // refused route skips sending entirely.
    if (request.route) {
      if (auto way = request.route(is_cancelled))
        request.proxy = *way;
      else
        refused_route = way.error();
    }
    if (request.proxy) {
      curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy->c_str());
      // NO_PROXY in the environment must not send a host around the proxy
      curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
    }

    // At most kMaxRunningTransfers run at once; a request cancelled while it
    // waits is never sent.
    bool waiting = !refused_route;
    while (waiting && !slots->free.try_acquire_for(std::chrono::milliseconds(100))) waiting = !is_cancelled();
    // Without a slot, because the route was refused or the request was cancelled while waiting,
    // curl never runs and the result counts as aborted.
    const CURLcode rc = waiting ? curl_easy_perform(curl) : CURLE_ABORTED_BY_CALLBACK;
    // The slot is released only when it was taken.
    if (waiting) slots->free.release();
    {
      std::lock_guard lock(mu);
      finished = true;
      // Cancel, refused route and refused hop are checked before curl's code, since each of them
      // also leaves curl with a failure code of its own.
      if (cancelled) {
        error = kRequestCancelled;
      } else if (refused_route) {
        error = *refused_route;
      } else if (refused_hop) {
        error = "Redirect to " + *refused_hop + " not allowed";
      } else if (rc != CURLE_OK) {
        error = failure_message(curl, rc, errbuf, request.proxy);
      }
      // A clean end with no head delivered yet delivers one now, and a failed one answers a
      // waiting send with the error.
      if (!head_ready && !error) deliver_head();
      if (!head_ready && error) fail_pending(*error);
      // A read already waiting gets the end or the error now.
      feed_reader();
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    curl = nullptr;
  }
};

HttpClient::HttpClient(Post post) : post_(std::move(post)), slots_(std::make_shared<Slots>()) {
  curl_global_init(CURL_GLOBAL_DEFAULT);
}

// Every transfer is cancelled and its callbacks dropped, so workers still running post nothing
// more and stop at their next body or progress callback.
HttpClient::~HttpClient() {
  std::lock_guard lock(mu_);
  for (auto& [rid, t] : transfers_) {
    std::lock_guard tl(t->mu);
    t->cancelled = true;
    t->on_head = nullptr;
    t->on_chunk = nullptr;
    t->space.notify_all();
  }
}

// A transfer whose last answer went out from its worker thread (the body's end
// arriving after the page asked for it, or a failure before any head) is not
// forgotten there: the worker cannot safely reach the client. Such entries are
// dropped here, on the thread that calls the client.
// Requests made and never sent are dropped too, once they are old.
void HttpClient::sweep_spent() {
  // Entries whose last answer has gone out, and unsent ones older than kUnsentRequestLifetime, are
  // removed.
  const auto stale = std::chrono::steady_clock::now() - kUnsentRequestLifetime;
  std::erase_if(transfers_, [stale](const auto& entry) {
    std::lock_guard tl(entry.second->mu);
    return entry.second->spent || (!entry.second->started && entry.second->created < stale);
  });
}

// Counts requests made and not yet spent, including ones never sent.
std::size_t HttpClient::open_requests() {
  std::lock_guard lock(mu_);
  sweep_spent();
  return transfers_.size();
}

std::uint64_t HttpClient::create(HttpRequest request) {
  auto t = std::make_shared<Transfer>();
  t->request = std::move(request);
  t->post = post_;
  t->slots = slots_;
  std::lock_guard lock(mu_);
  sweep_spent();
  // Each create takes the next id, so ids are not handed out twice by one client.
  const auto rid = next_rid_++;
  transfers_[rid] = std::move(t);
  return rid;
}

// A shared_ptr is returned, so the Transfer stays alive after forget or a sweep removes it from
// the table.
std::shared_ptr<HttpClient::Transfer> HttpClient::find(std::uint64_t rid) {
  std::lock_guard lock(mu_);
  const auto it = transfers_.find(rid);
  return it == transfers_.end() ? nullptr : it->second;
}

void HttpClient::forget(std::uint64_t rid) {
  std::lock_guard lock(mu_);
  transfers_.erase(rid);
}

void HttpClient::send(std::uint64_t rid, Callback<HttpResponseHead> done) {
  auto t = find(rid);
  if (!t) {
    // Every answer is posted rather than called directly, so done always runs through the post
    // function.
    post_([done = std::move(done)] { done(std::unexpected(std::string("Unknown request"))); });
    return;
  }
  std::lock_guard lock(t->mu);
  if (t->cancelled) {
    post_([done = std::move(done)] { done(std::unexpected(std::string(kRequestCancelled))); });
    return;
  }
  if (t->started) {
    post_([done = std::move(done)] { done(std::unexpected(std::string("Request already sent"))); });
    return;
  }
  // started is set under mu before the thread starts, so a second send is refused.
  t->started = true;
  t->on_head = std::move(done);
  // The thread holds its own shared_ptr, keeping the Transfer alive until run returns.
  std::thread([t] { t->run(); }).detach();
}

void HttpClient::read_body(std::uint64_t rid, Callback<BodyChunk> done) {
  auto t = find(rid);
  if (!t) {
    post_([done = std::move(done)] { done(std::unexpected(std::string("Unknown request"))); });
    return;
  }
  bool over = false;
  {
    std::lock_guard lock(t->mu);
    // Only one read may wait at a time, and none before the head has been delivered.
    if (t->on_chunk || !t->head_ready) {
      post_([done = std::move(done)] { done(std::unexpected(std::string("Body not readable now"))); });
      return;
    }
    t->on_chunk = std::move(done);
    t->feed_reader();
    // When this read was answered with the end or an error right here, the entry is forgotten now
    // instead of waiting for a sweep.
    over = t->finished && t->chunks.empty() && !t->on_chunk;
  }
  if (over) forget(rid);
}

void HttpClient::cancel(std::uint64_t rid) {
  auto t = find(rid);
  if (!t) return;
  {
    std::lock_guard lock(t->mu);
    t->cancelled = true;
    // Pending send and read answers get kRequestCancelled, and the notify wakes a worker blocked
    // in on_body so it can abort.
    t->fail_pending(kRequestCancelled);
    t->space.notify_all();
  }
  // The entry leaves the table at once; the worker's own shared_ptr keeps the Transfer alive until
  // run ends.
  forget(rid);
}

}  // namespace vantrel::shell

// The HTTP facility against the local test server (testkit/http).
#include "shell/http_client.hpp"
#include "shell/update/download.hpp"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <expected>
#include <optional>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using namespace vantrel::shell;

namespace {

// Stands in for the main loop: callbacks queue here and run on the test thread.
class Loop {
 public:
  // Queueing under mu_ and notifying cv_ lets run_until on the test thread wake for each callback
  // the client posts.
  HttpClient::Post post() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mu_);
      queue_.push_back(std::move(fn));
      cv_.notify_all();
    };
  }
  // Runs queued callbacks until `done` holds or `limit` passes.
  bool run_until(const std::function<bool()>& done, std::chrono::seconds limit = 10s) {
    // The deadline is fixed once, so limit bounds the whole run rather than each wait.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      std::unique_lock lock(mu_);
      // A false wait means the deadline passed with nothing queued while done() still fails.
      if (!cv_.wait_until(lock, end, [this] { return !queue_.empty(); })) return false;
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      // The lock is released before fn runs, so a callback that posts more work does not block on
      // mu_.
      lock.unlock();
      fn();
    }
    return true;
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
};

class HttpClientTest : public ::testing::Test {
 protected:
  // Starts `node <args>` with its standard output on the returned descriptor.
  static int spawn_node(std::vector<const char*> args, pid_t& pid) {
    int out[2];
    if (pipe(out) != 0) return -1;
    // execvp needs the program name as argv[0] and a null pointer ending the list.
    args.insert(args.begin(), "node");
    args.push_back(nullptr);
    pid = fork();
    if (pid == 0) {
      // The child's stdout becomes the pipe's write end; both original descriptors are closed so
      // only stdout keeps the pipe open.
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execvp("node", const_cast<char* const*>(args.data()));
      // _exit keeps a child that could not start node from running the rest of the test binary.
      _exit(127);
    }
    // Closing the parent's write end lets reads on out[0] reach end of file once the child closes
    // stdout.
    close(out[1]);
    return out[0];
  }

  static void SetUpTestSuite() {
    // The server announces its port as the first line of its stdout.
    const int out = spawn_node({TESTKIT_HTTP}, server_pid_);
    ASSERT_GE(out, 0);
    char line[32] = {0};
    FILE* f = fdopen(out, "r");
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    fclose(f);
    base_ = "http://127.0.0.1:" + std::string(line).substr(0, std::string(line).find('\n'));
  }
  static void TearDownTestSuite() {
    if (server_pid_ > 0) {
      // SIGTERM then waitpid reaps the server so it does not outlive the suite.
      kill(server_pid_, SIGTERM);
      waitpid(server_pid_, nullptr, 0);
    }
  }

  // Sends a request and reads the whole body.
  std::expected<std::pair<HttpResponseHead, std::string>, std::string> fetch(HttpRequest req) {
    // create only registers the request and returns its id; send starts it and reports the head.
    const auto rid = client_.create(std::move(req));
    std::optional<std::expected<HttpResponseHead, std::string>> head;
    client_.send(rid, [&](auto h) { head = std::move(h); });
    // Answers come back through loop_, so the test thread must drain it until the head is set.
    if (!loop_.run_until([&] { return head.has_value(); })) return std::unexpected(std::string("no head"));
    if (!*head) return std::unexpected(head->error());
    std::string body;
    // Each read_body call yields one chunk; reading repeats, each time draining the loop again,
    // until a chunk is marked done.
    for (bool done = false; !done;) {
      std::optional<std::expected<BodyChunk, std::string>> chunk;
      client_.read_body(rid, [&](auto c) { chunk = std::move(c); });
      if (!loop_.run_until([&] { return chunk.has_value(); })) return std::unexpected(std::string("no chunk"));
      if (!*chunk) return std::unexpected(chunk->error());
      // Only the final chunk may be empty.
      EXPECT_TRUE((*chunk)->done || !(*chunk)->data.empty());
      body += (*chunk)->data;
      done = (*chunk)->done;
    }
    return std::pair{**head, body};
  }

  static inline pid_t server_pid_ = -1;
  static inline std::string base_;
  Loop loop_;
  // client_ is declared after loop_, so loop_ already exists when its post function is taken and
  // outlives the client on destruction.
  HttpClient client_{loop_.post()};
};

}  // namespace

TEST_F(HttpClientTest, FollowsRedirectsAndReportsTheFinalResponse) {
  // A bare /redirect leads to /echo, whose body reports the request it received.
  const auto r = fetch({.method = "GET", .url = base_ + "/redirect"});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->first.status, 200);
  EXPECT_EQ(r->first.status_text, "OK");
  // url is the address after redirects, not the one requested.
  EXPECT_EQ(r->first.url, base_ + "/echo");
  EXPECT_NE(r->second.find("\"method\":\"GET\""), std::string::npos);
}

TEST_F(HttpClientTest, RedirectsCanBeTurnedOff) {
  // With max_redirections 0, the 302 is returned as the response rather than followed.
  const auto r = fetch({.method = "GET", .url = base_ + "/redirect", .max_redirections = 0});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->first.status, 302);
}

// Every hop is held to the caller's scope; a refused one ends the transfer
// before anything is sent to the host it names.
TEST_F(HttpClientTest, RedirectHopsAreCheckedAgainstTheScope) {
  const std::string other = "http://127.0.0.1:1";  // nothing listens: a request sent there would fail differently
  std::vector<std::string> asked;
  // Records every URL offered to allow_hop and admits only those under base_.
  const auto only_base = [&](const std::string& url) {
    asked.push_back(url);
    return url.starts_with(base_ + "/");
  };
  struct Case {
    const char* name;
    std::string path;
    std::optional<std::string> refused;  // the hop named in the error, or success
  };
  const Case cases[] = {
      {"relative hop inside", "/redirect", std::nullopt},
      {"absolute hop inside", "/redirect?to=" + base_ + "/echo", std::nullopt},
      {"hop to another port", "/redirect?to=" + other + "/x", other + "/x"},
      {"hop to another host", "/redirect?to=http://169.254.169.254/latest", "http://169.254.169.254/latest"},
      {"second hop out", "/redirect?to=" + base_ + "/redirect%3Fto%3Dhttp://10.0.0.1/", "http://10.0.0.1/"},
  };
  for (const auto& c : cases) {
    asked.clear();
    // allow_hop is consulted for each redirect target; the starting URL is not a hop.
    const auto r = fetch({.method = "GET", .url = base_ + c.path, .allow_hop = only_base});
    if (!c.refused) {
      ASSERT_TRUE(r.has_value()) << c.name << ": " << r.error();
      EXPECT_EQ(r->first.url, base_ + "/echo") << c.name;
    } else {
      ASSERT_FALSE(r.has_value()) << c.name;
      EXPECT_EQ(r.error(), "Redirect to " + *c.refused + " not allowed") << c.name;
      // The last URL asked about is the refused one, so no later hop was tried.
      EXPECT_EQ(asked.back(), *c.refused) << c.name;
    }
  }
}

TEST_F(HttpClientTest, RedirectsAreClampedToTwenty) {
  // Each pair is the limit asked for and the first hop count that must fail. Unset, -1 and 1000
  // all act as 20, so 20 hops pass and 21 fail; 3 lets 3 pass and 4 fail.
  const std::pair<std::optional<long>, int> cases[] = {{std::nullopt, 21}, {-1, 21}, {1000, 21}, {3, 4}};
  for (const auto& [asked, hops] : cases) {
    const auto within = fetch(
        {.method = "GET", .url = base_ + "/redirect?hops=" + std::to_string(hops - 1), .max_redirections = asked});
    EXPECT_TRUE(within.has_value()) << hops - 1 << " hops";
    const auto over =
        fetch({.method = "GET", .url = base_ + "/redirect?hops=" + std::to_string(hops), .max_redirections = asked});
    ASSERT_FALSE(over.has_value()) << hops << " hops";
    // Matching "edirect" accepts the word with either capital in the error text.
    EXPECT_NE(over.error().find("edirect"), std::string::npos) << over.error();
  }
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody) {
  // The echo body shows the sent header under the name x-a, as the check below expects.
  const auto r = fetch({.method = "PUT", .url = base_ + "/echo", .headers = {{"X-A", "1"}}, .body = "payload"});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_NE(r->second.find("\"method\":\"PUT\""), std::string::npos);
  EXPECT_NE(r->second.find("\"x-a\":\"1\""), std::string::npos);
  EXPECT_NE(r->second.find("\"body\":\"payload\""), std::string::npos);
}

TEST_F(HttpClientTest, CancelAnswersPendingSendAndUnknownIds) {
  // The 5000ms response keeps the request pending while it is cancelled.
  const auto rid = client_.create({.method = "GET", .url = base_ + "/slow?ms=5000"});
  std::optional<std::expected<HttpResponseHead, std::string>> head;
  client_.send(rid, [&](auto h) { head = std::move(h); });
  // Cancelling just after send must still answer the pending send callback, once, with the
  // cancellation error.
  client_.cancel(rid);
  ASSERT_TRUE(loop_.run_until([&] { return head.has_value(); }));
  ASSERT_FALSE(head->has_value());
  EXPECT_EQ(head->error(), "Request cancelled");

  std::optional<std::expected<BodyChunk, std::string>> chunk;
  // After cancellation the id is unknown, yet read_body still calls back, with an error.
  client_.read_body(rid, [&](auto c) { chunk = std::move(c); });
  ASSERT_TRUE(loop_.run_until([&] { return chunk.has_value(); }));
  EXPECT_FALSE(chunk->has_value());
}

TEST_F(HttpClientTest, ConnectionFailureIsAnError) {
  // Loopback port 1 is taken as closed; the 2000ms connect timeout bounds the wait in case it is
  // not refused at once.
  const auto r = fetch({.method = "GET", .url = "http://127.0.0.1:1/", .connect_timeout_ms = 2000});
  ASSERT_FALSE(r.has_value());
  EXPECT_FALSE(r.error().empty());
}

// Many small requests kept four in flight, as the wallet scan makes them, with
// a cancel now and then: every one is answered once and each body arrives whole.
TEST_F(HttpClientTest, ManySmallRequestsFourInFlightAllSettle) {
  // 400 requests in total, with at most 4 started and not yet settled at any time.
  constexpr int kCount = 400, kInFlight = 4;
  struct Req {
    int i;
    std::uint64_t rid;
    std::string want, body;
    // settled lets settle detect a request answered a second time.
    bool settled = false;
  };
  int started = 0, settled = 0, in_flight = 0;
  std::vector<std::string> faults;
  // start_next is declared before settle so settle can call it; it is assigned further down,
  // before the first call.
  std::function<void()> start_next;
  // Every settlement frees a slot and starts the next request, so the chain keeps four busy until
  // all 400 have started.
  const auto settle = [&](Req& r, const std::string& fault) {
    if (r.settled) faults.push_back(std::to_string(r.i) + ": answered twice");
    r.settled = true;
    if (!fault.empty()) faults.push_back(std::to_string(r.i) + ": " + fault);
    ++settled;
    --in_flight;
    start_next();
  };
  // read calls itself from its own callback until a chunk is marked done; the shared_ptr copy
  // keeps the Req alive between calls.
  std::function<void(std::shared_ptr<Req>)> read = [&](std::shared_ptr<Req> r) {
    client_.read_body(r->rid, [&, r](std::expected<BodyChunk, std::string> c) {
      if (!c) return settle(*r, "body: " + c.error());
      if (c->data.empty() && !c->done) return settle(*r, "empty chunk before the end");
      r->body += c->data;
      if (!c->done) return read(r);
      settle(*r, r->body == r->want ? "" : "body " + r->body);
    });
  };
  start_next = [&] {
    while (in_flight < kInFlight && started < kCount) {
      const int i = started++;
      ++in_flight;
      // Every third request asks for a chunked body, and every 25th (i = 24, 49, ...) is cancelled
      // right after send.
      const bool chunked = i % 3 == 0, cancel = i % 25 == 24;
      const std::string path =
          chunked ? "/chunks?n=3&ms=" + std::to_string(i % 4) : "/slow?ms=" + std::to_string(i % 7);
      auto r = std::make_shared<Req>(
          Req{i, client_.create({.method = "GET", .url = base_ + path + "&i=" + std::to_string(i)}),
              chunked ? "part 0\npart 1\npart 2\n" : "slow", ""});
      client_.send(r->rid, [&, r, cancel](std::expected<HttpResponseHead, std::string> head) {
        // A cancelled request must end with kRequestCancelled even though cancel comes after send;
        // a normal answer counts as a failure.
        if (cancel) return settle(*r, !head && head.error() == kRequestCancelled ? "" : "not cancelled");
        if (!head) return settle(*r, "head: " + head.error());
        if (head->status != 200) return settle(*r, "status " + std::to_string(head->status));
        read(r);
      });
      // cancel is called after send has registered its callback, so it has a pending send to
      // answer.
      if (cancel) client_.cancel(r->rid);
    }
  };
  start_next();
  // 45s bounds the whole chain of 400 requests and their server-side delays.
  ASSERT_TRUE(loop_.run_until([&] { return settled == kCount; }, 45s))
      << settled << " of " << kCount << " settled, " << in_flight << " in flight";
  EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
  // Every request has had its last answer, so the client holds none of them.
  EXPECT_EQ(client_.open_requests(), 0u);
}

namespace {

// The same server, reached through the SOCKS5 test proxy (testkit/socks5),
// which resolves "vantrel-node.test" and "second.test" itself (no resolver
// here knows them) and prints one JSON line per CONNECT it was asked for.
class ProxiedHttpTest : public HttpClientTest {
 protected:
  // The HTTP server starts first; then the SOCKS5 proxy starts with two names mapped to loopback,
  // and its first line carries its port.
  static void SetUpTestSuite() {
    HttpClientTest::SetUpTestSuite();
    proxy_out_ = spawn_node(
        {TESTKIT_SOCKS5, "--name", "vantrel-node.test=127.0.0.1", "--name", "second.test=127.0.0.1"}, proxy_pid_);
    ASSERT_GE(proxy_out_, 0);
    const auto first = next_line();
    ASSERT_NE(first.find("\"port\":"), std::string::npos) << first;
    proxy_ = "socks5h://127.0.0.1:" + std::to_string(std::stoi(first.substr(first.find(':') + 1)));
    // port_ is the HTTP server's port, used with the names only the proxy resolves.
    port_ = base_.substr(base_.rfind(':') + 1);
  }
  static void TearDownTestSuite() {
    if (proxy_pid_ > 0) {
      kill(proxy_pid_, SIGTERM);
      waitpid(proxy_pid_, nullptr, 0);
      // proxy_out_ stays open for the whole suite so next_line can read each CONNECT record.
      close(proxy_out_);
    }
    HttpClientTest::TearDownTestSuite();
  }

  // The proxy's next line, or "" after `wait_ms` without one.
  static std::string next_line(int wait_ms = 5000) {
    std::string line;
    // One byte per read, so nothing past the newline is taken from the descriptor and the next
    // call starts on a fresh line.
    for (char c = 0; c != '\n';) {
      pollfd p{proxy_out_, POLLIN, 0};
      // A timeout, a read error or end of file all give "", which the tests read as no line.
      if (poll(&p, 1, wait_ms) != 1 || read(proxy_out_, &c, 1) != 1) return "";
      if (c != '\n') line += c;
    }
    return line;
  }

  // A route through `proxy`, as the facility gives one from the stored settings.
  static HttpRequest via(std::string proxy, std::string url) {
    HttpRequest r{.method = "GET", .url = std::move(url)};
    // The route ignores its cancel check and always yields the given proxy.
    r.route = [proxy = std::move(proxy)](const std::function<bool()>&) {
      return std::expected<std::optional<std::string>, std::string>(proxy);
    };
    return r;
  }

  // A loopback port nothing listens on.
  static int closed_port() {
    // Binding port 0 lets the kernel pick a free port; once the socket is closed, nothing listens
    // there.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{.sin_family = AF_INET, .sin_port = 0, .sin_addr = {htonl(INADDR_LOOPBACK)}, .sin_zero = {}};
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
  }

  static inline pid_t proxy_pid_ = -1;
  static inline int proxy_out_ = -1;
  static inline std::string proxy_, port_;
};

}  // namespace

// The host name goes to the proxy as a name, for every hop of a redirect too;
// NO_PROXY in the environment does not take a host around it.
TEST_F(ProxiedHttpTest, NamesAndRedirectHopsGoThroughTheProxyUnresolved) {
  // NO_PROXY=* would exempt every host by common convention; setting it here shows the client
  // still goes through the proxy.
  setenv("NO_PROXY", "*", 1);
  const auto r =
      fetch(via(proxy_, "http://vantrel-node.test:" + port_ + "/redirect?to=http://second.test:" + port_ + "/echo"));
  unsetenv("NO_PROXY");
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->first.status, 200);
  EXPECT_EQ(r->first.url, "http://second.test:" + port_ + "/echo");
  // The echoed Host header carries the name, not an address, so the name reached the server
  // through the proxy.
  EXPECT_NE(r->second.find("\"host\":\"second.test:" + port_ + "\""), std::string::npos) << r->second;
  // Each CONNECT record has type domain: the client handed the proxy the name to resolve, once per
  // hop.
  const std::string hop = R"(,"port":)" + port_ + R"(,"type":"domain","reply":0})";
  EXPECT_EQ(next_line(), R"({"host":"vantrel-node.test")" + hop);
  EXPECT_EQ(next_line(), R"({"host":"second.test")" + hop);
}

TEST_F(ProxiedHttpTest, FailuresNameTheProxyAndNothingGoesAroundIt) {
  // closed_port gives a loopback port with nothing listening, so this proxy address is dead.
  const std::string down = "127.0.0.1:" + std::to_string(closed_port());
  struct Case {
    const char* name;
    HttpRequest request;
    std::string error;
  };
  HttpRequest refused{.method = "GET", .url = base_ + "/echo"};
  // A route that fails passes its message through unchanged as the request's error.
  refused.route = [](const std::function<bool()>&) {
    return std::expected<std::optional<std::string>, std::string>(std::unexpected(std::string("not known")));
  };
  const Case cases[] = {
      // the server itself answers directly: only going around would reach it
      {"proxy down", via("socks5h://" + down, base_ + "/echo"),
       "The proxy at " + down +
           " does not answer. Nothing was sent without it: start the proxy or change it in Settings."},
      {"proxy refuses the host", via(proxy_, "http://elsewhere.example/"),
       "The proxy at " + proxy_.substr(10) + " does not allow a connection to the server."},
      {"nothing listens behind the proxy", via(proxy_, "http://127.0.0.1:" + std::to_string(closed_port()) + "/"),
       "The proxy at " + proxy_.substr(10) + " reached the server, which refused the connection."},
      {"no way out yet", refused, "not known"},
  };
  for (const auto& c : cases) {
    const auto r = fetch(c.request);
    ASSERT_FALSE(r.has_value()) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
  }
}

// The updater's own transfers take the same way out: the manifest and the
// bundle by name through the proxy, and nothing around it when it is down.
TEST_F(ProxiedHttpTest, UpdaterTransfersGoThroughTheProxy) {
  const std::string url = "http://vantrel-node.test:" + port_ + "/echo";
  const std::string hop = R"({"host":"vantrel-node.test","port":)" + port_ + R"(,"type":"domain","reply":0})";
  const auto never = [] { return false; };
  // Drains CONNECT lines left by earlier tests until 200ms pass without one, so the lines read
  // next belong to this test.
  while (!next_line(200).empty()) {
  }  // what earlier tests left unread
  setenv("NO_PROXY", "*", 1);
  // The arguments are the URL, a cap of 1 << 20 = 1048576 bytes, a cancel check that never fires,
  // and the proxy URL.
  const auto manifest = update::fetch_text(url, 1 << 20, never, proxy_);
  update::DownloadHooks hooks;
  hooks.cancelled = never;
  hooks.proxy = proxy_;
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // download_to writes the body to the temporary file's descriptor, under the same cap and with
  // the proxy taken from hooks.
  const auto bundle = update::download_to(url, fileno(file), 1 << 20, hooks);
  std::fclose(file);
  unsetenv("NO_PROXY");
  ASSERT_TRUE(manifest.has_value()) << manifest.error();
  EXPECT_NE(manifest->find("\"host\":\"vantrel-node.test:" + port_ + "\""), std::string::npos) << *manifest;
  // One CONNECT by name per transfer: first the manifest's, then the bundle's.
  EXPECT_EQ(next_line(), hop);
  ASSERT_TRUE(bundle.has_value()) << bundle.error();
  EXPECT_EQ(next_line(), hop);

  // The update service answers directly: only going around the proxy would reach it.
  const auto down =
      update::fetch_text(base_ + "/echo", 1 << 20, never, "socks5h://127.0.0.1:" + std::to_string(closed_port()));
  ASSERT_FALSE(down.has_value());
  // rfind with position 0 returns 0 only when the error starts with that prefix.
  EXPECT_EQ(down.error().rfind("Could not reach the update service: ", 0), 0u) << down.error();
}

TEST(CanonicalReason, KnownAndUnknown) {
  EXPECT_EQ(canonical_reason(404), "Not Found");
  // 599 has no reason phrase in the table, so the empty string comes back.
  EXPECT_EQ(canonical_reason(599), "");
}

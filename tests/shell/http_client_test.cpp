// The HTTP facility against the local test server (testkit/http).
#include "shell/http_client.hpp"

#include <gtest/gtest.h>
#include <signal.h>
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

using namespace std::chrono_literals;
using namespace vantrel::shell;

namespace {

// Stands in for the main loop: callbacks queue here and run on the test thread.
class Loop {
 public:
  HttpClient::Post post() {
    return [this](std::function<void()> fn) {
      std::lock_guard lock(mu_);
      queue_.push_back(std::move(fn));
      cv_.notify_all();
    };
  }
  // Runs queued callbacks until `done` holds or 10 s pass.
  bool run_until(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
      std::unique_lock lock(mu_);
      if (!cv_.wait_until(lock, end, [this] { return !queue_.empty(); })) return false;
      auto fn = std::move(queue_.front());
      queue_.pop_front();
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
  static void SetUpTestSuite() {
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    server_pid_ = fork();
    if (server_pid_ == 0) {
      dup2(out[1], STDOUT_FILENO);
      close(out[0]);
      close(out[1]);
      execlp("node", "node", TESTKIT_HTTP, static_cast<char*>(nullptr));
      _exit(127);
    }
    close(out[1]);
    char line[32] = {0};
    FILE* f = fdopen(out[0], "r");
    ASSERT_NE(fgets(line, sizeof line, f), nullptr);
    fclose(f);
    base_ = "http://127.0.0.1:" + std::string(line).substr(0, std::string(line).find('\n'));
  }
  static void TearDownTestSuite() {
    if (server_pid_ > 0) {
      kill(server_pid_, SIGTERM);
      waitpid(server_pid_, nullptr, 0);
    }
  }

  // Sends a request and reads the whole body.
  std::expected<std::pair<HttpResponseHead, std::string>, std::string> fetch(HttpRequest req) {
    const auto rid = client_.create(std::move(req));
    std::optional<std::expected<HttpResponseHead, std::string>> head;
    client_.send(rid, [&](auto h) { head = std::move(h); });
    if (!loop_.run_until([&] { return head.has_value(); })) return std::unexpected(std::string("no head"));
    if (!*head) return std::unexpected(head->error());
    std::string body;
    for (bool done = false; !done;) {
      std::optional<std::expected<BodyChunk, std::string>> chunk;
      client_.read_body(rid, [&](auto c) { chunk = std::move(c); });
      if (!loop_.run_until([&] { return chunk.has_value(); })) return std::unexpected(std::string("no chunk"));
      if (!*chunk) return std::unexpected(chunk->error());
      EXPECT_TRUE((*chunk)->done || !(*chunk)->data.empty());
      body += (*chunk)->data;
      done = (*chunk)->done;
    }
    return std::pair{**head, body};
  }

  static inline pid_t server_pid_ = -1;
  static inline std::string base_;
  Loop loop_;
  HttpClient client_{loop_.post()};
};

}  // namespace

TEST_F(HttpClientTest, FollowsRedirectsAndReportsTheFinalResponse) {
  const auto r = fetch({.method = "GET", .url = base_ + "/redirect"});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->first.status, 200);
  EXPECT_EQ(r->first.status_text, "OK");
  EXPECT_EQ(r->first.url, base_ + "/echo");
  EXPECT_NE(r->second.find("\"method\":\"GET\""), std::string::npos);
}

TEST_F(HttpClientTest, RedirectsCanBeTurnedOff) {
  const auto r = fetch({.method = "GET", .url = base_ + "/redirect", .max_redirections = 0});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_EQ(r->first.status, 302);
}

TEST_F(HttpClientTest, SendsMethodHeadersAndBody) {
  const auto r = fetch({.method = "PUT", .url = base_ + "/echo", .headers = {{"X-A", "1"}}, .body = "payload"});
  ASSERT_TRUE(r.has_value()) << r.error();
  EXPECT_NE(r->second.find("\"method\":\"PUT\""), std::string::npos);
  EXPECT_NE(r->second.find("\"x-a\":\"1\""), std::string::npos);
  EXPECT_NE(r->second.find("\"body\":\"payload\""), std::string::npos);
}

TEST_F(HttpClientTest, CancelAnswersPendingSendAndUnknownIds) {
  const auto rid = client_.create({.method = "GET", .url = base_ + "/slow?ms=5000"});
  std::optional<std::expected<HttpResponseHead, std::string>> head;
  client_.send(rid, [&](auto h) { head = std::move(h); });
  client_.cancel(rid);
  ASSERT_TRUE(loop_.run_until([&] { return head.has_value(); }));
  ASSERT_FALSE(head->has_value());
  EXPECT_EQ(head->error(), "Request cancelled");

  std::optional<std::expected<BodyChunk, std::string>> chunk;
  client_.read_body(rid, [&](auto c) { chunk = std::move(c); });
  ASSERT_TRUE(loop_.run_until([&] { return chunk.has_value(); }));
  EXPECT_FALSE(chunk->has_value());
}

TEST_F(HttpClientTest, ConnectionFailureIsAnError) {
  const auto r = fetch({.method = "GET", .url = "http://127.0.0.1:1/", .connect_timeout_ms = 2000});
  ASSERT_FALSE(r.has_value());
  EXPECT_FALSE(r.error().empty());
}

TEST(CanonicalReason, KnownAndUnknown) {
  EXPECT_EQ(canonical_reason(404), "Not Found");
  EXPECT_EQ(canonical_reason(599), "");
}

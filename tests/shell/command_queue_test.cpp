/*
 * Exercises CommandQueue<int>, which runs submitted jobs one at a time on a worker thread and
 * delivers each result to its answer callback through the post function given at construction. The
 * tests check four things. Jobs run in arrival order and never on the caller's thread. wait_idle
 * returns false once its timeout passes and true after the work drains. An optional quiet
 * callback, with its delay, runs on the worker once per burst of jobs or per quiet_later call.
 * Destroying the queue does not wait for a pending quiet.
 */
#include "shell/command_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using vantrel::shell::CommandQueue;

TEST(CommandQueue, RunsOneAtATimeInArrivalOrderOffTheCallingThread) {
  std::mutex mu;
  std::vector<std::function<void()>> posted;  // stands in for the main loop
  std::vector<int> ran, answered;
  // running counts jobs in progress and most keeps its peak, which stays 1 only if no two jobs
  // overlap.
  int running = 0, most = 0;
  const auto caller = std::this_thread::get_id();
  {
    // The post function only stores callbacks, so no answer is delivered until the stored list is
    // run after the queue is gone.
    CommandQueue<int> q([&](std::function<void()> fn) {
      std::lock_guard lock(mu);
      posted.push_back(std::move(fn));
    });
    for (int i = 0; i < 20; ++i) {
      q.submit(
          [&, i] {
            {
              std::lock_guard lock(mu);
              EXPECT_NE(std::this_thread::get_id(), caller);
              most = std::max(most, ++running);
            }
            // The sleep widens the window in which a second job would overlap if jobs ran
            // concurrently.
            std::this_thread::sleep_for(1ms);
            std::lock_guard lock(mu);
            --running;
            ran.push_back(i);
            return i * 10;
          },
          [&](int r) { answered.push_back(r); });
    }
    ASSERT_TRUE(q.wait_idle(5s));
    EXPECT_TRUE(q.idle());
  }
  EXPECT_EQ(most, 1);
  // Running the stored callbacks after destruction shows each answer still arrives, in job order,
  // carrying i*10 from its own job.
  for (auto& fn : posted) fn();
  ASSERT_EQ(ran.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ran[i], i);
    EXPECT_EQ(answered[i], i * 10);
  }
}

TEST(CommandQueue, WaitIdleIsBounded) {
  // Posted answers are dropped here; only the timing of wait_idle matters.
  CommandQueue<int> q([](std::function<void()>) {});
  q.submit(
      [] {
        std::this_thread::sleep_for(300ms);
        return 0;
      },
      [](int) {});
  // 20ms is far shorter than the 300ms job, so this wait must time out and return false.
  EXPECT_FALSE(q.wait_idle(20ms));
  EXPECT_TRUE(q.wait_idle(5s));
}

// The program hands back memory its commands freed once the commands are
// over: never between the jobs of a burst, once per burst (or per result let
// go later), on the worker.
TEST(CommandQueue, QuietRunsOnTheWorkerOnceAfterEachBurst) {
  std::mutex mu;
  std::vector<std::string> events;
  std::thread::id worker, quiet_thread;
  const auto count_quiet = [&] {
    std::lock_guard lock(mu);
    return std::count(events.begin(), events.end(), "quiet");
  };
  const auto wait_for_quiet = [&](long n) {
    for (int i = 0; i < 500 && count_quiet() < n; ++i) std::this_thread::sleep_for(10ms);
    return count_quiet();
  };
  // Callbacks posted here run at once; the second argument is the quiet callback and 50ms the time
  // it waits after a burst ends.
  CommandQueue<int> q([](std::function<void()> fn) { fn(); },
                      [&] {
                        std::lock_guard lock(mu);
                        quiet_thread = std::this_thread::get_id();
                        events.push_back("quiet");
                      },
                      50ms);
  const auto job = [&](int i) {
    return [&, i] {
      std::this_thread::sleep_for(i == 0 ? 100ms : 1ms);  // the rest queue up meanwhile
      std::lock_guard lock(mu);
      worker = std::this_thread::get_id();
      events.push_back("job " + std::to_string(i));
      return i;
    };
  };
  // Waiting past the 50ms period on an empty queue shows that quiet needs a burst to fire.
  std::this_thread::sleep_for(120ms);
  EXPECT_EQ(count_quiet(), 0) << "nothing ran yet";
  // Job 0 sleeps 100ms, so jobs 1 to 4 queue behind it and all five form one burst.
  for (int i = 0; i < 5; ++i) q.submit(job(i), [](int) {});
  ASSERT_EQ(wait_for_quiet(1), 1);
  std::this_thread::sleep_for(150ms);
  // The 150ms pause exceeds the quiet period three times over, yet the count must stay at one.
  EXPECT_EQ(count_quiet(), 1) << "once per burst, not on every idle spell";
  q.submit(job(5), [](int) {});
  ASSERT_EQ(wait_for_quiet(2), 2);
  // a result let go elsewhere later on: once more, with no job
  q.quiet_later();
  q.quiet_later();
  ASSERT_EQ(wait_for_quiet(3), 3);
  std::this_thread::sleep_for(150ms);
  std::lock_guard lock(mu);
  EXPECT_EQ(events, (std::vector<std::string>{"job 0", "job 1", "job 2", "job 3", "job 4", "quiet", "job 5", "quiet",
                                              "quiet"}));
  // The quiet ran on the same thread as the last job, which is the worker.
  EXPECT_EQ(quiet_thread, worker);
}

TEST(CommandQueue, EndsWithoutWaitingForQuiet) {
  int quiet = 0;
  const auto start = std::chrono::steady_clock::now();
  {
    // A 10s quiet period cannot pass within the 5s bound checked below, so destruction must skip
    // the pending quiet.
    CommandQueue<int> q([](std::function<void()> fn) { fn(); }, [&] { ++quiet; }, 10s);
    q.submit([] { return 0; }, [](int) {});
    ASSERT_TRUE(q.wait_idle(5s));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
  EXPECT_EQ(quiet, 0);
}

#include "shell/command_queue.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using vantrel::shell::CommandQueue;

TEST(CommandQueue, RunsOneAtATimeInArrivalOrderOffTheCallingThread) {
  std::mutex mu;
  std::vector<std::function<void()>> posted;  // stands in for the main loop
  std::vector<int> ran, answered;
  int running = 0, most = 0;
  const auto caller = std::this_thread::get_id();
  {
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
  for (auto& fn : posted) fn();
  ASSERT_EQ(ran.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ran[i], i);
    EXPECT_EQ(answered[i], i * 10);
  }
}

TEST(CommandQueue, WaitIdleIsBounded) {
  CommandQueue<int> q([](std::function<void()>) {});
  q.submit(
      [] {
        std::this_thread::sleep_for(300ms);
        return 0;
      },
      [](int) {});
  EXPECT_FALSE(q.wait_idle(20ms));
  EXPECT_TRUE(q.wait_idle(5s));
}

// One worker thread that runs jobs one at a time in arrival order and hands
// each result back through `post` (the main loop's invoke).
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vantrel::shell {

template <typename Result>
class CommandQueue {
 public:
  using Job = std::function<Result()>;
  using Done = std::function<void(Result)>;
  using Post = std::function<void(std::function<void()>)>;

  // `quiet`, when given, runs on the worker once it has had nothing to do for
  // `quiet_after` since its last job: once per busy spell, never while jobs wait.
  explicit CommandQueue(Post post, std::function<void()> quiet = {},
                        std::chrono::milliseconds quiet_after = std::chrono::milliseconds(800))
      : post_(std::move(post)), quiet_(std::move(quiet)), quiet_after_(quiet_after), worker_([this] { run(); }) {}
  CommandQueue(const CommandQueue&) = delete;
  CommandQueue& operator=(const CommandQueue&) = delete;

  ~CommandQueue() {
    {
      std::lock_guard lock(mu_);
      stopping_ = true;
    }
    cv_.notify_all();
    worker_.join();
  }

  void submit(Job job, Done done) {
    {
      std::lock_guard lock(mu_);
      ++outstanding_;
      jobs_.push_back({std::move(job), std::move(done)});
    }
    cv_.notify_all();
  }

  // Waits until every job submitted so far has run, or the time is up.
  // Returns true when the queue is idle.
  template <typename Duration>
  bool wait_idle(Duration timeout) {
    std::unique_lock lock(mu_);
    return idle_cv_.wait_for(lock, timeout, [this] { return outstanding_ == 0; });
  }

  // Runs `quiet` again once nothing has happened for `quiet_after` from now:
  // a job's result (a Document) was let go on another thread.
  void quiet_later() {
    {
      std::lock_guard lock(mu_);
      woken_ = true;
    }
    cv_.notify_all();
  }

  bool idle() {
    std::lock_guard lock(mu_);
    return outstanding_ == 0;
  }

 private:
  struct Item {
    Job job;
    Done done;
  };

  void run() {
    bool busy = false;  // a job ran since the last quiet call
    for (;;) {
      Item item;
      {
        std::unique_lock lock(mu_);
        const auto ready = [this] { return stopping_ || woken_ || !jobs_.empty(); };
        if (busy && quiet_) {
          if (!cv_.wait_for(lock, quiet_after_, ready)) {
            lock.unlock();
            busy = false;
            quiet_();
            continue;
          }
        } else {
          cv_.wait(lock, ready);
        }
        if (woken_ && !stopping_) {
          woken_ = false;
          busy = true;
          if (jobs_.empty()) continue;
        }
        if (jobs_.empty()) return;  // stopping, nothing left
        item = std::move(jobs_.front());
        jobs_.pop_front();
      }
      busy = true;
      auto result = std::make_shared<Result>(item.job());
      post_([done = std::move(item.done), result] { done(std::move(*result)); });
      {
        std::lock_guard lock(mu_);
        --outstanding_;
      }
      idle_cv_.notify_all();
    }
  }

  Post post_;
  std::function<void()> quiet_;
  std::chrono::milliseconds quiet_after_;
  std::mutex mu_;
  std::condition_variable cv_, idle_cv_;
  std::deque<Item> jobs_;
  int outstanding_ = 0;
  bool stopping_ = false;
  bool woken_ = false;  // quiet_later was called
  std::thread worker_;  // last: starts after the members it uses
};

}  // namespace vantrel::shell

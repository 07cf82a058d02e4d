// One worker thread that runs jobs one at a time in arrival order and hands
// each result back through `post` (the main loop's invoke).
#pragma once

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

  explicit CommandQueue(Post post) : post_(std::move(post)), worker_([this] { run(); }) {}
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
    for (;;) {
      Item item;
      {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, nothing left
        item = std::move(jobs_.front());
        jobs_.pop_front();
      }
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
  std::mutex mu_;
  std::condition_variable cv_, idle_cv_;
  std::deque<Item> jobs_;
  int outstanding_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // last: starts after the members it uses
};

}  // namespace vantrel::shell

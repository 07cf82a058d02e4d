// A read started before anyone asked for it: the first asker gets its answer
// (at once, or when the read finishes) unless something that may change what
// the read answers has run in between. Everyone else reads afresh. Used on one
// thread (the main loop).
#pragma once

#include <functional>
#include <optional>
#include <utility>

namespace vantrel::shell {

template <typename Result>
class Preload {
 public:
  using Answer = std::function<void(Result)>;

  // The read is on its way.
  void start() {
    usable_ = true;
    result_.reset();
  }

  // Called each time the read's result has been handed to its asker.
  void after_answer(std::function<void()> fn) { after_ = std::move(fn); }

  // Something ran that may change what the read answers: later askers read afresh.
  void invalidate() {
    usable_ = false;
    result_.reset();  // nobody will take it
  }

  // True when `answer` is (or will be) called with the preloaded result; false
  // when the asker must read afresh. Only the first asker is served.
  bool take(Answer answer) {
    if (!usable_) return false;
    usable_ = false;
    if (result_) {
      Result r = std::move(*result_);
      result_.reset();
      answer(std::move(r));
      if (after_) after_();
    } else {
      waiting_ = std::move(answer);
    }
    return true;
  }

  // The read's result.
  void finish(Result r) {
    if (waiting_) {
      Answer answer = std::move(waiting_);
      waiting_ = nullptr;
      answer(std::move(r));
      if (after_) after_();
    } else if (usable_) {
      result_ = std::move(r);
    }
  }

 private:
  bool usable_ = false;
  std::optional<Result> result_;
  Answer waiting_;
  std::function<void()> after_;
};

}  // namespace vantrel::shell

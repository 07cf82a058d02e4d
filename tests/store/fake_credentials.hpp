// An in-memory credential store that records how it was used and can be told
// to fail, for the store's unit tests.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "credential_store.hpp"

namespace vantrel::store::testing {

// Fields are public, so tests set failures and inspect secret directly. Every call first checks
// the service and account names and aborts the process on any other pair.
class FakeCredentials final : public CredentialStore {
 public:
  std::optional<std::string> secret;      // the stored text, if any
  std::optional<std::string> read_fails;  // message for a failing read
  std::optional<std::string> write_fails;
  std::optional<std::string> remove_fails;
  // The read sleeps before taking the lock, so concurrent reads with a delay overlap instead of
  // queueing.
  std::chrono::milliseconds read_delay{0};
  // The counters are atomic because they are incremented outside the mutex.
  std::atomic<int> reads{0}, writes{0}, removes{0};

  std::expected<SecretText, CredentialError> read(std::string_view service, std::string_view account) override {
    check(service, account);
    ++reads;
    std::this_thread::sleep_for(read_delay);
    std::lock_guard lock(mutex_);
    // A set read_fails wins over a missing secret. NotFound is returned only when no failure is
    // set and secret is empty.
    if (read_fails) return std::unexpected(CredentialError{CredentialError::Kind::Failed, *read_fails});
    if (!secret) return std::unexpected(CredentialError{CredentialError::Kind::NotFound, {}});
    return SecretText(*secret);
  }
  std::expected<void, std::string> write(std::string_view service, std::string_view account,
                                         const SecretText& text) override {
    check(service, account);
    ++writes;
    std::lock_guard lock(mutex_);
    if (write_fails) return std::unexpected(*write_fails);
    secret = text.str();
    return {};
  }
  std::expected<void, std::string> remove(std::string_view service, std::string_view account) override {
    check(service, account);
    ++removes;
    std::lock_guard lock(mutex_);
    if (remove_fails) return std::unexpected(*remove_fails);
    secret.reset();
    return {};
  }

  // Total calls of all three kinds.
  int calls() const { return reads + writes + removes; }

 private:
  static void check(std::string_view service, std::string_view account) {
    if (service != "app.vantrelbtc.desktop" || account != "store-key") std::abort();
  }
  std::mutex mutex_;
};

}  // namespace vantrel::store::testing

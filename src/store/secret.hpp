// Key material that is wiped from memory when it is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vantrel::store {

void secure_wipe(void* data, std::size_t size) noexcept;

// A 256-bit key. Copies are independent and each is wiped on destruction.
class Key {
 public:
  static constexpr std::size_t kSize = 32;

  Key() = default;
  explicit Key(std::span<const std::uint8_t, kSize> bytes) noexcept;
  Key(const Key&) = default;
  Key& operator=(const Key&) = default;
  ~Key() { secure_wipe(bytes_.data(), bytes_.size()); }

  std::span<const std::uint8_t, kSize> bytes() const noexcept { return bytes_; }
  std::span<std::uint8_t, kSize> mutable_bytes() noexcept { return bytes_; }
  bool operator==(const Key&) const = default;

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

// Text holding a secret (the base64 form of a key, a passphrase copy);
// move-only and wiped on destruction.
class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(std::string text) noexcept : text_(std::move(text)) {}
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) { other.wipe(); }
  SecretText& operator=(SecretText&& other) noexcept {
    if (this != &other) {
      wipe();
      text_ = std::move(other.text_);
      other.wipe();
    }
    return *this;
  }
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  ~SecretText() { wipe(); }

  const std::string& str() const noexcept { return text_; }

 private:
  void wipe() noexcept {
    secure_wipe(text_.data(), text_.size());
    text_.clear();
  }
  std::string text_;
};

}  // namespace vantrel::store

#pragma once

#include <expected>
#include <functional>
#include <string>

#include "store.hpp"

namespace vantrel::store {

// Appends the ciphertext and tag of `plaintext` to `out`, so that file images
// are built without an extra copy.
std::expected<void, std::string> seal_append(const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext,
                                             Bytes& out);

// Hands the ciphertext and tag of `plaintext` to `out` a piece at a time, so
// that a file is written while it is sealed, without a copy of its size.
std::expected<void, std::string> seal_to(
    const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext,
    const std::function<std::expected<void, std::string>(std::span<const std::uint8_t>)>& out);

// Decrypts the ciphertext part of `sealed` (all but the last 16 bytes) in
// place. False, with that part wiped, when it is too short or the tag fails.
bool open_in_place(const Key& key, Nonce nonce, std::span<std::uint8_t> sealed);

}  // namespace vantrel::store

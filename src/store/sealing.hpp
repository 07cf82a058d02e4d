#pragma once

#include <expected>
#include <string>

#include "store.hpp"

namespace vantrel::store {

// Appends the ciphertext and tag of `plaintext` to `out`, so that file images
// are built without an extra copy.
std::expected<void, std::string> seal_append(const Key& key, Nonce nonce,
                                             std::span<const std::uint8_t> plaintext,
                                             Bytes& out);

}  // namespace vantrel::store

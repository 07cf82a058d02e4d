/*
 * Wipes memory with OPENSSL_cleanse, whose writes are not optimised away, and builds keys from
 * 32-byte spans.
 */
#include "secret.hpp"

#include <openssl/crypto.h>

#include <algorithm>

namespace vantrel::store {

void secure_wipe(void* data, std::size_t size) noexcept {
  if (data != nullptr && size != 0) OPENSSL_cleanse(data, size);
}

Key::Key(std::span<const std::uint8_t, kSize> bytes) noexcept { std::copy(bytes.begin(), bytes.end(), bytes_.begin()); }

}  // namespace vantrel::store

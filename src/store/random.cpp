/*
 * Fills buffers from OpenSSL's generator and turns OpenSSL's error queue into text.
 */
#include "random.hpp"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <climits>

namespace vantrel::store {

std::string openssl_error(const char* fallback) {
  unsigned long code = ERR_get_error();
  // Clears the rest of the queue so that later calls do not report stale errors.
  ERR_clear_error();
  if (code == 0) return fallback;
  char text[256];
  ERR_error_string_n(code, text, sizeof text);
  return text;
}

std::expected<void, std::string> random_bytes(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    // RAND_bytes takes an int length, so larger requests are filled in INT_MAX pieces.
    const std::size_t n = std::min<std::size_t>(out.size(), INT_MAX);
    if (RAND_bytes(out.data(), static_cast<int>(n)) != 1)
      return std::unexpected(openssl_error("random generator failed"));
    out = out.subspan(n);
  }
  return {};
}

}  // namespace vantrel::store

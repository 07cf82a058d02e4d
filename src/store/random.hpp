#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>

namespace vantrel::store {

// Cryptographically secure bytes from OpenSSL's generator (seeded by getrandom).
std::expected<void, std::string> random_bytes(std::span<std::uint8_t> out);

// The text of OpenSSL's most recent error, or `fallback` when it left none.
std::string openssl_error(const char* fallback);

}  // namespace vantrel::store

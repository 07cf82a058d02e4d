// Text codecs the store needs: standard base64 (RFC 4648, padded) for the key
// kept in the credential store, UTF-8 validation of decrypted text, and the
// UTF-16 length the interface applies to passphrases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::store {

inline std::span<const std::uint8_t> text_bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string base64_encode(std::span<const std::uint8_t> bytes);

// Strict decoding: length a multiple of 4, the standard alphabet, padding only
// at the end and zero unused bits. The error describes the first fault.
std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text);

// nullopt when `bytes` is valid UTF-8 (no overlongs, surrogates or values
// above U+10FFFF), else a description of the first fault.
std::optional<std::string> utf8_error(std::span<const std::uint8_t> bytes);

// Number of UTF-16 code units of valid UTF-8 text: characters outside the
// Basic Multilingual Plane count twice.
std::size_t utf16_length(std::string_view utf8);

}  // namespace vantrel::store

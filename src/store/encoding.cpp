/*
 * Base64 encoding hands the input to OpenSSL in int-sized chunks. Decoding first checks length,
 * alphabet, padding place and unused bits by hand, then lets OpenSSL decode and trims the bytes
 * that stand for padding. UTF-8 validation walks the text once and skips ASCII eight bytes at a
 * time, while utf16_length assumes text that has already passed it.
 */
#include "encoding.hpp"

#include <openssl/evp.h>

#include <climits>
#include <cstdio>
#include <cstring>

namespace vantrel::store {
namespace {

int base64_value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string describe_byte(unsigned char c, std::size_t offset) {
  char text[64];
  std::snprintf(text, sizeof text, "invalid byte 0x%02x at offset %zu", c, offset);
  return text;
}

}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
  // Four characters per started 3-byte group: 5 bytes need 8 characters.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  std::size_t written = 0;
  // EVP_EncodeBlock takes int lengths; whole 3-byte groups keep chunks seamless.
  constexpr std::size_t kChunk = 3 * (std::size_t{1} << 28);
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t n = std::min(kChunk, bytes.size() - done);
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                        bytes.data() + done, static_cast<int>(n)));
    done += n;
  }
  out.resize(written);
  return out;
}

std::expected<std::vector<std::uint8_t>, std::string> base64_decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::unexpected("invalid length");
  // EVP_DecodeBlock takes an int length.
  if (text.size() > INT_MAX) return std::unexpected("invalid length");
  std::size_t padding = 0;
  // The length is a non-zero multiple of 4 here, so text[size - 2] exists: "QQ==" has padding 2.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t body = text.size() - padding;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Any '=' before the trailing run is misplaced padding.
    if (i >= body) continue;  // the trailing '=' run
    if (c == '=') return std::unexpected("invalid padding at offset " + std::to_string(i));
    if (base64_value(c) < 0) return std::unexpected(describe_byte(c, i));
  }
  // The bits that padding leaves unused must be zero, or two texts would decode
  // to the same bytes.
  if (padding != 0) {
    const int last = base64_value(static_cast<unsigned char>(text[body - 1]));
    // With two '=' the last symbol carries 2 data bits and 4 unused; with one, 3 symbols carry 18
    // bits for 16. "QQ==" passes, but "QR==" (R = 17, low bits 1) is refused.
    const int unused_mask = padding == 2 ? 0x0f : 0x03;
    if ((last & unused_mask) != 0) return std::unexpected("invalid last symbol at offset " + std::to_string(body - 1));
  }
  std::vector<std::uint8_t> out(text.size() / 4 * 3);
  if (!text.empty() && EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size())) < 0)
    return std::unexpected("invalid base64 text");
  // OpenSSL decodes padding positions as zero bytes, which are cut here.
  out.resize(out.size() - padding);
  return out;
}

std::optional<std::string> utf8_error(std::span<const std::uint8_t> s) {
  std::size_t i = 0;
  while (i < s.size()) {
    // Documents are mostly ASCII: skip it eight bytes at a time.
    std::uint64_t word;
    // memcpy reads the word without alignment needs; a zero top bit in all eight bytes means pure
    // ASCII.
    if (i + 8 <= s.size() && (std::memcpy(&word, s.data() + i, 8), (word & 0x8080808080808080ull) == 0)) {
      i += 8;
      continue;
    }
    const std::uint8_t b = s[i];
    if (b < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    std::uint8_t lo = 0x80, hi = 0xbf;  // allowed range of the second byte
    // 0xc0 and 0xc1 could only start overlong forms, and 0xf5 and above exceed U+10FFFF, so they
    // fall to the error below.
    if (b >= 0xc2 && b <= 0xdf) {
      len = 2;
    } else if (b >= 0xe0 && b <= 0xef) {
      len = 3;
      // E0 80 80 would encode a value that fits in two bytes, so E0 needs A0 or more.
      if (b == 0xe0) lo = 0xa0;  // overlong
      if (b == 0xed) hi = 0x9f;  // surrogates
    } else if (b >= 0xf0 && b <= 0xf4) {
      len = 4;
      if (b == 0xf0) lo = 0x90;  // overlong
      if (b == 0xf4) hi = 0x8f;  // above U+10FFFF
    } else {
      return "invalid UTF-8 byte at index " + std::to_string(i);
    }
    for (std::size_t k = 1; k < len; ++k) {
      // A lead byte too near the end, such as a lone C3, is reported as incomplete.
      if (i + k >= s.size()) return "incomplete UTF-8 sequence at index " + std::to_string(i);
      const std::uint8_t c = s[i + k];
      const bool ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xbf);
      if (!ok) return "invalid UTF-8 sequence at index " + std::to_string(i);
    }
    i += len;
  }
  return std::nullopt;
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    // "a€😀" counts 1 + 1 + 2 = 4, because the F0 lead adds a second unit.
    if ((b & 0xc0) != 0x80) ++units;  // a lead byte starts one character
    if (b >= 0xf0) ++units;           // four-byte characters need a surrogate pair
  }
  return units;
}

}  // namespace vantrel::store

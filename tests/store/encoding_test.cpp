/*
 * Checks the store's text encodings: base64 round trips and rejection, UTF-8 validation, and
 * UTF-16 length counting. Error results are compared as whole strings, so the wording, the
 * offending byte and the offset are all part of what is tested. UTF-8 checks expect no value for
 * valid input and a description of only the first fault otherwise.
 */
#include "encoding.hpp"

#include <gtest/gtest.h>

#include "hex.hpp"

namespace vantrel::store {
namespace {

using testing::bytes_of;

TEST(Base64, RoundTripsEveryPaddingLength) {
  // RFC 4648 section 10 vectors.
  const std::pair<const char*, const char*> cases[] = {{"", ""},
                                                       {"f", "Zg=="},
                                                       {"fo", "Zm8="},
                                                       {"foo", "Zm9v"},
                                                       {"foob", "Zm9vYg=="},
                                                       {"fooba", "Zm9vYmE="},
                                                       {"foobar", "Zm9vYmFy"}};
  // Each vector is checked in both directions: encoding plain must give encoded, and decoding
  // encoded must give plain back.
  for (auto [plain, encoded] : cases) {
    EXPECT_EQ(base64_encode(bytes_of(plain)), encoded);
    auto decoded = base64_decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(*decoded, bytes_of(plain));
  }
  // 32 bytes are ten 3-byte groups plus 2 bytes, giving 11 four-character groups with one '=': 44
  // characters.
  const std::vector<std::uint8_t> key(32, 0xff);
  EXPECT_EQ(base64_encode(key).size(), 44u);
}

TEST(Base64, RefusesMalformedText) {
  // Length is checked before the characters: "Zm 9v" has 5 characters, so its space is reported as
  // a length fault, not a byte fault.
  const std::pair<const char*, const char*> cases[] = {
      {"Zm9", "invalid length"},
      {"Zm9v!A==", "invalid byte 0x21 at offset 4"},
      {"Zm-v", "invalid byte 0x2d at offset 2"},  // URL-safe alphabet is not accepted
      {"Zm 9v", "invalid length"},
      {"Z=9v", "invalid padding at offset 1"},
      {"Zg=a", "invalid padding at offset 2"},
      {"====", "invalid padding at offset 0"},
      {"Zh==", "invalid last symbol at offset 1"},  // non-zero unused bits
      {"Zm9=", "invalid last symbol at offset 2"},
  };
  for (auto [text, message] : cases) {
    auto decoded = base64_decode(text);
    ASSERT_FALSE(decoded) << text;
    EXPECT_EQ(decoded.error(), message) << text;
  }
}

TEST(Utf8, AcceptsValidAndDescribesTheFirstFault) {
  EXPECT_EQ(utf8_error(bytes_of("")), std::nullopt);
  EXPECT_EQ(utf8_error(bytes_of("{\"m\":\"Caf\xc3\xa9 \xe2\x82\xbf \xf0\x9f\x92\xb0\"}")), std::nullopt);
  // Indexes are byte offsets of the faulty sequence's start. In the last case, 7 ASCII bytes, a
  // 2-byte sequence and 9 more ASCII bytes put the fault at 7 + 2 + 9 = 18.
  const std::pair<std::string_view, const char*> bad[] = {
      {"ab\x80", "invalid UTF-8 byte at index 2"},
      {"\xc0\xaf", "invalid UTF-8 byte at index 0"},              // overlong '/'
      {"\xe0\x80\xaf", "invalid UTF-8 sequence at index 0"},      // overlong
      {"x\xed\xa0\x80", "invalid UTF-8 sequence at index 1"},     // surrogate
      {"\xf4\x90\x80\x80", "invalid UTF-8 sequence at index 0"},  // above U+10FFFF
      {"ok\xe2\x82", "incomplete UTF-8 sequence at index 2"},
      {"\xff", "invalid UTF-8 byte at index 0"},
      {"0123456789abcdefg\x80", "invalid UTF-8 byte at index 17"},  // after whole ASCII words
      {"0123456\xc3\xa9"
       "789abcdef\xed\xbf\xbf",
       "invalid UTF-8 sequence at index 18"},
  };
  for (auto [text, message] : bad) {
    auto fault = utf8_error(bytes_of(text));
    ASSERT_TRUE(fault) << message;
    EXPECT_EQ(*fault, message);
  }
}

TEST(Utf16Length, CountsCharactersOutsideTheBmpTwice) {
  EXPECT_EQ(utf16_length(""), 0u);
  EXPECT_EQ(utf16_length("password"), 8u);
  EXPECT_EQ(utf16_length("caf\xc3\xa9"), 4u);
  EXPECT_EQ(utf16_length("\xe2\x82\xbf"), 1u);
  // Sixteen bytes forming four 4-byte sequences count as 8 UTF-16 units.
  EXPECT_EQ(utf16_length("\xf0\x9f\x94\x91\xf0\x9f\x94\x92\xf0\x9f\x92\xb0\xf0\x9f\x8c\x95"), 8u);
}

}  // namespace
}  // namespace vantrel::store

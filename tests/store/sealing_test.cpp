/*
 * Checks AES-256-GCM sealing in both directions. seal and open_sealed are run against fixed test
 * vectors. The test then confirms that a damaged byte, nonce or key, or an input that is too
 * short, fails to open. It also checks that seal_to, which hands sealed bytes to a sink piece by
 * piece, yields exactly what seal returns in one go. Sealed bytes are the ciphertext followed by a
 * 16-byte tag, so an empty plaintext seals to 16 bytes.
 */
#include <gtest/gtest.h>

#include "hex.hpp"
#include "sealing.hpp"
#include "store.hpp"

namespace vantrel::store {
namespace {

using testing::from_hex;
using testing::to_hex;

// The hex must decode to at least 32 bytes; the fixed-extent span reads exactly the first 32.
Key key_from_hex(std::string_view hex) {
  auto bytes = from_hex(hex);
  return Key(std::span<const std::uint8_t, 32>(bytes.data(), 32));
}

struct GcmVector {
  const char* key;
  const char* nonce;
  const char* plain;
  const char* sealed;  // ciphertext || tag
};

// AES-256 test cases 13, 14 and 15 of the GCM specification (McGrew & Viega),
// without associated data.
const GcmVector kVectors[] = {
    {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000", "",
     "530f8afbc74536b9a963b4f1c4cb738b"},
    {"0000000000000000000000000000000000000000000000000000000000000000", "000000000000000000000000",
     "00000000000000000000000000000000", "cea7403d4d606b6e074ec5d3baf39d18d0d1c8a799996bf0265b98b5d48ab919"},
    {"feffe9928665731c6d6a8f9467308308feffe9928665731c6d6a8f9467308308", "cafebabefacedbaddecaf888",
     "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a72"
     "1c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de657ba637b391aafd255",
     "522dc1f099567d07f47f37a32a84427d643a8cdcbfe5c0c97598a2bd2555d1aa"
     "8cb08e48590dbb3da7b08b1056828838c5f61e6393ba7a0abcc9f662898015ad"
     "b094dac5d93471bdec1a502270e3cc6c"},
};

TEST(Sealing, MatchesGcmTestVectorsBothWays) {
  for (const auto& v : kVectors) {
    const Key key = key_from_hex(v.key);
    const auto nonce = from_hex(v.nonce);
    const Nonce n(nonce.data(), kNonceSize);
    auto sealed = seal(key, n, from_hex(v.plain));
    ASSERT_TRUE(sealed);
    // Comparing as hex prints readable bytes when a vector does not match.
    EXPECT_EQ(to_hex(*sealed), v.sealed);
    auto opened = open_sealed(key, n, from_hex(v.sealed));
    ASSERT_TRUE(opened);
    EXPECT_EQ(to_hex(*opened), v.plain);
  }
}

TEST(Sealing, AnyFlippedBitOrShortInputFailsToOpen) {
  const auto& v = kVectors[2];
  const Key key = key_from_hex(v.key);
  auto nonce = from_hex(v.nonce);
  const auto sealed = from_hex(v.sealed);
  // The step is under 8, so every one of the 80 sealed bytes is hit, ciphertext and tag alike;
  // because 7 and 8 share no factor, the flipped bit's place within a byte cycles through all
  // eight.
  for (std::size_t bit = 0; bit < sealed.size() * 8; bit += 7) {
    auto damaged = sealed;
    damaged[bit / 8] ^= static_cast<std::uint8_t>(1u << (bit % 8));
    EXPECT_FALSE(open_sealed(key, Nonce(nonce.data(), 12), damaged)) << "bit " << bit;
  }
  // One nonce bit is flipped, then flipped back so the later checks use the right nonce.
  nonce[11] ^= 1;
  EXPECT_FALSE(open_sealed(key, Nonce(nonce.data(), 12), sealed));
  nonce[11] ^= 1;
  Key other = key;
  other.mutable_bytes()[0] ^= 0x80;
  EXPECT_FALSE(open_sealed(other, Nonce(nonce.data(), 12), sealed));
  // All three lengths are shorter than the 16-byte tag, so no tag can even be read from them.
  for (std::size_t n : {0u, 1u, 15u})
    EXPECT_FALSE(open_sealed(key, Nonce(nonce.data(), 12), std::span(sealed).first(n)));
  // A cut ciphertext with the tag kept in place must fail too.
  auto cut = std::vector(sealed.begin() + 1, sealed.end());
  EXPECT_FALSE(open_sealed(key, Nonce(nonce.data(), 12), cut));
}

// A file is written as it is sealed, a piece at a time: the pieces join to
// the sealed whole at sizes around a piece's, and a sink's failure stops it.
TEST(Sealing, SealingInPiecesGivesTheSameBytes) {
  const Key key = key_from_hex(kVectors[2].key);
  const auto nonce = from_hex(kVectors[2].nonce);
  const Nonce n(nonce.data(), kNonceSize);
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, kPiece - 1, kPiece, 3 * kPiece + 5}) {
    std::vector<std::uint8_t> plain(size);
    // The bytes vary with their position, so a piece joined out of place would change the result.
    for (std::size_t i = 0; i < size; ++i) plain[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    Bytes joined;
    std::size_t pieces = 0;
    ASSERT_TRUE(seal_to(key, n, plain, [&](std::span<const std::uint8_t> piece) -> std::expected<void, std::string> {
      joined.insert(joined.end(), piece.begin(), piece.end());
      ++pieces;
      return {};
    }));
    // Joined pieces must equal the one-shot seal byte for byte, tag included, at every size:
    // empty, one byte, and just under, at and past one 256 KiB piece.
    EXPECT_EQ(joined, seal(key, n, plain).value()) << size;
    // There is at least one call per whole piece plus one: for 3 × 262144 + 5 bytes that is 4, and
    // even empty input gets its tag out in at least one call.
    EXPECT_GE(pieces, size / kPiece + 1) << size;
  }
  std::vector<std::uint8_t> plain(3 * kPiece);
  int calls = 0;
  const auto r = seal_to(key, n, plain, [&](std::span<const std::uint8_t>) -> std::expected<void, std::string> {
    ++calls;
    return std::unexpected(std::string("disk full"));
  });
  EXPECT_EQ(r.error(), "disk full");
  // The first failure stops sealing: the sink is not called again, and its message comes back
  // unchanged.
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace vantrel::store

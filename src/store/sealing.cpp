// AES-256-GCM (NIST SP 800-38D): 96-bit nonce, 128-bit tag appended, empty
// associated data.
#include "sealing.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "random.hpp"

namespace vantrel::store {
namespace {

// GCM's counter allows 2^32 - 2 blocks; refuse well before that.
constexpr std::uint64_t kMaxPlaintext = std::uint64_t{1} << 36;
constexpr std::size_t kChunk = std::size_t{1} << 30;  // EVP takes int lengths

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

}  // namespace

namespace {

// Seals `plaintext` in pieces of at most `piece` bytes: `place(n)` gives where
// the next n bytes of output go, `done(at, n)` is told they are there (the
// tag last).
template <typename Place, typename Done>
std::expected<void, std::string> seal_pieces(const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext,
                                             std::size_t piece, Place&& place, Done&& done) {
  if (plaintext.size() > kMaxPlaintext) return std::unexpected("plaintext too long to seal");
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), nonce.data()) != 1)
    return std::unexpected(openssl_error("cipher initialisation failed"));
  for (std::size_t at = 0; at < plaintext.size();) {
    const std::size_t n = std::min(piece, plaintext.size() - at);
    std::uint8_t* dst = place(n);
    int written = 0;
    if (EVP_EncryptUpdate(ctx.get(), dst, &written, plaintext.data() + at, static_cast<int>(n)) != 1)
      return std::unexpected(openssl_error("encryption failed"));
    // GCM is a stream mode: what goes in comes out
    if (auto r = done(dst, static_cast<std::size_t>(written)); !r) return r;
    at += n;
  }
  std::uint8_t* tag = place(kTagSize);
  int tail = 0;
  if (EVP_EncryptFinal_ex(ctx.get(), tag, &tail) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize), tag) != 1)
    return std::unexpected(openssl_error("encryption failed"));
  return done(tag, kTagSize);
}

}  // namespace

std::expected<void, std::string> seal_append(const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext,
                                             Bytes& out) {
  const std::size_t start = out.size();
  if (plaintext.size() <= kMaxPlaintext) out.resize(start + plaintext.size() + kTagSize);
  std::size_t at = start;
  auto r = seal_pieces(
      key, nonce, plaintext, kChunk, [&](std::size_t) { return out.data() + at; },
      [&](const std::uint8_t*, std::size_t n) -> std::expected<void, std::string> {
        at += n;
        return {};
      });
  if (!r) out.resize(start);
  return r;
}

std::expected<void, std::string> seal_to(
    const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext,
    const std::function<std::expected<void, std::string>(std::span<const std::uint8_t>)>& out) {
  // small enough to stay in the core's cache between sealing and writing
  constexpr std::size_t kPiece = std::size_t{1} << 18;
  std::vector<std::uint8_t> buffer(std::min(kPiece, std::max(plaintext.size(), kTagSize)));
  return seal_pieces(
      key, nonce, plaintext, buffer.size(), [&](std::size_t) { return buffer.data(); },
      [&](const std::uint8_t* at, std::size_t n) {
        return out({at, n});
      });
}

std::expected<Bytes, std::string> seal(const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext) {
  Bytes out;
  if (auto r = seal_append(key, nonce, plaintext, out); !r) return std::unexpected(r.error());
  return out;
}

namespace {

// Decrypts n bytes from `in` to `out` (which may be the same) and checks the
// tag that follows the ciphertext. On failure the output is wiped.
bool gcm_open(const Key& key, Nonce nonce, const std::uint8_t* in, std::size_t n, std::uint8_t* out) {
  Ctx ctx(EVP_CIPHER_CTX_new());
  if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.bytes().data(), nonce.data()) != 1)
    return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < n;) {
    const std::size_t chunk = std::min(kChunk, n - done);
    int written = 0;
    ok = EVP_DecryptUpdate(ctx.get(), out + done, &written, in + done, static_cast<int>(chunk)) == 1;
    done += static_cast<std::size_t>(written);
  }
  // OpenSSL takes the expected tag through a non-const pointer; copy it.
  std::uint8_t tag[kTagSize];
  std::copy_n(in + n, kTagSize, tag);
  int tail = 0;
  ok = ok && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) == 1 &&
       EVP_DecryptFinal_ex(ctx.get(), out + n, &tail) == 1;
  if (!ok) secure_wipe(out, n);  // unauthenticated output goes nowhere
  return ok;
}

}  // namespace

bool open_in_place(const Key& key, Nonce nonce, std::span<std::uint8_t> sealed) {
  if (sealed.size() < kTagSize) return false;
  return gcm_open(key, nonce, sealed.data(), sealed.size() - kTagSize, sealed.data());
}

std::optional<Bytes> open_sealed(const Key& key, Nonce nonce, std::span<const std::uint8_t> sealed) {
  if (sealed.size() < kTagSize) return std::nullopt;
  Bytes plain(sealed.size() - kTagSize);
  if (!gcm_open(key, nonce, sealed.data(), plain.size(), plain.data())) return std::nullopt;
  return plain;
}

}  // namespace vantrel::store

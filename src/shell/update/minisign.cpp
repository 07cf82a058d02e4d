/*
 * Parses minisign key and signature files and checks a downloaded file against them with OpenSSL.
 * Both inputs arrive as base64 of the whole file, which is decoded, split into lines, and its key
 * or signature line decoded again into fixed-size fields. verify_file then needs a matching key
 * id, an Ed25519 signature over the raw file (mapped whole) or over its BLAKE2b-512 hash, and a
 * global signature over the signature bytes plus the trusted comment.
 */
#include "minisign.hpp"

#include <openssl/evp.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ranges>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace vantrel::shell::update {

namespace {

constexpr std::string_view kUntrusted = "untrusted comment:";
// The trailing space is part of the prefix, so the stored comment starts right after it.
constexpr std::string_view kTrusted = "trusted comment: ";

// Strict base64 (RFC 4648, padded); surrounding blanks and line ends allowed.
std::optional<std::string> base64_decode(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Padding is required: text whose length is not a multiple of four fails.
  if (text.empty() || text.size() % 4 != 0) return std::nullopt;
  const std::size_t pad = text.ends_with("==") ? 2 : text.ends_with('=') ? 1 : 0;
  // Only the unpadded part is checked, so an '=' anywhere but the last two places fails.
  for (const unsigned char c : text.substr(0, text.size() - pad)) {
    if (!std::isalnum(c) && c != '+' && c != '/') return std::nullopt;
  }
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: a final group ending in '==' decodes to 3 bytes,
  // of which 2 are dropped here, leaving 1.
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

// Splits at each newline and drops a trailing carriage return; a final newline adds no empty line,
// so two newline-ended lines give two entries.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const auto nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (nl == std::string_view::npos) break;
    text.remove_prefix(nl + 1);
  }
  return out;
}

// Copies exactly N bytes; every caller passes a slice whose length was already checked to be N.
template <std::size_t N>
void copy_to(std::array<std::uint8_t, N>& out, std::string_view bytes) {
  std::memcpy(out.data(), bytes.data(), N);
}

struct PkeyFree {
  void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct MdCtxFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Any setup failure counts as a mismatch; the signature is always 64 bytes read from sig.
bool ed25519_verify(const PublicKey& key, const std::uint8_t* sig, const std::uint8_t* msg, std::size_t len) {
  std::unique_ptr<EVP_PKEY, PkeyFree> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.key.data(), key.key.size()));
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!pkey || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), sig, 64, msg, len) == 1;
}

// The whole file, mapped (Ed25519 signs the message in one piece).
class Mapped {
 public:
  // ok_ is set before mapping so an empty file counts as readable; mmap refuses a zero length, so
  // no mapping is made for it.
  explicit Mapped(int fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) return;
    size_ = static_cast<std::size_t>(st.st_size);
    ok_ = true;
    if (size_ == 0) return;
    void* p = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED)
      ok_ = false;
    else
      data_ = static_cast<const std::uint8_t*>(p);
  }
  ~Mapped() {
    if (data_) munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  bool ok() const { return ok_; }
  // Never null: an empty file gives a pointer to an empty literal with size 0.
  const std::uint8_t* data() const { return data_ ? data_ : reinterpret_cast<const std::uint8_t*>(""); }
  std::size_t size() const { return size_; }

 private:
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool ok_ = false;
};

// Reads with pread from offset 0 in 1 MiB pieces, so the descriptor's own offset is neither used
// nor moved.
std::optional<std::array<std::uint8_t, 64>> blake2b512(int fd) {
  std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_blake2b512(), nullptr) != 1) return std::nullopt;
  std::vector<char> buf(1 << 20);
  for (off_t at = 0;;) {
    const ssize_t n = pread(fd, buf.data(), buf.size(), at);
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    if (EVP_DigestUpdate(ctx.get(), buf.data(), static_cast<std::size_t>(n)) != 1) return std::nullopt;
    at += n;
  }
  std::array<std::uint8_t, 64> out{};
  unsigned int len = 0;
  if (EVP_DigestFinal_ex(ctx.get(), out.data(), &len) != 1 || len != out.size()) return std::nullopt;
  return out;
}

}  // namespace

// The id as minisign prints it: the little-endian number in upper-case hex
// without leading zeros, so a message names the key the way the tool does.
std::string key_id_text(const KeyId& id) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  // Reversed because the id is little-endian: bytes 01 00 00 00 00 00 00 00 give 0000000000000001,
  // printed as 1.
  for (const std::uint8_t byte : std::views::reverse(id)) {
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
  }
  const auto first = out.find_first_not_of('0');
  return first == std::string::npos ? "0" : out.substr(first);
}

std::expected<PublicKey, std::string> parse_public_key(std::string_view file_base64) {
  const std::string bad = "The update key is not a minisign public key";
  const auto file = base64_decode(file_base64);
  if (!file) return std::unexpected(bad);
  const auto ls = lines(*file);
  if (ls.size() < 2 || !ls[0].starts_with(kUntrusted)) return std::unexpected(bad);
  const auto raw = base64_decode(ls[1]);
  // The decoded key line is 42 bytes: the two-byte algorithm "Ed", the 8-byte id, then the 32-byte
  // key.
  if (!raw || raw->size() != 42 || !raw->starts_with("Ed")) return std::unexpected(bad);
  PublicKey key;
  copy_to(key.id, std::string_view(*raw).substr(2, 8));
  copy_to(key.key, std::string_view(*raw).substr(10, 32));
  return key;
}

std::expected<Signature, std::string> parse_signature(std::string_view file_base64) {
  const std::string bad = "The update's signature is not a minisign signature";
  const auto file = base64_decode(file_base64);
  if (!file) return std::unexpected(bad);
  const auto ls = lines(*file);
  // Four lines in order: untrusted comment, signature, trusted comment, global signature.
  if (ls.size() < 4 || !ls[0].starts_with(kUntrusted) || !ls[2].starts_with(kTrusted)) return std::unexpected(bad);
  const auto raw = base64_decode(ls[1]);
  const auto global = base64_decode(ls[3]);
  // 74 bytes: two-byte algorithm, 8-byte key id, 64-byte signature; the global signature is a bare
  // 64 bytes.
  if (!raw || raw->size() != 74 || !global || global->size() != 64) return std::unexpected(bad);
  Signature sig;
  if (raw->starts_with("ED"))
    sig.prehashed = true;
  else if (!raw->starts_with("Ed"))
    return std::unexpected(std::string("The update's signature uses an unknown algorithm"));
  copy_to(sig.key_id, std::string_view(*raw).substr(2, 8));
  copy_to(sig.signature, std::string_view(*raw).substr(10, 64));
  sig.trusted_comment = std::string(ls[2].substr(kTrusted.size()));
  copy_to(sig.global_signature, *global);
  return sig;
}

std::expected<void, std::string> verify_file(int fd, const PublicKey& key, const Signature& sig) {
  // The id is checked first, so a signature made with another key is named as such instead of
  // reported as a mismatch.
  if (sig.key_id != key.id) {
    return std::unexpected("The update is signed with key " + key_id_text(sig.key_id) + ", not with the update key " +
                           key_id_text(key.id));
  }
  bool valid = false;
  if (sig.prehashed) {
    const auto hash = blake2b512(fd);
    if (!hash) return std::unexpected(std::string("The downloaded update could not be read"));
    valid = ed25519_verify(key, sig.signature.data(), hash->data(), hash->size());
  } else {
    const Mapped file(fd);
    if (!file.ok()) return std::unexpected(std::string("The downloaded update could not be read"));
    valid = ed25519_verify(key, sig.signature.data(), file.data(), file.size());
  }
  if (!valid) return std::unexpected(std::string("The update's signature does not match the downloaded file"));
  // The global signature covers the 64 signature bytes followed by the trusted comment text.
  std::vector<std::uint8_t> global(sig.signature.begin(), sig.signature.end());
  global.insert(global.end(), sig.trusted_comment.begin(), sig.trusted_comment.end());
  if (!ed25519_verify(key, sig.global_signature.data(), global.data(), global.size())) {
    return std::unexpected(std::string("The update's trusted comment does not match its signature"));
  }
  return {};
}

}  // namespace vantrel::shell::update

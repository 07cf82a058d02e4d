// minisign signatures: the public-key and signature files, and verifying a file
// with them. Both forms are read: the legacy one ("Ed", Ed25519 over the file)
// and the prehashed one ("ED", Ed25519 over the file's BLAKE2b-512). The global
// signature binds the trusted comment to the signature. OpenSSL does the
// cryptography.
#pragma once

#include <array>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

namespace vantrel::shell::update {

using KeyId = std::array<std::uint8_t, 8>;

struct PublicKey {
  KeyId id{};
  std::array<std::uint8_t, 32> key{};
};

struct Signature {
  bool prehashed = false;
  KeyId key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};
};

// The key from the base64 text of a minisign public-key file (an untrusted
// comment line, then the key line).
std::expected<PublicKey, std::string> parse_public_key(std::string_view file_base64);

// The signature from the base64 text of a minisign signature file.
std::expected<Signature, std::string> parse_signature(std::string_view file_base64);

// A key id as minisign prints it: the 8 bytes as a little-endian number in hex.
std::string key_id_text(const KeyId& id);

// Checks the file open at `fd` (read from its start, whatever its offset)
// against the signature and the key: same key id, signature over the file (or
// its hash), global signature over signature and trusted comment.
std::expected<void, std::string> verify_file(int fd, const PublicKey& key, const Signature& sig);

}  // namespace vantrel::shell::update

/*
 * Builds and opens passphrase-protected backup images and moves them to and from disk. An image is
 * a fixed header followed by the sealed JSON text. The header holds a magic, a version byte, three
 * little-endian Argon2 costs, a salt and a nonce. A reader feeds the header's costs back into key
 * derivation. Export checks the passphrase, path and text, draws a fresh salt and nonce, builds
 * the image and writes it atomically, while import reads a size-bounded file and opens it. Key
 * derivation is passed in as a KeyDeriver, defaulting to derive_backup_key, which refuses
 * out-of-bound costs before hashing.
 */
#include "backup_file.hpp"

#include <argon2.h>

#include <algorithm>
#include <array>

#include "encoding.hpp"
#include "file_io.hpp"
#include "random.hpp"
#include "sealing.hpp"

namespace vantrel::store {
namespace {

// Least significant byte first, so 65536 is written as 00 00 01 00.
void put_u32le(std::uint8_t* out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The loop starts at the highest byte and shifts earlier bytes in below it, so 00 00 01 00 reads
// back as 65536; the caller keeps at + 4 inside the span.
std::uint32_t get_u32le(std::span<const std::uint8_t> in, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | in[at + static_cast<std::size_t>(i)];
  return v;
}

}  // namespace

// Returns the first message that applies, or nullopt when the costs may be hashed. The export
// costs give 65536 × 3 = 196608 KiB-passes, so the ceiling is 786432: 262144 KiB with 3 passes is
// accepted, and with 4 passes it is refused.
std::optional<std::string> check_backup_costs(std::uint32_t memory_kib, std::uint32_t time_cost,
                                              std::uint32_t parallelism) {
  // Memory must reach 8 KiB overall and 8 KiB per lane, so 4 lanes need at least 32 KiB; the
  // product is taken in 64 bits so it cannot wrap.
  if (memory_kib < 8 || std::uint64_t{memory_kib} < std::uint64_t{8} * parallelism) return "memory cost is too small";
  if (time_cost == 0) return "time cost is too small";
  if (parallelism == 0) return "not enough threads";
  if (parallelism >= (1u << 24)) return "too many threads";
  if (std::uint64_t{memory_kib} * time_cost > kMaxCostKibPasses || parallelism > kMaxParallelism)
    return std::string(kCostsOutOfBounds);
  return std::nullopt;
}

std::expected<Key, std::string> derive_backup_key(std::string_view passphrase, Salt salt, std::uint32_t memory_kib,
                                                  std::uint32_t time_cost, std::uint32_t parallelism) {
  // Costs read from a file header are checked here, before any memory is claimed for hashing.
  if (auto fault = check_backup_costs(memory_kib, time_cost, parallelism)) return std::unexpected(*fault);
  Key key;
  // Argon2id version 1.3 over passphrase and salt, with no secret or associated data, filling all
  // Key::kSize bytes of the key.
  const int rc =
      argon2_hash(time_cost, memory_kib, parallelism, passphrase.data(), passphrase.size(), salt.data(), salt.size(),
                  key.mutable_bytes().data(), Key::kSize, nullptr, 0, Argon2_id, ARGON2_VERSION_13);
  if (rc != ARGON2_OK) return std::unexpected(argon2_error_message(rc));
  return key;
}

std::expected<Bytes, std::string> build_backup_image(std::string_view passphrase, std::string_view json, Salt salt,
                                                     Nonce nonce, const KeyDeriver& derive) {
  // The fixed export costs are also written into the header below, so an open can derive the same
  // key from the file alone.
  auto key = derive(passphrase, salt, kExportMemoryKib, kExportTimeCost, kExportParallelism);
  if (!key) return std::unexpected(key.error());
  std::array<std::uint8_t, kBackupHeaderSize> header{};
  std::copy(kBackupMagic.begin(), kBackupMagic.end(), header.begin());
  // Layout: magic in bytes 0 to 5, version at 6, memory, passes and lanes as little-endian words
  // at 7, 11 and 15, salt from 19, nonce from 35.
  header[6] = kBackupVersion;
  put_u32le(&header[7], kExportMemoryKib);
  put_u32le(&header[11], kExportTimeCost);
  put_u32le(&header[15], kExportParallelism);
  std::copy(salt.begin(), salt.end(), header.begin() + 19);
  std::copy(nonce.begin(), nonce.end(), header.begin() + 35);

  Bytes image(header.begin(), header.end());
  // Room for the header, the text and a tag is reserved at once, so appending the sealed text need
  // not reallocate.
  image.reserve(kBackupHeaderSize + json.size() + kTagSize);
  if (auto r = seal_append(*key, nonce, text_bytes(json), image); !r) return std::unexpected(r.error());
  return image;
}

std::expected<std::string, std::string> open_backup_image(std::string&& image, std::string_view passphrase,
                                                          const KeyDeriver& derive) {
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(image.data()), image.size());
  // An image no longer than the header holds no sealed text, so it is refused as not a backup, as
  // is one without the magic.
  if (bytes.size() <= kBackupHeaderSize || !std::equal(kBackupMagic.begin(), kBackupMagic.end(), bytes.begin()))
    return std::unexpected(std::string(kNotBackup));
  // Any other version byte, lower as well as higher, gets this message.
  if (bytes[6] != kBackupVersion) return std::unexpected(std::string(kNewerBackup));
  // The costs come from the file, not the export constants, so derivation matches whatever the
  // file was sealed with.
  const std::uint32_t memory_kib = get_u32le(bytes, 7);
  const std::uint32_t time_cost = get_u32le(bytes, 11);
  const std::uint32_t parallelism = get_u32le(bytes, 15);
  const auto salt = bytes.subspan<19, kSaltSize>();
  const auto nonce = bytes.subspan<35, kNonceSize>();

  auto key = derive(passphrase, salt, memory_kib, time_cost, parallelism);
  if (!key) return std::unexpected(key.error());
  // A failed open does not tell a wrong passphrase from damaged bytes, so both get one message.
  if (!open_in_place(*key, nonce, bytes.subspan(kBackupHeaderSize)))
    return std::unexpected(std::string(kWrongPassphrase));
  // Only after a successful open: drop the header, then the trailing tag, leaving the plaintext in
  // the same string.
  image.erase(0, kBackupHeaderSize);
  image.resize(image.size() - kTagSize);
  if (auto fault = utf8_error(text_bytes(image))) return std::unexpected(*fault);
  return std::move(image);
}

std::expected<std::string, std::string> open_backup_image(std::span<const std::uint8_t> image,
                                                          std::string_view passphrase, const KeyDeriver& derive) {
  // Copies the bytes into a string so the other overload decrypts that copy and leaves the
  // caller's span untouched.
  return open_backup_image(std::string(image.begin(), image.end()), passphrase, derive);
}

std::expected<void, std::string> backup_export(const std::string& path, const std::string& passphrase,
                                               std::string_view json) {
  // Counted in UTF-16 units, so four characters outside the Basic Multilingual Plane, at two units
  // each, reach the minimum of 8.
  if (utf16_length(passphrase) < 8) return std::unexpected(std::string(kMinPassphrase));
  // A backup written over the state file would destroy the data it backs up.
  if (is_state_file(path)) return std::unexpected(std::string(kIsStateFile));
  // A backup that import would refuse is no backup.
  if (auto fault = utf8_error(text_bytes(json))) return std::unexpected(*fault);
  std::uint8_t salt[kSaltSize];
  std::uint8_t nonce[kNonceSize];
  // Salt and nonce are drawn anew for every export; a failing random source stops the export
  // before anything is written.
  if (auto r = random_bytes(salt); !r) return std::unexpected(r.error());
  if (auto r = random_bytes(nonce); !r) return std::unexpected(r.error());
  auto image = build_backup_image(passphrase, json, salt, nonce);
  if (!image) return std::unexpected(image.error());
  // A crash, a full disk or a cut power during the write leaves the previous
  // backup of that name whole: the new one replaces it only once complete.
  const std::filesystem::path target(path);
  // The temporary file sits hidden beside the target and is named after it, such as
  // .b.json.tmp-XXXXXX for b.json.
  return write_file_atomically(target, *image, "." + target.filename().string() + ".tmp-");
}

std::expected<std::string, std::string> backup_import(const std::string& path, const std::string& passphrase) {
  // The size is checked before reading, so a huge file at the chosen path gets the backup-specific
  // message.
  auto image = read_file(path, kMaxBackupFileSize, std::string(kBackupTooLarge));
  if (!image) return std::unexpected(image.error());
  return open_backup_image(std::move(*image), passphrase);
}

}  // namespace vantrel::store

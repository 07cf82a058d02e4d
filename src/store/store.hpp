// Vantrel secure store: the encrypted state file, custody of its key in the
// system credential store, and passphrase-protected backup files.
//
// Every operation answers a value or one message meant for the user; nothing
// throws past these functions. No GUI headers are pulled in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "credential_store.hpp"
#include "secret.hpp"

namespace vantrel::store {

inline constexpr std::string_view kAppId = "app.vantrelbtc.desktop";
inline constexpr std::string_view kStateFileName = "vantrel-store.enc";
inline constexpr std::string_view kKeyAccount = "store-key";

inline constexpr std::size_t kNonceSize = 12;
inline constexpr std::size_t kTagSize = 16;
inline constexpr std::size_t kSaltSize = 16;

using Bytes = std::vector<std::uint8_t>;
using Nonce = std::span<const std::uint8_t, kNonceSize>;
using Salt = std::span<const std::uint8_t, kSaltSize>;

// ---- sealing: AES-256-GCM, 12-byte nonce, 16-byte tag appended, no AAD ----

// Ciphertext with the tag appended, or the cipher's error text.
std::expected<Bytes, std::string> seal(const Key& key, Nonce nonce, std::span<const std::uint8_t> plaintext);
// Plaintext, or nullopt when the input is shorter than a tag or the tag fails.
std::optional<Bytes> open_sealed(const Key& key, Nonce nonce, std::span<const std::uint8_t> sealed);

// Makes freed large buffers stay in the process for reuse (a Document's text,
// a sealed image): called once at start by a program that saves and loads
// repeatedly. Fresh memory is faulted in page by page, which can cost more
// than encrypting it.
void reuse_freed_memory();

// ---- state file and key custody ----

// $XDG_DATA_HOME (default ~/.local/share)/app.vantrelbtc.desktop/vantrel-store.enc;
// the folder is created with its parents.
std::expected<std::filesystem::path, std::string> store_file_path();

// The store key from the process-wide cache, else from the credential store,
// else a new random key written to the credential store. The cache lock is held
// for the whole call, so two callers never both create a key.
std::expected<Key, std::string> load_or_create_key();
// The same, but a missing key is an error and none is created. While a state
// file exists no key is ever created: a new key could never open it, and the
// next save would replace the user's data for good.
std::expected<Key, std::string> load_existing_key();

inline constexpr std::string_view kKeyMissing =
    "The key that unlocks your Vantrel data is missing from the system keyring.";
// Reading more than this is refused: no real Document comes near it.
inline constexpr std::size_t kMaxStateFileSize = std::size_t{1} << 30;
inline constexpr std::string_view kStateTooLarge =
    "The Vantrel data file is over 1 GiB, far more than Vantrel ever writes; it is damaged or not "
    "Vantrel's.";

std::expected<std::optional<std::string>, std::string> store_load();  // nullopt -> no state file
// With `keep_copy`, an existing state file is first copied beside itself
// (vantrel-store.enc.damaged-<time>), and the answer is the copy's path.
std::expected<std::optional<std::string>, std::string> store_save(std::string_view json, bool keep_copy = false);
// Deletes the state file and the key. A state file that cannot be opened with
// the key (missing, locked, wrong) is not deleted but kept aside as
// vantrel-store.enc.unreadable-<time>; the answer is then its path.
std::expected<std::optional<std::string>, std::string> store_wipe();

// True when `path` names the state file (also through another name or link).
bool is_state_file(const std::filesystem::path& path);

// ---- backup files ----

std::expected<Key, std::string> derive_backup_key(std::string_view passphrase, Salt salt, std::uint32_t memory_kib,
                                                  std::uint32_t time_cost, std::uint32_t parallelism);

std::expected<void, std::string> backup_export(const std::string& path, const std::string& passphrase,
                                               std::string_view json);
std::expected<std::string, std::string> backup_import(const std::string& path, const std::string& passphrase);

}  // namespace vantrel::store

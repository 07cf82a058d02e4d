#pragma once

#include <functional>

#include "store.hpp"

namespace vantrel::store {

inline constexpr std::string_view kBackupMagic = "VNTRBK";
inline constexpr std::uint8_t kBackupVersion = 1;
inline constexpr std::size_t kBackupHeaderSize = 47;

// Costs every export writes.
inline constexpr std::uint32_t kExportMemoryKib = 65536;
inline constexpr std::uint32_t kExportTimeCost = 3;
inline constexpr std::uint32_t kExportParallelism = 1;

// Costs a header may ask for before it is refused without deriving. The work
// (memory times passes) is bounded to 4x what an export asks for, so a crafted
// file cannot hold the one command thread for minutes; lanes to 4.
inline constexpr std::uint64_t kMaxCostKibPasses = 4ull * kExportMemoryKib * kExportTimeCost;
inline constexpr std::uint32_t kMaxParallelism = 4;

// No real Document comes near this; a wrong path to a huge file is refused.
// The same bound as the state file's.
inline constexpr std::size_t kMaxBackupFileSize = kMaxStateFileSize;

inline constexpr std::string_view kMinPassphrase = "Passphrase must be at least 8 characters.";
inline constexpr std::string_view kNotBackup = "Not a Vantrel backup file.";
inline constexpr std::string_view kNewerBackup = "Backup written by a newer Vantrel \u2014 update the app.";
inline constexpr std::string_view kWrongPassphrase = "Wrong passphrase (or the file is corrupted).";
inline constexpr std::string_view kCostsOutOfBounds =
    "This backup file asks for far more memory or time than Vantrel uses; it is damaged or "
    "was not made by Vantrel.";
inline constexpr std::string_view kBackupTooLarge = "This file is too large to be a Vantrel backup.";
inline constexpr std::string_view kIsStateFile =
    "That is Vantrel's own data file, not a place for a backup; choose another name.";

// The message for costs a header may not carry, in the order they are checked:
// the library's own lower limits, then the ceilings above.
std::optional<std::string> check_backup_costs(std::uint32_t memory_kib, std::uint32_t time_cost,
                                              std::uint32_t parallelism);

using KeyDeriver =
    std::function<std::expected<Key, std::string>(std::string_view passphrase, Salt salt, std::uint32_t memory_kib,
                                                  std::uint32_t time_cost, std::uint32_t parallelism)>;

// Header || seal(json) with the export costs.
std::expected<Bytes, std::string> build_backup_image(std::string_view passphrase, std::string_view json, Salt salt,
                                                     Nonce nonce, const KeyDeriver& derive = derive_backup_key);

// The Document text of a backup file's bytes; the checks run in the order a
// user is best served by: format, version, costs, passphrase, text.
std::expected<std::string, std::string> open_backup_image(std::span<const std::uint8_t> image,
                                                          std::string_view passphrase,
                                                          const KeyDeriver& derive = derive_backup_key);
// The same, decrypting in the file's own buffer.
std::expected<std::string, std::string> open_backup_image(std::string&& image, std::string_view passphrase,
                                                          const KeyDeriver& derive = derive_backup_key);

}  // namespace vantrel::store

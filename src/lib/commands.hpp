// The program's commands on the bridge: store_load, store_save, store_patch (a
// save as changes to the stored text), store_wipe, backup_export and
// backup_import, file_read (a file chosen to import), and the snapshots'
// snapshot_list, snapshot_take and snapshot_restore.
#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "shell/shell.hpp"
#include "patch.hpp"
#include "snapshots.hpp"

namespace vantrel {

// What the commands do to files and keys; the real store by default.
struct StoreOps {
  std::function<std::expected<std::optional<std::string>, std::string>()> load;
  // Both answer a path when a file was kept: a copy made before saving over a
  // damaged file (keep_copy), or an unreadable file kept aside by a wipe.
  std::function<std::expected<std::optional<std::string>, std::string>(std::string_view json, bool keep_copy)> save;
  // A save as changes to the stored text (store::store_patch); `stored` sees the new text.
  std::function<std::expected<void, std::string>(const std::vector<store::Splice>& splices, std::string_view inserted,
                                                 std::size_t size, std::uint32_t crc,
                                                 const std::function<void(std::string_view)>& stored)>
      patch;
  std::function<std::expected<std::optional<std::string>, std::string>()> wipe;
  std::function<std::expected<void, std::string>(const std::string& path, const std::string& passphrase,
                                                 std::string_view json)>
      backup_export;
  std::function<std::expected<std::string, std::string>(const std::string& path, const std::string& passphrase)>
      backup_import;
  std::function<std::expected<std::vector<store::SnapshotInfo>, std::string>(bool count)> snapshot_list;
  std::function<std::optional<std::string>()> snapshot_problem;
  std::function<std::expected<std::optional<store::SnapshotInfo>, std::string>(store::SnapshotKind)> snapshot_take;
  // Keeps the current state as a snapshot, then answers the chosen one's text.
  std::function<std::expected<std::string, std::string>(const std::string& id)> snapshot_restore;
};

StoreOps real_store();

// Matches the names exactly (any other name is declined) and extracts
// their arguments in the order path, passphrase, json. Backup paths, and a
// file to read, must be ones `grants` holds as chosen by the user; the Document passing through
// load and save tells `grants` the user's own block-explorer endpoint.
shell::CommandHandler program_commands(StoreOps ops, std::shared_ptr<shell::Grants> grants);

// Run on the command thread once its commands are over: hands the memory they
// freed there back to the system (the free top of that thread's heap, which
// malloc_trim leaves), keeping store::reuse_freed_memory's settings for the next.
void release_command_memory();

}  // namespace vantrel

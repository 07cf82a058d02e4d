// Automatic local snapshots of the state file: a copy beside it at most once an
// hour after a save, and forced ones before a restore or a bulk edit, pruned by
// the retention rule (retention.hpp). Snapshots are state-file images under the
// same key, so they open exactly as the state file does.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::store {

enum class SnapshotKind { automatic, before_restore, before_bulk_edit };

// "auto", "restore", "bulk-edit": the names the page and the command line use.
std::string_view snapshot_kind_name(SnapshotKind kind);
// The kind a forced snapshot is asked for by name ("restore", "bulk-edit").
std::optional<SnapshotKind> forced_snapshot_kind(std::string_view reason);

inline constexpr std::string_view kSnapshotFolderName = "snapshots";
inline constexpr std::int64_t kSnapshotIntervalMs = 3600ll * 1000;
// The folder holds at most this many times the state file, and never more than
// the cap: enough for the full 24 + 7 + 4 of a Document that keeps its size.
inline constexpr std::uint64_t kSnapshotSizeFactor = 40;
inline constexpr std::uint64_t kSnapshotSizeCap = 500ull << 20;

struct SnapshotInfo {
  std::string id;  // its time as 2026-12-16T07:00:03.123Z: what a caller names it by
  std::filesystem::path path;
  std::int64_t time_ms = 0;
  std::uint64_t size = 0;
  SnapshotKind kind = SnapshotKind::automatic;
  // With counting: whether it opens with the store key, and its transactions
  // (nullopt when it does not open or holds no list of them).
  bool readable = true;
  std::optional<std::size_t> transactions;
};

// <data folder>/snapshots, made (mode 0700) when missing.
std::expected<std::filesystem::path, std::string> snapshot_folder();

// Newest first. With `count`, each one is opened to count its transactions
// (remembered per file, which never changes once written).
std::expected<std::vector<SnapshotInfo>, std::string> snapshot_list(bool count = true);

// Why the last automatic snapshot was skipped, until one is taken again.
std::optional<std::string> snapshot_problem();

// Copies the state file as a forced snapshot, whatever the newest one's age.
// nullopt when there is no state file; an error when it does not open.
std::expected<std::optional<SnapshotInfo>, std::string> snapshot_take(SnapshotKind kind);

// The snapshot whose id is `id`, or, for the command line, the one snapshot
// whose id starts with `id`.
std::expected<SnapshotInfo, std::string> find_snapshot(std::string_view id, bool allow_prefix = false);

// The Document text of the snapshot `id`.
std::expected<std::string, std::string> snapshot_read(std::string_view id);

// For a restore: opens the snapshot `id`, keeps the current state as a forced
// snapshot (so the restore can be undone), and answers the snapshot's text for
// the caller to put in place of the Document. Nothing is kept when `id` does
// not open; nothing is answered when the current state cannot be kept.
std::expected<std::string, std::string> snapshot_restore(std::string_view id);

// Number of transactions in a Document text (a store envelope or a bare
// Document), or nullopt when it holds no list of them.
std::optional<std::size_t> document_transaction_count(std::string_view text);

// Tests only: the clock snapshots are timed by (UTC milliseconds); empty for
// the system's. Forgets the remembered counts and problem too.
void set_snapshot_clock(std::function<std::int64_t()> now_ms);

// ---- used by the state file's own operations ----

// After a successful save: a snapshot of the state file's bytes (read by
// `image` only then) when the newest is older than an hour (or there is none),
// then pruning. A failure is remembered for snapshot_problem and written to
// stderr; the save itself stands.
void snapshot_after_save(const std::function<std::expected<std::string, std::string>()>& image);

// For a wipe: deletes the snapshots, or, when `keep_aside`, moves the folder
// aside with `suffix` (the state file could not be opened; neither can they).
std::expected<void, std::string> snapshots_wipe(bool keep_aside, const std::string& suffix);

}  // namespace vantrel::store

// Which snapshots to keep: of the automatic ones, the newest of each of the
// last 24 hours, 7 days and 4 weeks that have one; every forced one (before a
// restore or a bulk edit) for a week beside them; the newest always. Over the
// size limit the least valuable go first, oldest first.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace vantrel::store {

struct RetentionEntry {
  std::int64_t time_ms;  // when it was taken, UTC milliseconds
  std::uint64_t size;    // bytes on disk
  bool forced;           // taken before a restore or a bulk edit
};

struct RetentionRule {
  int hourly = 24;
  int daily = 7;
  int weekly = 4;
  std::int64_t forced_keep_ms = 7ll * 24 * 3600 * 1000;
};

// One flag per entry (same order): true to keep. Hours, days and weeks
// (Monday first) are the local ones at `utc_offset_s`. The size limit drops
// snapshots kept only as hourlies first, oldest first, then dailies, then
// weeklies, then forced ones; the newest snapshot is never dropped.
std::vector<bool> snapshots_to_keep(std::span<const RetentionEntry> entries, std::int64_t now_ms,
                                    std::uint64_t size_limit, std::int32_t utc_offset_s,
                                    const RetentionRule& rule = {});

}  // namespace vantrel::store

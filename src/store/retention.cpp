/*
 * Gives each snapshot the most valuable tier it earns. Hourly, daily and weekly buckets are filled
 * newest first, and forced snapshots count while they are younger than the rule's age. When the
 * kept sizes exceed the limit, the lowest tier goes first, oldest first within it, and the newest
 * snapshot is never dropped.
 */
#include "retention.hpp"

#include <algorithm>
#include <numeric>
#include <set>

namespace vantrel::store {
namespace {

constexpr std::int64_t kHourMs = 3600ll * 1000;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// Floor division, so that times before 1970 fall in the right bucket too.
std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The order matters: std::max picks the higher tier, and the drop order sorts ascending.
enum Tier { kNone = -1, kHourly = 0, kDaily = 1, kWeekly = 2, kForced = 3 };

}  // namespace

std::vector<bool> snapshots_to_keep(std::span<const RetentionEntry> entries, std::int64_t now_ms,
                                    std::uint64_t size_limit, std::int32_t utc_offset_s, const RetentionRule& rule) {
  const std::size_t n = entries.size();
  std::vector<std::size_t> newest_first(n);
  std::iota(newest_first.begin(), newest_first.end(), std::size_t{0});
  // The stable sort keeps the input order for equal times, so newest_first.front() is one fixed
  // newest entry.
  std::stable_sort(newest_first.begin(), newest_first.end(),
                   [&](std::size_t a, std::size_t b) { return entries[a].time_ms > entries[b].time_ms; });

  // The most valuable reason each entry is kept for; kNone when there is none.
  std::vector<int> tier(n, kNone);
  const std::int64_t offset_ms = std::int64_t{utc_offset_s} * 1000;
  // The first entry met in a bucket is its newest and takes the tier, so at 10:05 and 10:50 only
  // 10:50 counts. The walk stops after `count` distinct buckets.
  auto keep_per_bucket = [&](int count, Tier t, auto bucket_of) {
    std::set<std::int64_t> seen;
    for (std::size_t i : newest_first) {
      if (static_cast<int>(seen.size()) >= count) break;
      if (entries[i].forced) continue;  // kept for their week beside these, never instead of one
      if (seen.insert(bucket_of(entries[i].time_ms + offset_ms)).second)
        tier[i] = std::max(tier[i], static_cast<int>(t));
    }
  };
  keep_per_bucket(rule.hourly, kHourly, [](std::int64_t t) { return floor_div(t, kHourMs); });
  keep_per_bucket(rule.daily, kDaily, [](std::int64_t t) { return floor_div(t, kDayMs); });
  // Day 0 (1 January 1970) was a Thursday: three days on, weeks start on Monday.
  keep_per_bucket(rule.weekly, kWeekly, [](std::int64_t t) { return floor_div(floor_div(t, kDayMs) + 3, 7); });
  for (std::size_t i = 0; i < n; ++i)
    if (entries[i].forced && now_ms - entries[i].time_ms < rule.forced_keep_ms) tier[i] = kForced;

  std::vector<bool> keep(n);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < n; ++i) {
    keep[i] = tier[i] != kNone;
    if (keep[i]) total += entries[i].size;
  }
  // The n == 0 check also keeps newest_first.front() from being read on an empty vector.
  if (n == 0 || total <= size_limit) return keep;

  std::vector<std::size_t> droppable;
  for (std::size_t i = 0; i < n; ++i)
    if (keep[i] && i != newest_first.front()) droppable.push_back(i);
  std::stable_sort(droppable.begin(), droppable.end(), [&](std::size_t a, std::size_t b) {
    if (tier[a] != tier[b]) return tier[a] < tier[b];
    return entries[a].time_ms < entries[b].time_ms;
  });
  // If dropping every candidate still leaves the total over the limit, the newest snapshot stays
  // anyway.
  for (std::size_t i : droppable) {
    if (total <= size_limit) break;
    keep[i] = false;
    total -= entries[i].size;
  }
  return keep;
}

}  // namespace vantrel::store

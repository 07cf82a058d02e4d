/*
 * Keeps encrypted copies of the state file in a folder beside it, named by their UTC millisecond
 * and kind, so scan lists them without opening any. snapshot_after_save writes an automatic copy
 * once the newest is an interval old, and snapshot_take writes a forced one after checking that
 * the state file opens. Both go through write_snapshot, which writes atomically and then prunes by
 * the retention rule and a size limit. The test clock, the last problem and the remembered
 * transaction counts are shared state behind one mutex. Counts are filled when a file is written
 * or first counted, and dropped when pruning deletes the file or a wipe runs.
 */
#include "snapshots.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include "file_io.hpp"
#include "retention.hpp"
#include "state_file.hpp"

namespace vantrel::store {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNamePrefix = "snapshot-";
constexpr std::string_view kNameSuffix = ".enc";
// Temporary files start with a dot, so they never parse as snapshots.
constexpr std::string_view kTempPrefix = ".snapshot.tmp-";
// Age past which a leftover temporary file is removed at each prune.
constexpr std::chrono::minutes kStaleTemp{2};

// Guards clock_override, last_problem and counted.
std::mutex state_mutex;
// When set (by set_snapshot_clock), now_ms answers this instead of the system clock.
std::function<std::int64_t()> clock_override;
// The error of the last failed snapshot write, cleared by the next success or a wipe.
std::optional<std::string> last_problem;
// Transaction counts by file name: a snapshot file never changes once written.
std::map<std::string, std::optional<std::size_t>> counted;

// The override is called with state_mutex held, so it must not call anything here that takes that
// lock.
std::int64_t now_ms() {
  {
    std::lock_guard lock(state_mutex);
    if (clock_override) return clock_override();
  }
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Local offset from UTC in seconds at `ms`, truncated to whole seconds (3600 for UTC+1), handed to
// snapshots_to_keep.
std::int32_t utc_offset_at(std::int64_t ms) {
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  ::localtime_r(&t, &local);
  return static_cast<std::int32_t>(local.tm_gmtoff);
}

// The part of a file name after its time; empty for automatic ones.
std::string_view kind_suffix(SnapshotKind kind) {
  switch (kind) {
    case SnapshotKind::before_restore:
      return "-restore";
    case SnapshotKind::before_bulk_edit:
      return "-bulk-edit";
    case SnapshotKind::automatic:
      break;
  }
  return "";
}

// 2026-12-16T07:00:03.123Z
std::string time_id(std::int64_t ms) {
  // Whole seconds go through gmtime_r and the milliseconds come from ms % 1000: 1000123 ms gives
  // 1970-01-01T00:16:40.123Z.
  const std::time_t t = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  ::gmtime_r(&t, &utc);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(ms % 1000));
  return buf;
}

// snapshot-20261216T070003.123Z[-restore|-bulk-edit].enc
std::string file_name(std::int64_t ms, SnapshotKind kind) {
  // Dropping '-' and ':' gives the 20-character 20261216T070003.123Z form that parse_name expects.
  std::string id = time_id(ms);
  std::string compact;
  for (char c : id)
    if (c != '-' && c != ':') compact.push_back(c);
  return std::string(kNamePrefix) + compact + std::string(kind_suffix(kind)) + std::string(kNameSuffix);
}

std::optional<std::pair<std::int64_t, SnapshotKind>> parse_name(std::string_view name) {
  if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return std::nullopt;
  name.remove_prefix(kNamePrefix.size());
  name.remove_suffix(kNameSuffix.size());
  // YYYYMMDDTHHMMSS.mmmZ is 20 characters
  if (name.size() < 20) return std::nullopt;
  // Anything after the stamp must be exactly one of the kind suffixes.
  const std::string_view stamp = name.substr(0, 20), rest = name.substr(20);
  SnapshotKind kind;
  if (rest.empty())
    kind = SnapshotKind::automatic;
  else if (rest == kind_suffix(SnapshotKind::before_restore))
    kind = SnapshotKind::before_restore;
  else if (rest == kind_suffix(SnapshotKind::before_bulk_edit))
    kind = SnapshotKind::before_bulk_edit;
  else
    return std::nullopt;
  int f[7];
  // Year at 0-3, month 4, day 6, hour 9, minute 11, second 13, milliseconds 16-18; 'T', '.' and
  // 'Z' sit at 8, 15 and 19.
  const int widths[7] = {4, 2, 2, 2, 2, 2, 3};
  const std::size_t starts[7] = {0, 4, 6, 9, 11, 13, 16};
  if (stamp[8] != 'T' || stamp[15] != '.' || stamp[19] != 'Z') return std::nullopt;
  for (int i = 0; i < 7; ++i) {
    f[i] = 0;
    for (int k = 0; k < widths[i]; ++k) {
      const char c = stamp[starts[i] + static_cast<std::size_t>(k)];
      if (c < '0' || c > '9') return std::nullopt;
      f[i] = f[i] * 10 + (c - '0');
    }
  }
  std::tm utc{};
  utc.tm_year = f[0] - 1900;
  utc.tm_mon = f[1] - 1;
  utc.tm_mday = f[2];
  utc.tm_hour = f[3];
  utc.tm_min = f[4];
  utc.tm_sec = f[5];
  // timegm folds out-of-range fields into the next unit (month 13 becomes January of the next
  // year), which the round trip below catches.
  const std::time_t t = ::timegm(&utc);
  const std::int64_t ms = std::int64_t{t} * 1000 + f[6];
  // A name that is not its own canonical form (a 13th month, say) is not ours.
  if (file_name(ms, kind) !=
      std::string(kNamePrefix) + std::string(stamp) + std::string(rest) + std::string(kNameSuffix))
    return std::nullopt;
  // Reached only when rebuilding the name from ms and kind gives back the same name.
  return std::pair{ms, kind};
}

// The snapshots in `folder`, newest first, without opening them.
std::vector<SnapshotInfo> scan(const fs::path& folder) {
  std::vector<SnapshotInfo> out;
  std::error_code ec;
  // With ec, a missing or unreadable folder yields no entries rather than throwing, so the list is
  // just empty.
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    auto parsed = parse_name(name);
    // The name is checked first, so only matching names are stat'ed; one whose size cannot be read
    // is skipped below.
    if (!parsed || !entry.is_regular_file(ec)) continue;
    SnapshotInfo info;
    info.id = time_id(parsed->first);
    info.path = entry.path();
    info.time_ms = parsed->first;
    info.kind = parsed->second;
    info.size = entry.file_size(ec);
    if (ec) continue;
    out.push_back(std::move(info));
  }
  // Newest first; write_snapshot keeps times unique, so ties do not arise among its own files.
  std::sort(out.begin(), out.end(), [](const SnapshotInfo& a, const SnapshotInfo& b) { return a.time_ms > b.time_ms; });
  return out;
}

// Only the path; snapshot_folder is the one that creates it.
std::expected<fs::path, std::string> folder_beside_state() {
  auto state = store_file_path();
  if (!state) return std::unexpected(state.error());
  return state->parent_path() / kSnapshotFolderName;
}

// 40 times the state size, capped at 500 MiB: a 1 MiB state allows 40 MiB, a 20 MiB one 500 MiB
// rather than 800.
std::uint64_t size_limit(std::uint64_t state_size) {
  return std::min(kSnapshotSizeFactor * state_size, kSnapshotSizeCap);
}

void prune(const fs::path& folder, std::int64_t now, std::uint64_t state_size) {
  remove_stale_files(folder, std::string(kTempPrefix), kStaleTemp);
  const auto all = scan(folder);
  std::vector<RetentionEntry> entries;
  entries.reserve(all.size());
  // The third field marks forced snapshots; keep is indexed like all.
  for (const auto& s : all) entries.push_back({s.time_ms, s.size, s.kind != SnapshotKind::automatic});
  const auto keep = snapshots_to_keep(entries, now, size_limit(state_size), utc_offset_at(now));
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (keep[i]) continue;
    ::unlink(all[i].path.c_str());
    std::lock_guard lock(state_mutex);
    // A deleted file's remembered count is dropped with it.
    counted.erase(all[i].path.filename().string());
  }
}

// Writes `image` as a new snapshot of `kind` taken at `now`, then prunes.
std::expected<SnapshotInfo, std::string> write_snapshot(std::span<const std::uint8_t> image, SnapshotKind kind,
                                                        std::int64_t now,
                                                        std::optional<std::size_t> transactions = std::nullopt) {
  auto folder = snapshot_folder();
  if (!folder) return std::unexpected(folder.error());
  // Names are unique to the millisecond; a second one within it moves on.
  std::int64_t at = now;
  // Times already taken, so the new name is unique: two snapshots at .123 become .123 and .124.
  const auto existing = scan(*folder);
  while (std::any_of(existing.begin(), existing.end(), [&](const SnapshotInfo& s) { return s.time_ms == at; })) ++at;
  const fs::path path = *folder / file_name(at, kind);
  // The dot-prefixed temporary name never parses as a snapshot, so a half-written one is never
  // listed.
  if (auto r = write_file_atomically(path, image, std::string(kTempPrefix)); !r) return std::unexpected(r.error());
  // Only snapshot_take passes a count; automatic ones are counted later by snapshot_list.
  if (transactions) {
    std::lock_guard lock(state_mutex);
    counted[path.filename().string()] = transactions;
  }
  // Pruning runs with the original `now` and a limit derived from this image's size.
  prune(*folder, now, image.size());
  SnapshotInfo info;
  info.id = time_id(at);
  info.path = path;
  info.time_ms = at;
  info.size = image.size();
  info.kind = kind;
  info.transactions = transactions;
  return info;
}

// Reads at most kMaxStateFileSize bytes and decrypts them; by default the stored key is loaded on
// each call.
std::expected<std::string, std::string> open_snapshot(const SnapshotInfo& s, const KeySource& key = load_existing_key) {
  auto image = read_file(s.path, kMaxStateFileSize, std::string(kStateTooLarge));
  if (!image) return std::unexpected(image.error());
  return open_state_image(std::move(*image), key);
}

// Counts the elements of the transactions list (data.transactions in a store
// envelope, or transactions in a bare Document) and stops reading there.
class TransactionCounter final : public nlohmann::json_sax<nlohmann::json> {
 public:
  // Stays nullopt unless the list's closing bracket is reached, so no list or a parse error before
  // its end gives nullopt.
  std::optional<std::size_t> result;

  // Each scalar counts as one element only when it sits directly in the target array.
  bool null() override { return element(); }
  bool boolean(bool) override { return element(); }
  bool number_integer(number_integer_t) override { return element(); }
  bool number_unsigned(number_unsigned_t) override { return element(); }
  bool number_float(number_float_t, const string_t&) override { return element(); }
  bool string(string_t&) override { return element(); }
  bool binary(binary_t&) override { return element(); }
  // The object counts as one element of its parent before its own frame is pushed, so its contents
  // are one level deeper and not counted.
  bool start_object(std::size_t) override {
    element();
    frames_.push_back({true, {}});
    return true;
  }
  // The current object's key is what is_transactions_path reads when the following value is an
  // array.
  bool key(string_t& k) override {
    frames_.back().key = k;
    return true;
  }
  bool end_object() override {
    frames_.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    element();
    // target_ is the depth the list's elements will sit at. For {"transactions":[1,2]} it becomes
    // 2, each number sees two frames, and the count is 2. Only the first matching array is taken.
    if (!target_ && is_transactions_path()) target_ = frames_.size() + 1;
    frames_.push_back({false, {}});
    return true;
  }
  bool end_array() override {
    if (target_ && frames_.size() == *target_) {
      result = count_;
      // Returning false stops sax_parse, so the frames are not popped.
      return false;  // found: the rest need not be read
    }
    frames_.pop_back();
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  struct Frame {
    bool object;
    std::string key;
  };
  bool element() {
    if (target_ && frames_.size() == *target_) ++count_;
    return true;
  }
  // A top-level "transactions" array, or "transactions" inside a top-level "data" object.
  bool is_transactions_path() const {
    if (frames_.size() == 1) return frames_[0].object && frames_[0].key == "transactions";
    return frames_.size() == 2 && frames_[0].object && frames_[0].key == "data" && frames_[1].object &&
           frames_[1].key == "transactions";
  }
  // One frame for each open container, holding whether it is an object and its last key.
  std::vector<Frame> frames_;
  std::optional<std::size_t> target_;
  std::size_t count_ = 0;
};

}  // namespace

// The outward names: no leading dash as in the file suffixes, and "auto" for automatic ones.
std::string_view snapshot_kind_name(SnapshotKind kind) {
  switch (kind) {
    case SnapshotKind::before_restore:
      return "restore";
    case SnapshotKind::before_bulk_edit:
      return "bulk-edit";
    case SnapshotKind::automatic:
      break;
  }
  return "auto";
}

// "auto" and any other text give nullopt, so an automatic snapshot cannot be asked for by name.
std::optional<SnapshotKind> forced_snapshot_kind(std::string_view reason) {
  if (reason == "restore") return SnapshotKind::before_restore;
  if (reason == "bulk-edit") return SnapshotKind::before_bulk_edit;
  return std::nullopt;
}

std::optional<std::size_t> document_transaction_count(std::string_view text) {
  TransactionCounter counter;
  nlohmann::json::sax_parse(text, &counter);
  return counter.result;
}

// Clearing the counts and the problem keeps one test from seeing another's.
void set_snapshot_clock(std::function<std::int64_t()> clock) {
  std::lock_guard lock(state_mutex);
  clock_override = std::move(clock);
  last_problem.reset();
  counted.clear();
}

std::expected<fs::path, std::string> snapshot_folder() {
  auto folder = folder_beside_state();
  if (!folder) return std::unexpected(folder.error());
  // EEXIST is accepted here; the stat below then proves it is a directory, and a plain file in its
  // place gives ENOTDIR.
  if (::mkdir(folder->c_str(), 0700) != 0 && errno != EEXIST)
    return std::unexpected(os_error("cannot create", *folder, errno));
  struct stat st {};
  if (::stat(folder->c_str(), &st) != 0) return std::unexpected(os_error("cannot read", *folder, errno));
  if (!S_ISDIR(st.st_mode)) return std::unexpected(os_error("cannot create", *folder, ENOTDIR));
  // The copies are the user's alone, like the state file.
  if ((st.st_mode & 07777) != 0700) ::chmod(folder->c_str(), 0700);
  return *folder;
}

std::expected<std::vector<SnapshotInfo>, std::string> snapshot_list(bool count) {
  auto folder = folder_beside_state();
  if (!folder) return std::unexpected(folder.error());
  auto all = scan(*folder);
  // Without counting, or with no snapshots, no key is loaded.
  if (!count || all.empty()) return all;
  // Without the key none of them opens: that is the answer, not each file.
  auto key = load_existing_key();
  if (!key) return std::unexpected(key.error());
  // The key is loaded once and handed to every open through same_key.
  const KeySource same_key = [&key]() -> std::expected<Key, std::string> { return *key; };
  for (auto& s : all) {
    const std::string name = s.path.filename().string();
    {
      std::lock_guard lock(state_mutex);
      if (auto it = counted.find(name); it != counted.end()) {
        s.transactions = it->second;
        continue;
      }
    }
    // Opened outside the lock. A file that fails is marked unreadable and not remembered, so the
    // next listing tries it again.
    auto text = open_snapshot(s, same_key);
    if (!text) {
      s.readable = false;
      continue;
    }
    s.transactions = document_transaction_count(*text);
    std::lock_guard lock(state_mutex);
    counted[name] = s.transactions;
  }
  return all;
}

std::optional<std::string> snapshot_problem() {
  std::lock_guard lock(state_mutex);
  return last_problem;
}

void snapshot_after_save(const std::function<std::expected<std::string, std::string>()>& image) {
  // The clock is read before scanning, so the interval check and the file's time agree.
  const std::int64_t now = now_ms();
  auto folder = folder_beside_state();
  std::expected<SnapshotInfo, std::string> r = std::unexpected(std::string());
  if (!folder) {
    r = std::unexpected(folder.error());
  } else {
    const auto all = scan(*folder);
    // One taken in the future (a clock set back) does not hold the next ones off.
    const auto newest = std::find_if(all.begin(), all.end(), [&](const SnapshotInfo& s) { return s.time_ms <= now; });
    // A snapshot not yet due returns before image() runs, and last_problem keeps whatever it held.
    if (newest != all.end() && now - newest->time_ms < kSnapshotIntervalMs) return;
    auto bytes = image();
    if (bytes) {
      r = write_snapshot({reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()}, SnapshotKind::automatic,
                         now);
    } else {
      r = std::unexpected(bytes.error());
    }
  }
  std::lock_guard lock(state_mutex);
  if (r) {
    last_problem.reset();
  } else {
    last_problem = r.error();
    std::fprintf(stderr, "vantrel: snapshot skipped: %s\n", r.error().c_str());
  }
}

// No state file means no snapshot and no error.
std::expected<std::optional<SnapshotInfo>, std::string> snapshot_take(SnapshotKind kind) {
  auto state = store_file_path();
  if (!state) return std::unexpected(state.error());
  struct stat st {};
  if (::stat(state->c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<SnapshotInfo>{};
    return std::unexpected(os_error("cannot read", *state, errno));
  }
  auto image = read_file(*state, kMaxStateFileSize, std::string(kStateTooLarge));
  if (!image) return std::unexpected(image.error());
  // A copy that would not open is no way back: it is refused, not kept.
  auto text = open_state_image(std::string(*image), load_existing_key);
  if (!text) return std::unexpected(text.error());
  const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(image->data()), image->size());
  // A forced snapshot skips the interval check.
  auto info = write_snapshot(bytes, kind, now_ms(), document_transaction_count(*text));
  if (!info) {
    // also shown where the snapshots are, for a caller that goes on without it
    std::lock_guard lock(state_mutex);
    last_problem = info.error();
    return std::unexpected(info.error());
  }
  {
    std::lock_guard lock(state_mutex);
    last_problem.reset();
  }
  return std::optional<SnapshotInfo>(std::move(*info));
}

// Lists without counting. An exact id wins at once even when it is also a prefix of others, and an
// empty id matches nothing by prefix.
std::expected<SnapshotInfo, std::string> find_snapshot(std::string_view id, bool allow_prefix) {
  auto all = snapshot_list(false);
  if (!all) return std::unexpected(all.error());
  std::vector<SnapshotInfo> found;
  for (auto& s : *all) {
    if (s.id == id) return s;
    if (allow_prefix && !id.empty() && s.id.starts_with(id)) found.push_back(s);
  }
  if (found.size() == 1) return found.front();
  if (found.empty()) return std::unexpected("There is no snapshot " + std::string(id) + ".");
  return std::unexpected(std::string(id) + " names " + std::to_string(found.size()) +
                         " snapshots; give more of the time.");
}

std::expected<std::string, std::string> snapshot_read(std::string_view id) {
  auto s = find_snapshot(id);
  if (!s) return std::unexpected(s.error());
  return open_snapshot(*s);
}

std::expected<std::string, std::string> snapshot_restore(std::string_view id) {
  // The target is read first, so no forced snapshot is made when it will not open. Its text is
  // already in memory, so pruning during snapshot_take cannot take it away.
  auto text = snapshot_read(id);
  if (!text) return std::unexpected(text.error());
  // With no state file this succeeds with nothing kept, and the restore goes on.
  auto kept = snapshot_take(SnapshotKind::before_restore);
  if (!kept)
    return std::unexpected("Your current data could not be kept as a snapshot first, so nothing was restored: " +
                           kept.error());
  return text;
}

std::expected<void, std::string> snapshots_wipe(bool keep_aside, const std::string& suffix) {
  auto folder = folder_beside_state();
  if (!folder) return std::unexpected(folder.error());
  std::error_code ec;
  // A missing folder returns early and leaves the counts and the problem as they were.
  if (!fs::exists(*folder, ec)) return {};
  if (keep_aside) {
    auto r = move_aside(*folder, suffix);
    if (!r) return std::unexpected(r.error());
  } else {
    fs::remove_all(*folder, ec);
    if (ec) return std::unexpected("cannot delete " + folder->string() + ": " + ec.message());
  }
  std::lock_guard lock(state_mutex);
  counted.clear();
  last_problem.reset();
  return {};
}

}  // namespace vantrel::store

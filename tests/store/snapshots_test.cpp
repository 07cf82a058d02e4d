// Snapshots of the state file: the retention rule over a simulated clock, and
// snapshots as real encrypted files beside a real state file.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>

#include "fake_credentials.hpp"
#include "retention.hpp"
#include "small_tmpfs.hpp"
#include "snapshots.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

// Times are in milliseconds, the unit of time_ms and of the snapshot clock.
constexpr std::int64_t kMinute = 60ll * 1000, kHour = 60 * kMinute, kDay = 24 * kHour;

// UTC milliseconds of a calendar time.
std::int64_t at(int y, int mo, int d, int h, int mi = 0) {
  // timegm reads the fields as UTC, so results do not depend on the machine's time zone; seconds
  // times 1000 gives milliseconds.
  std::tm t{};
  t.tm_year = y - 1900;
  t.tm_mon = mo - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = mi;
  return std::int64_t{::timegm(&t)} * 1000;
}

// Turns the keep mask from snapshots_to_keep into the indices kept, which print readably when a
// case fails.
std::vector<std::size_t> kept_indices(const std::vector<bool>& keep) {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < keep.size(); ++i)
    if (keep[i]) out.push_back(i);
  return out;
}

// All bits set, the largest uint64: a size limit that no total can pass.
constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

// ---- the rule alone ----

TEST(Retention, AMonthOfHourlySnapshotsLeaves24Hours7Days4Weeks) {
  // Every hour on the hour from Mon 16 Nov 13:00 to Wed 16 Dec 12:00 (UTC).
  const std::int64_t first = at(2026, 11, 16, 13), last = at(2026, 12, 16, 12);
  std::vector<RetentionEntry> entries;
  // Entries are {time_ms, size, forced}: one per hour for thirty days, about 721 entries, none
  // forced.
  for (std::int64_t t = first; t <= last; t += kHour) entries.push_back({t, 100, false});
  // "Now" is half an hour after the last snapshot, and no rule is passed, so the default applies.
  const auto keep = snapshots_to_keep(entries, last + 30 * kMinute, kNoLimit, 0);

  std::vector<std::int64_t> kept;
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (keep[i]) kept.push_back(entries[i].time_ms);
  std::vector<std::int64_t> expected;
  // the newest of each of the last 7 days before the 24 hours: 10 to 14 Dec, 23:00
  // and of the weeks starting Mon 23 Nov and Mon 30 Nov (the later two weeks' are kept already)
  for (int d : {29}) expected.push_back(at(2026, 11, d, 23));
  // In time order: the newer of those Sundays, then 23:00 of each of the five days before the day
  // in which the 24 hours begin.
  for (int d : {6, 10, 11, 12, 13, 14}) expected.push_back(at(2026, 12, d, 23));
  // From last - 23 hours to last inclusive: the 24 hourlies, each the only snapshot in its hour.
  for (std::int64_t t = last - 23 * kHour; t <= last; t += kHour) expected.push_back(t);  // 24 hours
  EXPECT_EQ(kept, expected);
  // That is 24 hourlies, 5 dailies and 2 weeklies; the other two of the seven days and two of the
  // four weeks fall on snapshots that are already kept.
  EXPECT_EQ(kept.size(), 24u + 5u + 2u);
}

// offset_s is the user's offset from UTC in seconds, positive to the east as in the UTC+5 row;
// keep lists the indices of the entries kept.
struct Case {
  const char* name;
  std::vector<RetentionEntry> entries;
  std::int64_t now;
  std::uint64_t limit;
  std::int32_t offset_s;
  RetentionRule rule;
  std::vector<std::size_t> keep;
};

TEST(Retention, TableOfCases) {
  // Noon UTC on a Wednesday, so the current hour, day and week each have a clear start before now.
  const std::int64_t now = at(2026, 12, 16, 12);  // a Wednesday
  const RetentionRule days_only{.hourly = 0, .daily = 2, .weekly = 0};
  const RetentionRule hours_only{.hourly = 3, .daily = 0, .weekly = 0};
  // In the size-limit row, five 10-byte snapshots make 50 bytes against a limit of 30. The two
  // oldest hourlies, 08:00 and 09:00, go and leave 30 bytes, while yesterday's last stays as a
  // daily. In the "after the week" row, the forced one shares its day with a newer snapshot, so
  // once its week is over nothing keeps it.
  const Case cases[] = {
      {"nothing to keep", {}, now, kNoLimit, 0, {}, {}},
      {"one snapshot is kept however old", {{now - 400 * kDay, 10, false}}, now, kNoLimit, 0, {}, {0}},
      {"several in one hour: the newest of the hour stands for it",
       {{now - 50 * kMinute, 10, false}, {now - 40 * kMinute, 10, false}, {now - 2 * kHour, 10, false}},
       now,
       kNoLimit,
       0,
       hours_only,
       {1, 2}},
      {"a forced snapshot stays for a week although newer ones fill every bucket",
       {{now - 6 * kDay - 23 * kHour, 10, true},
        {now - 6 * kDay - 22 * kHour, 10, false},
        {now - 3 * kHour, 10, false},
        {now - kHour, 10, false}},
       now,
       kNoLimit,
       0,
       {.hourly = 1, .daily = 1, .weekly = 0},
       {0, 3}},
      {"after the week it goes",
       {{now - 7 * kDay - kHour, 10, true}, {now - 7 * kDay, 10, false}, {now - kHour, 10, false}},
       now,
       kNoLimit,
       0,
       days_only,
       {1, 2}},
      {"a forced snapshot never takes an automatic one's place in its hour",
       {{now - 50 * kMinute, 10, false}, {now - 40 * kMinute, 10, true}},
       now,
       kNoLimit,
       0,
       hours_only,
       {0, 1}},
      {"days are the user's local days",
       // 18:00 and 20:00 UTC on one day; at UTC+5 the second is already the next day
       {{at(2026, 12, 15, 18), 10, false}, {at(2026, 12, 15, 20), 10, false}},
       now,
       kNoLimit,
       5 * 3600,
       {.hourly = 0, .daily = 7, .weekly = 0},
       {0, 1}},
      {"weeks start on Monday",
       // Sun 13 Dec and Mon 14 Dec are in two weeks; Mon and Tue in one
       {{at(2026, 12, 13, 9), 10, false}, {at(2026, 12, 14, 9), 10, false}, {at(2026, 12, 15, 9), 10, false}},
       now,
       kNoLimit,
       0,
       {.hourly = 0, .daily = 0, .weekly = 4},
       {0, 2}},
      {"over the size limit the oldest hourlies go first, dailies stay",
       // 0: yesterday's last (a daily), 1-4 today's hourlies
       {{at(2026, 12, 15, 23), 10, false},
        {at(2026, 12, 16, 8), 10, false},
        {at(2026, 12, 16, 9), 10, false},
        {at(2026, 12, 16, 10), 10, false},
        {at(2026, 12, 16, 11), 10, false}},
       now,
       30,
       0,
       {.hourly = 24, .daily = 7, .weekly = 0},
       {0, 3, 4}},
      {"a forced snapshot goes only after every other",
       {{now - 3 * kDay, 10, true}, {now - 2 * kDay, 10, false}, {now - kDay, 10, false}, {now - kHour, 10, false}},
       now,
       20,
       0,
       {},
       {0, 3}},
      {"the newest is kept even when it alone is over the limit",
       {{now - 2 * kHour, 10, false}, {now - kHour, 1000, false}},
       now,
       50,
       0,
       {},
       {1}},
      {"a snapshot from a clock set back counts like the others",
       {{now + 3 * kDay, 10, false}, {now - kHour, 10, false}},
       now,
       kNoLimit,
       0,
       hours_only,
       {0, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kept_indices(snapshots_to_keep(c.entries, c.now, c.limit, c.offset_s, c.rule)), c.keep) << c.name;
  }
}

TEST(Retention, TransactionCountReadsOnlyTheTransactionsList) {
  // Counts only the transactions array at the top level or directly under data. A key of that name
  // deeper down, as inside goals, is not read, and neither is text inside a string, even with
  // escaped quotes. Each element counts, whatever its type. A value that is not an array, a
  // cut-off document or empty text gives nullopt.
  const std::pair<const char*, std::optional<std::size_t>> cases[] = {
      {R"({"format":"vantrel-store","version":2,"data":{"transactions":[{"id":"a"},{"id":"b"}],"goals":[1]}})", 2},
      {R"({"transactions":[{"note":"\"transactions\":[1,2,3]"},[],3,null]})", 4},
      {R"({"data":{"transactions":[]}})", 0},
      {R"({"data":{"goals":[{"transactions":[1,2]}]}})", std::nullopt},
      {R"({"data":{"transactions":{}}})", std::nullopt},
      {R"({"data":{"transactions":[1,2)", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, n] : cases) EXPECT_EQ(document_transaction_count(text), n) << text;
}

// ---- snapshots as files ----

class Snapshots : public ::testing::Test {
 protected:
  // The snapshot clock reads the fixture's clock member through this, so a test moves time just by
  // changing clock.
  void SetUp() override {
    creds = std::make_shared<testing::FakeCredentials>();
    set_credential_store(creds);
    set_snapshot_clock([this] { return clock; });
  }
  // Clears both hooks so that later tests do not see this fixture's fake key or frozen clock.
  void TearDown() override {
    set_snapshot_clock(nullptr);
    set_credential_store(nullptr);
  }
  // The tag goes in unescaped, so it must hold no quote or backslash; the ids "0" to "n-1" give
  // the transaction count that snapshots report.
  static std::string doc(int transactions, const std::string& tag = "") {
    std::string t = R"({"format":"vantrel-store","version":2,"data":{"tag":")" + tag + R"(","transactions":[)";
    for (int i = 0; i < transactions; ++i) t += (i ? "," : "") + std::string(R"({"id":")") + std::to_string(i) + "\"}";
    return t + "]}}";
  }
  // A listing failure fails the test but still returns an empty list, so the caller's size checks
  // report as well.
  std::vector<SnapshotInfo> list() {
    auto l = snapshot_list();
    EXPECT_TRUE(l) << l.error();
    return l ? *l : std::vector<SnapshotInfo>{};
  }
  std::filesystem::path folder() const { return home.folder() / "snapshots"; }
  // Folds an error into the optional as text, so one EXPECT_EQ compares data, null and failure
  // alike.
  static std::optional<std::string> loaded() {
    auto l = store_load();
    return l ? *l : std::optional<std::string>("load failed: " + l.error());
  }

  testing::TempDataHome home;
  std::shared_ptr<testing::FakeCredentials> creds;
  // Starts at 08:00 UTC; each test moves it by hand.
  std::int64_t clock = at(2026, 12, 16, 8);
};

TEST_F(Snapshots, AtMostOneAnHourAfterSavesOpenedWithTheStoreKey) {
  ASSERT_TRUE(store_save(doc(3, "first")));
  // 59 minutes on is still within the hour of the first snapshot, so this save makes none.
  clock += 59 * kMinute;
  ASSERT_TRUE(store_save(doc(4, "within the hour")));
  auto l = list();
  ASSERT_EQ(l.size(), 1u);
  // The id is the snapshot's UTC time to the millisecond.
  EXPECT_EQ(l[0].id, "2026-12-16T08:00:00.000Z");
  EXPECT_EQ(l[0].kind, SnapshotKind::automatic);
  EXPECT_EQ(l[0].transactions, 3u);
  // The 12-byte nonce, the sealed text at its own length, and the 16-byte tag.
  EXPECT_EQ(l[0].size, 12 + doc(3, "first").size() + 16);
  EXPECT_EQ(snapshot_read(l[0].id), doc(3, "first"));

  // Two more minutes make 61 since the first snapshot, so this save takes a second one.
  clock += 2 * kMinute;
  ASSERT_TRUE(store_save(doc(5, "an hour on")));
  l = list();
  ASSERT_EQ(l.size(), 2u);
  // The list is newest first.
  EXPECT_EQ(l[0].transactions, 5u);
  EXPECT_EQ(snapshot_read(l[0].id), doc(5, "an hour on"));

  struct stat st {};
  ASSERT_EQ(::stat(folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(::stat(l[0].path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Only the store key opens them: with another, none does.
  creds->secret = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  set_credential_store(creds);
  set_snapshot_clock([this] { return clock; });  // and forget the counts
  auto other = snapshot_list();
  ASSERT_TRUE(other);
  // Index 1 is the older snapshot: it is still listed, but it does not open under the other key.
  EXPECT_FALSE((*other)[1].readable);
}

TEST_F(Snapshots, AMonthOfHourlySavesIsPrunedByTheRule) {
  // Saves every hour for 30 days: the folder never holds more than the rule keeps.
  for (int h = 0; h < 30 * 24; ++h) {
    ASSERT_TRUE(store_save(doc(1, std::to_string(h))));
    clock += kHour;
  }
  const auto l = list();
  // At least the 24 hourlies and some dailies, at most 24 + 7 + 4 = 35 when no bucket shares a
  // snapshot.
  EXPECT_GE(l.size(), 24u + 3u);
  EXPECT_LE(l.size(), 24u + 7u + 4u);
  // The loop moved clock an hour past the last save, so the newest snapshot is at clock - kHour.
  EXPECT_EQ(l.front().time_ms, clock - kHour);
  EXPECT_GT(l.front().time_ms - l.back().time_ms, 14 * kDay);  // weeklies reach back
}

TEST_F(Snapshots, RestoreKeepsTheCurrentStateFirstAndCanBeUndone) {
  ASSERT_TRUE(store_save(doc(3, "yesterday")));
  const std::string yesterday = list().front().id;
  // Two hours on, so this save takes its own automatic snapshot.
  clock += 2 * kHour;
  ASSERT_TRUE(store_save(doc(9, "after a mistaken bulk edit")));

  auto text = snapshot_restore(yesterday);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, doc(3, "yesterday"));
  ASSERT_TRUE(store_save(*text));  // the page saves it in place of its Document
  EXPECT_EQ(loaded(), std::optional<std::string>(doc(3, "yesterday")));

  auto l = list();
  // Two automatic snapshots and the before_restore one; saving the restored text falls in the same
  // hour and takes none.
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0].kind, SnapshotKind::before_restore);
  EXPECT_EQ(l[0].transactions, 9u);
  // undoing the restore is restoring that one
  auto undo = snapshot_restore(l[0].id);
  ASSERT_TRUE(undo) << undo.error();
  EXPECT_EQ(*undo, doc(9, "after a mistaken bulk edit"));

  // The forced one outlives the week's hourly saves, then is pruned like the rest.
  const std::int64_t forced = l[0].time_ms;
  // A save every hour for the rest of the week fills every hourly and daily bucket with newer
  // snapshots, yet the forced one stays.
  for (int h = 1; h < 7 * 24; ++h) {
    clock = forced + h * kHour + kMinute;
    ASSERT_TRUE(store_save(doc(1, std::to_string(h))));
  }
  l = list();
  EXPECT_TRUE(std::any_of(l.begin(), l.end(), [&](const SnapshotInfo& s) { return s.time_ms == forced; }));
  // Eight days on, the forced snapshot is past its week and goes in this save's pruning.
  clock = forced + 8 * kDay;
  ASSERT_TRUE(store_save(doc(1, "a week on")));
  l = list();
  EXPECT_FALSE(std::any_of(l.begin(), l.end(), [&](const SnapshotInfo& s) { return s.time_ms == forced; }));
}

TEST_F(Snapshots, TakeIsForcedAndNamesAreLookedUpNotBuilt) {
  // With no state file there is nothing to copy, so take succeeds without a snapshot.
  auto none = snapshot_take(SnapshotKind::before_bulk_edit);
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());  // no data yet: nothing to keep

  ASSERT_TRUE(store_save(doc(2)));
  clock += kMinute;
  // A forced take is made even within the hour of the automatic 08:00 snapshot.
  auto taken = snapshot_take(SnapshotKind::before_bulk_edit);
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ((*taken)->kind, SnapshotKind::before_bulk_edit);
  EXPECT_EQ((*taken)->transactions, 2u);
  EXPECT_EQ(list().size(), 2u);  // within the hour of the automatic one

  // None of these is an id in the listing (a path out of the folder, an empty name, a bare date, a
  // file name), so none is read.
  for (const char* bad : {"../vantrel-store.enc", "", "2026-12-16", "snapshot-20261216T080000.000Z.enc"})
    EXPECT_FALSE(snapshot_read(bad)) << bad;
  // The prefix matches both the 08:00 and the 08:01 ids, so it is refused and the error gives the
  // count of matches.
  auto ambiguous = find_snapshot("2026-12-16T08:0", true);
  ASSERT_FALSE(ambiguous);
  EXPECT_EQ(ambiguous.error(), "2026-12-16T08:0 names 2 snapshots; give more of the time.");
  // This prefix matches only the forced snapshot.
  auto one = find_snapshot("2026-12-16T08:01", true);
  ASSERT_TRUE(one) << one.error();
  EXPECT_EQ(one->kind, SnapshotKind::before_bulk_edit);

  // a state file that does not open is not kept as a way back
  auto bytes = testing::read_all(home.state_file());
  // Byte 20 lies past the 12-byte nonce, in the ciphertext, so the file no longer opens.
  bytes[20] ^= 1;
  testing::write_all(home.state_file(), bytes);
  auto refused = snapshot_take(SnapshotKind::before_restore);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "could not decrypt store (wrong keychain key?)");
  // The restore fails with a message saying that the current data could not be kept first.
  auto restore = snapshot_restore(list().back().id);
  ASSERT_FALSE(restore);
  EXPECT_TRUE(restore.error().starts_with("Your current data could not be kept as a snapshot first"));
}

TEST_F(Snapshots, AFailedSnapshotNeverFailsTheSave) {
  // Something in the way of the folder: the snapshot cannot be written.
  std::filesystem::create_directories(home.folder());
  // A plain file named snapshots stands where the folder must go.
  testing::write_all(folder(), {'x'});
  ::testing::internal::CaptureStderr();
  // The save succeeds; the snapshot failure shows only through snapshot_problem and a line on
  // stderr.
  ASSERT_TRUE(store_save(doc(1)));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(loaded(), std::optional<std::string>(doc(1)));
  ASSERT_TRUE(snapshot_problem());
  EXPECT_NE(snapshot_problem()->find("snapshots"), std::string::npos) << *snapshot_problem();
  EXPECT_TRUE(err.starts_with("vantrel: snapshot skipped: ")) << err;

  // the next save tries again, and a snapshot taken clears the problem
  std::filesystem::remove(folder());
  ASSERT_TRUE(store_save(doc(2)));
  EXPECT_FALSE(snapshot_problem());
  EXPECT_EQ(list().size(), 1u);
}

TEST_F(Snapshots, AFullDiskSkipsTheSnapshotNotTheSave) {
  // 512 KiB of its own; skipped without root.
  testing::SmallTmpfs disk(512 * 1024);
  if (!disk.mounted()) GTEST_SKIP() << disk.why();
  ::setenv("XDG_DATA_HOME", disk.path().c_str(), 1);
  ASSERT_TRUE(store_save(doc(1, "small")));
  clock += 2 * kHour;
  // 300 KB: the state file fits (while the old one is still there), a copy of it does not
  const std::string big = doc(2, std::string(300 * 1024, 'z'));
  ::testing::internal::CaptureStderr();
  auto saved = store_save(big);
  const std::string err = ::testing::internal::GetCapturedStderr();
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(loaded(), std::optional<std::string>(big));
  ASSERT_TRUE(snapshot_problem());
  // The disk's own error text reaches stderr.
  EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
  const auto l = list();
  // Only the snapshot of the small text remains.
  ASSERT_EQ(l.size(), 1u);
  EXPECT_EQ(snapshot_read(l[0].id), doc(1, "small"));
  // No partly written snapshot temporary file is left behind.
  for (const auto& e : std::filesystem::directory_iterator(disk.path() / "app.vantrelbtc.desktop" / "snapshots"))
    EXPECT_FALSE(e.path().filename().string().starts_with(".snapshot.tmp-")) << e.path();
  ::setenv("XDG_DATA_HOME", home.root().c_str(), 1);
}

TEST_F(Snapshots, WipeErasesThemOrKeepsThemAsideWithAnUnreadableStateFile) {
  ASSERT_TRUE(store_save(doc(1)));
  ASSERT_EQ(list().size(), 1u);
  ASSERT_TRUE(store_wipe());
  // Wiping a state file that opens removes the snapshots folder with it.
  EXPECT_FALSE(std::filesystem::exists(folder()));

  ASSERT_TRUE(store_save(doc(2)));
  auto bytes = testing::read_all(home.state_file());
  // Flipping the last byte, inside the tag, makes the file unreadable, so the wipe keeps it aside
  // and returns its new path.
  bytes.back() ^= 1;
  testing::write_all(home.state_file(), bytes);
  auto wiped = store_wipe();
  ASSERT_TRUE(wiped && *wiped);
  EXPECT_FALSE(std::filesystem::exists(folder()));
  // The part of the kept file's name after the state file's name.
  const std::string suffix =
      std::filesystem::path(**wiped).filename().string().substr(std::string("vantrel-store.enc").size());
  // The snapshots folder is kept aside under the same suffix, which pairs it with the kept state
  // file.
  EXPECT_TRUE(std::filesystem::is_directory(home.folder() / ("snapshots" + suffix))) << suffix;
}

}  // namespace
}  // namespace vantrel::store

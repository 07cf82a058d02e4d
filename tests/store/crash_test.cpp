// A writer process saving Documents in a loop is killed at random moments; the
// state file must always open to one complete Document that was written.
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "backup_file.hpp"
#include "encoding.hpp"
#include "fake_credentials.hpp"
#include "snapshots.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

// Document n: its number, then padding whose length varies with n (up to
// 256 KiB) so that kills land in writes of different sizes.
std::string document(std::uint64_t n) {
  std::string doc = "{\"n\":" + std::to_string(n) + ",\"pad\":\"";
  doc.append((n * 7919) % (256 * 1024), static_cast<char>('a' + n % 26));
  doc += "\"}";
  return doc;
}

std::uint64_t number_of(const std::string& doc) { return std::stoull(doc.substr(5, doc.find(',') - 5)); }

// Removes the temporary files a killed writer left; answers how many there were.
int remove_leftovers(const std::filesystem::path& folder, std::string_view prefix) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    if (e.path().filename().string().starts_with(prefix)) {
      std::filesystem::remove(e.path());
      ++n;
    }
  }
  return n;
}

TEST(CrashSafety, KilledWriterAlwaysLeavesACompleteDocument) {
  testing::TempDataHome home;
  auto creds = std::make_shared<testing::FakeCredentials>();
  set_credential_store(creds);
  ASSERT_TRUE(store_save(document(0)));  // the key is cached before forking

  const auto seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pause_us(0, 60000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);

  int kills = 0, with_tmp_left = 0, advanced = 0;
  std::uint64_t last = 0;
  for (; kills < 200 && std::chrono::steady_clock::now() < deadline; ++kills) {
    const std::uint64_t first = (static_cast<std::uint64_t>(kills) + 1) * 1000000;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (std::uint64_t n = first;; ++n)
        if (!store_save(document(n))) ::_exit(3);
    }
    ::usleep(static_cast<useconds_t>(pause_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

    if (remove_leftovers(home.folder(), "vantrel-store.enc.tmp-") > 0) ++with_tmp_left;
    auto loaded = store_load();
    ASSERT_TRUE(loaded) << loaded.error() << " after kill " << kills << ", seed " << seed;
    ASSERT_TRUE(loaded->has_value());
    const std::string& doc = **loaded;
    const std::uint64_t n = number_of(doc);
    ASSERT_EQ(doc, document(n)) << "after kill " << kills << ", seed " << seed;
    ASSERT_GE(n, last) << "an older Document came back";
    if (n != last) ++advanced;
    last = n;
  }
  set_credential_store(nullptr);
  EXPECT_EQ(kills, 200) << "ran out of time";
  // How often a kill hit between write and rename, and how often a save had
  // completed since the previous kill: both must happen for the test to mean anything.
  std::printf("kills %d, temporary file left %d, state file advanced %d, seed %u\n", kills, with_tmp_left, advanced,
              seed);
  EXPECT_GT(with_tmp_left, 0);
  EXPECT_GT(advanced, 0);
}

// The same writer with a clock that moves an hour on at every save, so that
// every save also writes a snapshot and prunes the folder: a kill at any moment
// leaves the state file and every snapshot whole, each opening to a Document
// that was written.
TEST(CrashSafety, KilledWriterDuringSnapshotsLeavesThemWhole) {
  testing::TempDataHome home;
  auto creds = std::make_shared<testing::FakeCredentials>();
  set_credential_store(creds);
  ASSERT_TRUE(store_save(document(0)));

  const auto seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pause_us(0, 80000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto snapshots = home.folder() / "snapshots";
  int kills = 0, snapshot_tmp_left = 0, most = 0;
  for (; kills < 100 && std::chrono::steady_clock::now() < deadline; ++kills) {
    const std::uint64_t first = (static_cast<std::uint64_t>(kills) + 1) * 1000000;
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // from 2027 on, each round 100 days after the last: far more than its saves' hours
      std::int64_t clock = 1798761600000ll + static_cast<std::int64_t>(kills) * 100 * 24 * 3600 * 1000;
      set_snapshot_clock([&clock] { return clock += 3600ll * 1000 + 1; });
      for (std::uint64_t n = first;; ++n)
        if (!store_save(document(n))) ::_exit(3);
    }
    ::usleep(static_cast<useconds_t>(pause_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;

    remove_leftovers(home.folder(), "vantrel-store.enc.tmp-");
    if (std::filesystem::exists(snapshots) && remove_leftovers(snapshots, ".snapshot.tmp-") > 0) ++snapshot_tmp_left;
    auto loaded = store_load();
    ASSERT_TRUE(loaded && loaded->has_value()) << "after kill " << kills << ", seed " << seed;
    const std::uint64_t state_n = number_of(**loaded);
    auto list = snapshot_list(false);
    ASSERT_TRUE(list) << list.error();
    most = std::max(most, static_cast<int>(list->size()));
    for (const auto& snap : *list) {
      auto text = snapshot_read(snap.id);
      ASSERT_TRUE(text) << text.error() << " " << snap.path << " after kill " << kills << ", seed " << seed;
      ASSERT_EQ(*text, document(number_of(*text)));
      ASSERT_LE(number_of(*text), state_n);
    }
  }
  set_credential_store(nullptr);
  std::printf("kills %d, snapshot temporary file left %d, most snapshots %d, seed %u\n", kills, snapshot_tmp_left, most,
              seed);
  EXPECT_GE(kills, 20) << "ran out of time";
  // one a kill may have left unpruned beyond 24 + 7 + 4
  EXPECT_LE(most, 36);
}

// Waits (without spinning) until a file whose name starts with `prefix` is
// created in the folder `watch` looks at; false after `ms` milliseconds.
bool wait_for_created(int watch, std::string_view prefix, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  alignas(inotify_event) char buf[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{watch, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t n = ::read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      if (e->len > 0 && std::string_view(e->name).starts_with(prefix)) return true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
}

// Drops the events waiting on the (non-blocking) inotify descriptor.
void drain(int watch) {
  alignas(inotify_event) char buf[4096];
  while (::read(watch, buf, sizeof buf) > 0) {
  }
}

// An export over an existing backup, killed at random moments: the file at that
// name opens with the old passphrase or the new one, never neither. Most of an
// export is its key derivation, so two rounds in three kill only once the
// export's temporary file appears, somewhere in the write, the sync or the
// rename; the third kills at a moment drawn over the whole export.
TEST(CrashSafety, KilledBackupExportLeavesTheOldOrTheNewBackup) {
  testing::TempDataHome home;
  const auto folder = home.root() / "backups";
  std::filesystem::create_directories(folder);
  const auto file = folder / "vantrel-backup-20260201.vantrel";
  const std::string temp_prefix = ".vantrel-backup-20260201.vantrel.tmp-";
  // Large enough that the write itself takes a while.
  std::string big = "{\"pad\":\"";
  big.append(8 << 20, 'x');
  big += "\"}";

  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, folder.c_str(), IN_CREATE), 0);
  // The first export, watched: how long the whole takes, and how long from
  // its temporary file's creation to the end.
  const auto started = std::chrono::steady_clock::now();
  const pid_t first = ::fork();
  ASSERT_GE(first, 0);
  if (first == 0) ::_exit(backup_export(file, "passphrase 0", big) ? 0 : 3);
  ASSERT_TRUE(wait_for_created(watch, temp_prefix, 120000));
  const auto created = std::chrono::steady_clock::now();
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const auto us = [](auto d) { return std::chrono::duration_cast<std::chrono::microseconds>(d).count(); };
  const long whole_us = us(std::chrono::steady_clock::now() - started);
  const long write_us = us(std::chrono::steady_clock::now() - created);
  auto old_bytes = testing::read_all(file);
  std::string old_pass = "passphrase 0";

  const auto seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<long> in_write_us(0, write_us * 12 / 10);
  std::uniform_int_distribution<long> anywhere_us(whole_us / 2, whole_us * 13 / 10);
  int rounds = 0, old_kept = 0, new_written = 0, leftovers = 0;
  for (; rounds < 50; ++rounds) {
    const std::string new_pass = "passphrase " + std::to_string(rounds + 1);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(backup_export(file, new_pass, big) ? 0 : 3);
    if (rounds % 3 == 2) {
      ::usleep(static_cast<useconds_t>(anywhere_us(rng)));
    } else {
      ASSERT_TRUE(wait_for_created(watch, temp_prefix, 120000)) << "no temporary file in round " << rounds;
      ::usleep(static_cast<useconds_t>(in_write_us(rng)));
    }
    ::kill(pid, SIGKILL);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "export failed, status " << status;
    drain(watch);  // the creation events of this round
    leftovers += remove_leftovers(folder, temp_prefix) > 0;

    auto now = testing::read_all(file);
    if (now == old_bytes) {
      ++old_kept;
      continue;
    }
    auto opened = backup_import(file, new_pass);
    ASSERT_TRUE(opened) << opened.error() << " after round " << rounds << ", seed " << seed;
    ASSERT_EQ(*opened, big);
    ++new_written;
    old_bytes = std::move(now);
    old_pass = new_pass;
  }
  ::close(watch);
  std::printf("rounds %d, old kept %d, new written %d, temporary file left %d, export %ld ms (write %ld ms), seed %u\n",
              rounds, old_kept, new_written, leftovers, whole_us / 1000, write_us / 1000, seed);
  // Each outcome must happen for the test to mean anything.
  EXPECT_GT(old_kept, 0);
  EXPECT_GT(new_written, 0);
  EXPECT_GT(leftovers, 0);
  EXPECT_EQ(*backup_import(file, old_pass), big);
}

}  // namespace
}  // namespace vantrel::store

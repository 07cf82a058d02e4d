// A writer process saving Documents in a loop is killed at random moments; the
// state file must always open to one complete Document that was written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

#include "backup_file.hpp"
#include "encoding.hpp"
#include "fake_credentials.hpp"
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

std::uint64_t number_of(const std::string& doc) {
  return std::stoull(doc.substr(5, doc.find(',') - 5));
}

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
  std::printf("kills %d, temporary file left %d, state file advanced %d, seed %u\n", kills,
              with_tmp_left, advanced, seed);
  EXPECT_GT(with_tmp_left, 0);
  EXPECT_GT(advanced, 0);
}

// An export over an existing backup, killed at random moments: the file at that
// name opens with the old passphrase or the new one, never neither.
TEST(CrashSafety, KilledBackupExportLeavesTheOldOrTheNewBackup) {
  testing::TempDataHome home;
  const auto folder = home.root() / "backups";
  std::filesystem::create_directories(folder);
  const auto file = folder / "vantrel-backup-20260201.vantrel";
  // Large enough that the write itself takes a while.
  std::string big = "{\"pad\":\"";
  big.append(8 << 20, 'x');
  big += "\"}";
  const auto started = std::chrono::steady_clock::now();
  ASSERT_TRUE(backup_export(file, "passphrase 0", big));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  auto old_bytes = testing::read_all(file);
  std::string old_pass = "passphrase 0";

  const auto seed = std::random_device{}();
  std::mt19937 rng(seed);
  // Most of an export is its key derivation; the kills land from the end of it
  // to a little after the whole export would have finished.
  std::uniform_int_distribution<long> pause_us(took.count() * 5 / 10, took.count() * 13 / 10);
  int rounds = 0, old_kept = 0, new_written = 0, leftovers = 0;
  for (; rounds < 50; ++rounds) {
    const std::string new_pass = "passphrase " + std::to_string(rounds + 1);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) ::_exit(backup_export(file, new_pass, big) ? 0 : 3);
    ::usleep(static_cast<useconds_t>(pause_us(rng)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
        << "export failed, status " << status;
    leftovers += remove_leftovers(folder, ".vantrel-backup-20260201.vantrel.tmp-") > 0;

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
  std::printf("rounds %d, old kept %d, new written %d, temporary file left %d, export %lld ms, seed %u\n",
              rounds, old_kept, new_written, leftovers, static_cast<long long>(took.count() / 1000), seed);
  // Both outcomes must happen for the test to mean anything.
  EXPECT_GT(old_kept, 0);
  EXPECT_GT(new_written, 0);
  EXPECT_EQ(*backup_import(file, old_pass), big);
}

}  // namespace
}  // namespace vantrel::store

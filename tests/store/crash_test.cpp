// A writer process saving Documents in a loop is killed at random moments; the
// state file must always open to one complete Document that was written.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>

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

TEST(CrashSafety, KilledWriterAlwaysLeavesACompleteDocument) {
  testing::TempDataHome home;
  auto creds = std::make_shared<testing::FakeCredentials>();
  set_credential_store(creds);
  ASSERT_TRUE(store_save(document(0)));  // the key is cached before forking

  const auto seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> pause_us(0, 60000);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
  const auto tmp = home.folder() / "vantrel-store.enc.tmp";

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

    if (std::filesystem::exists(tmp)) ++with_tmp_left;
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

}  // namespace
}  // namespace vantrel::store

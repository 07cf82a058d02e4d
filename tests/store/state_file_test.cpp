#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "encoding.hpp"
#include "fake_credentials.hpp"
#include "hex.hpp"
#include "patch.hpp"
#include "small_tmpfs.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

using testing::FakeCredentials;
using testing::read_all;
using testing::SmallTmpfs;
using testing::write_all;

constexpr const char* kCannotDecrypt = "could not decrypt store (wrong keychain key?)";

class StateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    creds = std::make_shared<FakeCredentials>();
    set_credential_store(creds);
    std::filesystem::create_directories(home.folder());
  }
  void TearDown() override { set_credential_store(nullptr); }

  // Forgets the cached key, as a new process would.
  void restart() { set_credential_store(creds); }

  testing::TempDataHome home;
  std::shared_ptr<FakeCredentials> creds;
};

TEST_F(StateFile, PathIsUnderXdgDataHomeAndFolderIsCreated) {
  auto path = store_file_path();
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, home.state_file());
  EXPECT_TRUE(std::filesystem::is_directory(home.folder()));
}

TEST_F(StateFile, FirstLoadAnswersNullWithoutTouchingCredentials) {
  auto loaded = store_load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_FALSE(loaded->has_value());
  EXPECT_EQ(creds->calls(), 0);
  EXPECT_TRUE(std::filesystem::is_directory(home.folder()));
}

TEST_F(StateFile, SaveCreatesKeyThenFileAndLoadsBack) {
  ASSERT_TRUE(store_save(R"({"transactions":[],"note":"caf\u00e9 ₿"})"));
  EXPECT_EQ(creds->writes, 1);
  ASSERT_TRUE(creds->secret);
  EXPECT_EQ(creds->secret->size(), 44u);
  EXPECT_EQ(std::filesystem::file_size(home.state_file()),
            12 + std::string_view(R"({"transactions":[],"note":"caf\u00e9 ₿"})").size() + 16);
  struct stat st {};
  ASSERT_EQ(::stat(home.state_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  restart();
  auto loaded = store_load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(**loaded, R"({"transactions":[],"note":"caf\u00e9 ₿"})");
  EXPECT_EQ(creds->reads, 2);  // one per process
  EXPECT_EQ(creds->writes, 1);
}

TEST_F(StateFile, CredentialIsReadOncePerProcess) {
  ASSERT_TRUE(store_save("a"));
  ASSERT_TRUE(store_save("b"));
  ASSERT_TRUE(store_load());
  ASSERT_TRUE(store_load());
  EXPECT_EQ(creds->reads, 1);
  EXPECT_EQ(creds->writes, 1);
}

TEST_F(StateFile, EmptyTextIsA28ByteFileAndLoadsAsEmptyNotNull) {
  ASSERT_TRUE(store_save(""));
  EXPECT_EQ(std::filesystem::file_size(home.state_file()), 28u);
  auto loaded = store_load();
  ASSERT_TRUE(loaded && loaded->has_value());
  EXPECT_EQ(**loaded, "");
}

TEST_F(StateFile, EachSaveUsesAFreshNonce) {
  ASSERT_TRUE(store_save("same text"));
  const auto first = read_all(home.state_file());
  ASSERT_TRUE(store_save("same text"));
  const auto second = read_all(home.state_file());
  EXPECT_EQ(first.size(), second.size());
  EXPECT_NE(std::vector(first.begin(), first.begin() + 12), std::vector(second.begin(), second.begin() + 12));
  EXPECT_NE(first, second);
  EXPECT_EQ(**store_load(), "same text");
}

TEST_F(StateFile, ShortFilesAreTruncatedWithoutAskingForTheKey) {
  for (std::size_t size : {0u, 1u, 12u}) {
    write_all(home.state_file(), std::vector<std::uint8_t>(size, 0x42));
    auto loaded = store_load();
    ASSERT_FALSE(loaded) << size;
    EXPECT_EQ(loaded.error(), "store file truncated");
  }
  EXPECT_EQ(creds->calls(), 0);
}

TEST_F(StateFile, TooShortForATagOrAnyFlippedBitCannotDecrypt) {
  ASSERT_TRUE(store_save(R"({"x":1})"));
  const auto good = read_all(home.state_file());
  for (std::size_t size : {13u, 20u, 27u}) {
    write_all(home.state_file(), std::vector(good.begin(), good.begin() + static_cast<long>(size)));
    EXPECT_EQ(store_load().error(), kCannotDecrypt) << size;
  }
  // One flipped bit in the nonce, the ciphertext or the tag.
  for (std::size_t at :
       {std::size_t{0}, std::size_t{11}, std::size_t{12}, good.size() - 17, good.size() - 16, good.size() - 1}) {
    auto bad = good;
    bad[at] ^= 0x10;
    write_all(home.state_file(), bad);
    EXPECT_EQ(store_load().error(), kCannotDecrypt) << at;
  }
  write_all(home.state_file(), good);
  EXPECT_EQ(**store_load(), R"({"x":1})");
}

TEST_F(StateFile, DecryptedBytesMustBeUtf8) {
  // A file holding non-UTF-8 text (written by hand with the right key).
  auto key = load_or_create_key();
  const std::uint8_t nonce[12] = {};
  auto sealed = seal(*key, nonce, testing::bytes_of("ok \xff"));
  std::vector<std::uint8_t> image(nonce, nonce + 12);
  image.insert(image.end(), sealed->begin(), sealed->end());
  write_all(home.state_file(), image);
  auto loaded = store_load();
  ASSERT_FALSE(loaded);
  EXPECT_EQ(loaded.error(), "invalid UTF-8 byte at index 3");
}

TEST_F(StateFile, TextThatCouldNeverBeLoadedIsNotSaved) {
  ASSERT_TRUE(store_save("kept"));
  EXPECT_EQ(store_save("ok \xff").error(), "invalid UTF-8 byte at index 3");
  EXPECT_EQ(**store_load(), "kept");
}

TEST_F(StateFile, CredentialProblemsBecomeMessagesAndNeverANewKey) {
  ASSERT_TRUE(store_save("doc"));
  const std::string original = *creds->secret;

  struct Case {
    std::optional<std::string> secret;
    std::optional<std::string> read_fails;
    std::string_view message;
  };
  const Case cases[] = {
      {std::string(44, '!'), {}, "corrupt key in keychain: invalid byte 0x21 at offset 0"},
      {base64_encode(std::vector<std::uint8_t>(16, 7)), {}, "corrupt key in keychain: wrong length"},
      {original, "The keyring is locked.", "The keyring is locked."},
  };
  for (const auto& c : cases) {
    creds->secret = c.secret;
    creds->read_fails = c.read_fails;
    restart();
    const int writes = creds->writes;
    auto loaded = store_load();
    ASSERT_FALSE(loaded) << c.message;
    EXPECT_EQ(loaded.error(), c.message);
    EXPECT_EQ(store_save("other").error(), c.message);
    EXPECT_EQ(creds->writes, writes) << "no key may be created";
  }
  creds->read_fails.reset();
  creds->secret = original;
  restart();
  EXPECT_EQ(**store_load(), "doc");
}

TEST_F(StateFile, FailedKeyWriteCachesNothingAndWritesNoFile) {
  creds->write_fails = "keyring refused";
  EXPECT_EQ(store_save("doc").error(), "keyring refused");
  EXPECT_FALSE(std::filesystem::exists(home.state_file()));
  creds->write_fails.reset();
  ASSERT_TRUE(store_save("doc"));
  EXPECT_EQ(creds->writes, 2);
}

std::vector<std::filesystem::path> files_starting(const std::filesystem::path& folder, std::string_view prefix) {
  std::vector<std::filesystem::path> out;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    if (e.path().filename().string().starts_with(prefix)) out.push_back(e.path());
  return out;
}

// A new key could never open the file, and the next save would replace the
// user's data for good: while the file exists, no key is made.
TEST_F(StateFile, KeyMissingWhileTheFileExistsMakesNoNewKeyAndWipeKeepsTheFileAside) {
  ASSERT_TRUE(store_save("doc"));
  const auto sealed = read_all(home.state_file());
  creds->secret.reset();
  restart();
  EXPECT_EQ(store_load().error(), kKeyMissing);
  EXPECT_EQ(store_save("fresh").error(), kKeyMissing);
  EXPECT_FALSE(creds->secret);
  EXPECT_EQ(creds->writes, 1);
  EXPECT_EQ(read_all(home.state_file()), sealed);

  // Erase (or the wipe before a restore) keeps the unreadable file, renamed.
  auto wiped = store_wipe();
  ASSERT_TRUE(wiped) << wiped.error();
  ASSERT_TRUE(*wiped);
  const std::filesystem::path kept = **wiped;
  EXPECT_EQ(kept.parent_path(), home.folder());
  EXPECT_TRUE(kept.filename().string().starts_with("vantrel-store.enc.unreadable-")) << kept;
  EXPECT_EQ(read_all(kept), sealed);
  EXPECT_FALSE(std::filesystem::exists(home.state_file()));

  // Starting over makes a new key; the kept file stays.
  ASSERT_TRUE(store_save("fresh"));
  EXPECT_EQ(**store_load(), "fresh");
  EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST_F(StateFile, WipeKeepsAsideWhatTheKeyCannotOpenAndDeletesWhatItCan) {
  ASSERT_TRUE(store_save("doc"));
  // a key that is not the file's (the file came from another machine)
  creds->secret = base64_encode(std::vector<std::uint8_t>(32, 9));
  restart();
  EXPECT_EQ(store_load().error(), kCannotDecrypt);
  auto first = store_wipe();
  ASSERT_TRUE(first && *first);
  // the same second again gets a name of its own
  ASSERT_TRUE(store_save("second"));
  write_all(home.state_file(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  auto second = store_wipe();
  ASSERT_TRUE(second && *second);
  EXPECT_NE(**first, **second);
  EXPECT_EQ(files_starting(home.folder(), "vantrel-store.enc.unreadable-").size(), 2u);

  // A file that opens is erased for good, as asked.
  ASSERT_TRUE(store_save("third"));
  auto third = store_wipe();
  ASSERT_TRUE(third);
  EXPECT_FALSE(*third);
  EXPECT_FALSE(std::filesystem::exists(home.state_file()));
}

TEST_F(StateFile, KeepCopySavesACopyOfTheFileBeforeReplacingIt) {
  // nothing to copy on a first run
  auto first = store_save("first", true);
  ASSERT_TRUE(first) << first.error();
  EXPECT_FALSE(*first);
  const auto before = read_all(home.state_file());

  auto saved = store_save("second", true);
  ASSERT_TRUE(saved && *saved) << (saved ? "" : saved.error());
  const std::filesystem::path copy = **saved;
  EXPECT_TRUE(copy.filename().string().starts_with("vantrel-store.enc.damaged-")) << copy;
  EXPECT_EQ(read_all(copy), before);
  struct stat st {};
  ASSERT_EQ(::stat(copy.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(**store_load(), "second");
}

TEST_F(StateFile, FilesAndFolderAreTheUsersAlone) {
  const mode_t old = ::umask(0);
  std::filesystem::remove_all(home.folder());
  const bool saved = store_save("doc").has_value();
  ::umask(old);
  ASSERT_TRUE(saved);
  struct stat st {};
  ASSERT_EQ(::stat(home.state_file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::stat(home.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A folder left open to others (an earlier version, a copied profile) is closed again.
  ASSERT_EQ(::chmod(home.folder().c_str(), 0755), 0);
  ASSERT_TRUE(store_save("again"));
  ASSERT_EQ(::stat(home.folder().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(StateFile, AFileOverTheSizeBoundIsRefusedWithoutReadingIt) {
  ASSERT_TRUE(store_save("doc"));
  restart();
  const int calls = creds->calls();
  std::filesystem::resize_file(home.state_file(), kMaxStateFileSize + 1);  // sparse: no disk used
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(store_load().error(), kStateTooLarge);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(creds->calls(), calls);
}

// Two processes on one data folder: each save has a temporary file of its own,
// so neither renames away the other's half-written file.
TEST_F(StateFile, TwoWritersOnOneFolderNeverLoseASave) {
  ASSERT_TRUE(store_save("start"));  // the key is cached before forking
  std::vector<pid_t> pids;
  for (int w = 0; w < 2; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int failed = 0;
      for (int i = 0; i < 60; ++i)
        if (!store_save("writer " + std::to_string(w) + " save " + std::to_string(i) + std::string(20000, 'x')))
          ++failed;
      ::_exit(failed);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "saves failed in one writer";
  }
  EXPECT_TRUE((**store_load()).starts_with("writer "));
  EXPECT_TRUE(files_starting(home.folder(), "vantrel-store.enc.tmp").empty());
}

TEST_F(StateFile, WipeSequences) {
  // Nothing there at all.
  ASSERT_TRUE(store_wipe());
  EXPECT_FALSE(store_load()->has_value());

  ASSERT_TRUE(store_save("doc"));
  const std::string old_key = *creds->secret;
  ASSERT_TRUE(store_wipe());
  EXPECT_FALSE(std::filesystem::exists(home.state_file()));
  EXPECT_FALSE(creds->secret);
  EXPECT_TRUE(std::filesystem::is_directory(home.folder()));
  EXPECT_FALSE(store_load()->has_value());

  ASSERT_TRUE(store_save("after wipe"));
  ASSERT_TRUE(creds->secret);
  EXPECT_NE(*creds->secret, old_key) << "a wipe starts over with a new key";
  EXPECT_EQ(**store_load(), "after wipe");

  // A credential store that cannot delete does not stop the wipe.
  creds->remove_fails = "keyring gone";
  ASSERT_TRUE(store_wipe());
  EXPECT_FALSE(std::filesystem::exists(home.state_file()));
}

// A data folder that became read-only, or a full disk: the state file stays the
// last good one, nothing is half-written, and the next save once the disk takes
// writes again succeeds.
TEST_F(StateFile, ReadOnlyOrFullDiskLeavesTheLastGoodFile) {
  SmallTmpfs fs(256 * 1024);
  if (!fs.mounted()) GTEST_SKIP() << fs.why();
  ::setenv("XDG_DATA_HOME", fs.path().c_str(), 1);
  const auto folder = fs.path() / "app.vantrelbtc.desktop";
  const auto state = folder / "vantrel-store.enc";
  ASSERT_TRUE(store_save("kept"));
  const auto before = read_all(state);

  ASSERT_TRUE(fs.set_read_only(true));
  auto saved = store_save("lost");
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("Read-only file system"), std::string::npos) << saved.error();
  // a wipe cannot delete either: the key and the file stay
  auto wiped = store_wipe();
  ASSERT_FALSE(wiped);
  EXPECT_NE(wiped.error().find("cannot delete"), std::string::npos) << wiped.error();
  EXPECT_TRUE(creds->secret);
  EXPECT_EQ(creds->removes, 0);
  ASSERT_TRUE(fs.set_read_only(false));
  EXPECT_EQ(read_all(state), before);

  saved = store_save(std::string(400 * 1024, 'x'));  // more than the disk holds
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("No space left on device"), std::string::npos) << saved.error();
  EXPECT_EQ(read_all(state), before);
  EXPECT_EQ(files_starting(folder, "vantrel-store.enc.tmp").size(), 0u) << "a half-written file was left";
  EXPECT_EQ(**store_load(), "kept");

  ASSERT_TRUE(store_save("after"));
  EXPECT_EQ(**store_load(), "after");
  ::setenv("XDG_DATA_HOME", home.root().c_str(), 1);
}

// Without a mount: a file size limit makes the write fail the same way.
TEST_F(StateFile, FailedWriteLeavesThePreviousFileAndNoTemporaryFile) {
  ASSERT_TRUE(store_save("kept"));
  const auto before = read_all(home.state_file());
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  auto saved = store_save(std::string(1000, 'y'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, SIG_DFL);
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("vantrel-store.enc"), std::string::npos) << saved.error();
  EXPECT_EQ(read_all(home.state_file()), before);
  EXPECT_TRUE(files_starting(home.folder(), "vantrel-store.enc.tmp").empty());
  EXPECT_EQ(**store_load(), "kept");
}

TEST_F(StateFile, LeftoverTemporaryFilesAreIgnoredAndStaleOnesRemoved) {
  ASSERT_TRUE(store_save("doc"));
  const auto stale = home.folder() / "vantrel-store.enc.tmp";          // an older version's name
  const auto stale2 = home.folder() / "vantrel-store.enc.tmp-a1B2c3";  // a crash's
  const auto fresh = home.folder() / "vantrel-store.enc.tmp-Zz9Yy8";   // another writer's, in progress
  // Larger than the next save, so a writer that reused one without truncating would leave junk.
  for (const auto& p : {stale, stale2, fresh}) write_all(p, std::vector<std::uint8_t>(64 * 1024, 1));
  const auto hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(stale, hour_ago);
  std::filesystem::last_write_time(stale2, hour_ago);
  EXPECT_EQ(**store_load(), "doc");
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_FALSE(std::filesystem::exists(stale2));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  ASSERT_TRUE(store_save("next"));
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_EQ(**store_load(), "next");
}

TEST_F(StateFile, StateThatCannotBeLookedAtIsAnErrorNotAFirstRun) {
  // Only a missing file means "no data yet"; answering null here would send the
  // user to a first run over data that still exists.
  std::filesystem::create_symlink("vantrel-store.enc", home.state_file());  // ELOOP
  auto loaded = store_load();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("vantrel-store.enc"), std::string::npos) << loaded.error();
  EXPECT_EQ(creds->calls(), 0);
}

TEST_F(StateFile, FolderThatCannotBeCreatedIsReported) {
  std::filesystem::remove(home.folder());
  write_all(home.folder(), {1});  // a file where the folder goes
  auto loaded = store_load();
  ASSERT_FALSE(loaded);
  EXPECT_NE(loaded.error().find("app.vantrelbtc.desktop"), std::string::npos) << loaded.error();
  EXPECT_FALSE(store_save("x"));
  EXPECT_FALSE(store_wipe());
}

TEST_F(StateFile, ConcurrentFirstUseCreatesExactlyOneKey) {
  creds->read_delay = std::chrono::milliseconds(30);
  std::vector<Key> keys(4);
  std::vector<std::thread> threads;
  for (auto& k : keys) threads.emplace_back([&k] { k = *load_or_create_key(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(creds->reads, 1);
  EXPECT_EQ(creds->writes, 1);
  for (const auto& k : keys) EXPECT_EQ(k, keys[0]);
}

}  // namespace
}  // namespace vantrel::store

namespace vantrel::store {
namespace {

// A change as the page sends it: the splices and the text it means.
std::expected<void, std::string> patch_to(const std::string& meant, const std::vector<Splice>& splices,
                                          const std::string& inserted, std::string* seen = nullptr) {
  return store_patch(splices, inserted, meant.size(), text_crc32(meant), [&](std::string_view text) {
    if (seen) *seen = text;
  });
}

TEST_F(StateFile, ChangesAreSplicedIntoTheTextTheFileHoldsHoweverItGotThere) {
  // nothing stored yet: nothing to splice into
  EXPECT_EQ(patch_to("{}", {}, "").error(), kPatchMismatch);

  const std::string v1 = R"({"t":[{"a":1},{"b":2}]})";
  const std::string v2 = R"({"t":[{"a":1},{"b":9}]})";
  const std::string v3 = R"({"t":[{"a":7},{"b":9},{"c":3}]})";
  ASSERT_TRUE(store_save(v1));
  const auto old_image = read_all(home.state_file());
  std::string seen;
  ASSERT_TRUE(patch_to(v2, {{14, 7, 7}}, R"({"b":9})", &seen));
  EXPECT_EQ(seen, v2);
  ASSERT_TRUE(patch_to(v3, {{6, 7, 7}, {21, 0, 8}}, R"({"a":7},{"c":3})"));
  restart();
  EXPECT_EQ(store_load().value(), v3);

  // made for the text before the last change (the page missed it): refused, the file kept
  EXPECT_EQ(patch_to(R"({"t":[{"a":1},{"b":5}]})", {{14, 7, 7}}, R"({"b":5})").error(), kPatchMismatch);
  EXPECT_EQ(store_load().value(), v3);

  // the file put back from elsewhere, in place (same file, another size) or as
  // a new file: changes are made against what it now holds
  for (const bool in_place : {true, false}) {
    SCOPED_TRACE(in_place ? "written in place" : "replaced");
    ASSERT_TRUE(store_save(v3));
    if (in_place) {
      write_all(home.state_file(), old_image);
    } else {
      const auto aside = home.folder() / "elsewhere";
      write_all(aside, old_image);
      std::filesystem::rename(aside, home.state_file());
    }
    // a load gives what the file now holds (and a change is then made against it)
    if (in_place) {
      EXPECT_EQ(store_load().value(), v1);
    }
    EXPECT_EQ(patch_to(R"({"t":[{"a":7},{"b":5},{"c":3}]})", {{14, 7, 7}}, R"({"b":5})").error(), kPatchMismatch);
    ASSERT_TRUE(patch_to(v2, {{14, 7, 7}}, R"({"b":9})"));
    EXPECT_EQ(store_load().value(), v2);
  }

  // wiped: nothing to splice into
  ASSERT_TRUE(store_wipe());
  EXPECT_EQ(patch_to(v2, {}, "").error(), kPatchMismatch);
}

TEST_F(StateFile, ChangesThatWouldLeaveTextLoadingRefusesAreNotStored) {
  const std::string v1 = "{\"n\":\"caf\u00e9\"}";  // é is two bytes, at 9 and 10
  ASSERT_TRUE(store_save(v1));
  struct Case {
    const char* name;
    std::vector<Splice> splices;
    std::string inserted;
    std::string meant;
    bool stored;
  };
  const std::vector<Case> cases = {
      {"a cut inside a character", {{10, 0, 1}}, "x", "{\"n\":\"caf\xc3x\xa9\"}", false},
      {"inserted bytes that are no UTF-8",
       {{6, 0, 1}},
       "\xff",
       "{\"n\":\"\xff"
       "caf\xc3\xa9\"}",
       false},
      {"a cut inside a character, made whole again", {{10, 1, 1}}, "\xa8", "{\"n\":\"caf\xc3\xa8\"}", true},
  };
  std::string now = v1;
  for (const auto& c : cases) {
    const auto r = patch_to(c.meant, c.splices, c.inserted);
    EXPECT_EQ(r.has_value(), c.stored) << c.name;
    if (c.stored) now = c.meant;
    EXPECT_EQ(store_load().value(), now) << c.name;
  }
}

}  // namespace
}  // namespace vantrel::store

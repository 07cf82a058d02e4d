#include <sys/stat.h>

#include <gtest/gtest.h>

#include <thread>

#include "encoding.hpp"
#include "fake_credentials.hpp"
#include "hex.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

using testing::FakeCredentials;
using testing::read_all;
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
  EXPECT_NE(std::vector(first.begin(), first.begin() + 12),
            std::vector(second.begin(), second.begin() + 12));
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
  for (std::size_t at : {std::size_t{0}, std::size_t{11}, std::size_t{12}, good.size() - 17, good.size() - 16, good.size() - 1}) {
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

TEST_F(StateFile, CredentialLostWhileFileExistsCreatesNewKeyAndFailsToDecrypt) {
  ASSERT_TRUE(store_save("doc"));
  creds->secret.reset();
  restart();
  EXPECT_EQ(store_load().error(), kCannotDecrypt);
  EXPECT_TRUE(creds->secret);
  ASSERT_TRUE(store_save("fresh"));
  EXPECT_EQ(**store_load(), "fresh");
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

TEST_F(StateFile, WipeThatCannotDeleteTheFileKeepsKeyAndCache) {
  ASSERT_TRUE(store_save("doc"));
  std::filesystem::remove(home.state_file());
  std::filesystem::create_directory(home.state_file());  // unlink(2) refuses a folder
  auto wiped = store_wipe();
  ASSERT_FALSE(wiped);
  EXPECT_NE(wiped.error().find("cannot delete"), std::string::npos) << wiped.error();
  EXPECT_TRUE(creds->secret);
  EXPECT_EQ(creds->removes, 0);
}

TEST_F(StateFile, LeftoverTemporaryFileIsIgnoredAndOverwritten) {
  ASSERT_TRUE(store_save("doc"));
  const auto tmp = home.folder() / "vantrel-store.enc.tmp";
  write_all(tmp, std::vector<std::uint8_t>(5, 1));
  EXPECT_EQ(**store_load(), "doc");
  ASSERT_TRUE(store_save("next"));
  EXPECT_FALSE(std::filesystem::exists(tmp));
  EXPECT_EQ(**store_load(), "next");
}

TEST_F(StateFile, FailedSaveLeavesThePreviousFile) {
  ASSERT_TRUE(store_save("kept"));
  const auto before = read_all(home.state_file());
  // A folder in the temporary file's place makes the write fail.
  std::filesystem::create_directory(home.folder() / "vantrel-store.enc.tmp");
  auto saved = store_save("lost");
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("vantrel-store.enc.tmp"), std::string::npos) << saved.error();
  EXPECT_EQ(read_all(home.state_file()), before);
  EXPECT_EQ(**store_load(), "kept");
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

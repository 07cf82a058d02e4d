/*
 * Tests the encrypted backup format and its file handling. Per these tests, an image is a 47-byte
 * header (six magic bytes, a version byte, three little-endian Argon2 costs, a 16-byte salt and a
 * 12-byte nonce), then ciphertext as long as the plaintext and a 16-byte tag. build_backup_image
 * and open_backup_image write and read such images through a pluggable deriver. check_backup_costs
 * and derive_backup_key bound and run the key derivation. backup_export and backup_import wrap all
 * this with file-system checks and use the real costs.
 */
#include "backup_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "hex.hpp"
#include "small_tmpfs.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

using testing::bytes_of;
using testing::read_all;
using testing::to_hex;
using testing::write_all;

// Argon2id with the header's costs scaled down (memory / 1024), so header
// handling can be exercised many times; a changed cost still changes the key.
std::expected<Key, std::string> cheap_derive(std::string_view pass, Salt salt, std::uint32_t m, std::uint32_t t,
                                             std::uint32_t p) {
  // Dividing by 1024 only from 8192 up leaves small costs unchanged. Changing any cost still
  // changes the derived key, so header tampering is still detected.
  return derive_backup_key(pass, salt, m >= 8192 ? m / 1024 : m, t, p);
}

// A fixed salt and nonce make the image deterministic, so its header bytes can be compared
// exactly.
const std::uint8_t kSalt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const std::uint8_t kNonce[12] = {21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};
constexpr const char* kPass = "correct horse";

Bytes cheap_image(std::string_view json) { return *build_backup_image(kPass, json, kSalt, kNonce, cheap_derive); }

// Writes v little-endian into the four bytes from offset at; for example 65536 becomes 00 00 01
// 00. Offset 7 is memory, 11 is passes and 15 is lanes.
void put_u32(Bytes& image, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) image[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(BackupImage, HeaderLayoutIsByteExact) {
  const Bytes image = cheap_image("{}");
  // 47 header bytes plus the 2 plaintext bytes of {} plus the 16-byte tag.
  ASSERT_EQ(image.size(), 47u + 2 + 16);
  EXPECT_EQ(to_hex(Bytes(image.begin(), image.begin() + 35)),
            "564e5452424b"  // VNTRBK
            "01"            // version
            "00000100"
            "03000000"
            "01000000"                            // 65536 KiB, 3 passes, 1 lane
            "0102030405060708090a0b0c0d0e0f10");  // salt
  // Bytes 35 to 46 hold the nonce, 21 through 32.
  EXPECT_EQ(to_hex(Bytes(image.begin() + 35, image.begin() + 47)), "15161718191a1b1c1d1e1f20");
  EXPECT_EQ(*open_backup_image(image, kPass, cheap_derive), "{}");
}

TEST(BackupImage, HeaderChecksRunInOrderAndBeforeAnyDerivation) {
  const Bytes good = cheap_image("{\"a\":1}");
  struct Case {
    const char* name;
    std::function<void(Bytes&)> change;
    std::string_view message;
  };
  // Cases follow the order of the checks: size and magic, then version, then cost limits. A fault
  // in a later field is hidden by an earlier one, as version 2 with time 0 shows.
  const Case cases[] = {
      {"empty", [](Bytes& b) { b.clear(); }, kNotBackup},
      {"header only", [](Bytes& b) { b.resize(47); }, kNotBackup},
      {"wrong magic", [](Bytes& b) { b[0] = 'v'; }, kNotBackup},
      {"sixth magic byte", [](Bytes& b) { b[5] ^= 0x01; }, kNotBackup},
      {"version 0", [](Bytes& b) { b[6] = 0; }, kNewerBackup},
      {"version 2", [](Bytes& b) { b[6] = 2; }, kNewerBackup},
      {"version 2, bad costs",
       [](Bytes& b) {
         b[6] = 2;
         put_u32(b, 11, 0);
       },
       kNewerBackup},
      {"memory 7", [](Bytes& b) { put_u32(b, 7, 7); }, "memory cost is too small"},
      {"memory below 8 per lane",
       [](Bytes& b) {
         // 15 KiB over 2 lanes is under 8 KiB per lane, so a total above 8 is not enough.
         put_u32(b, 7, 15);
         put_u32(b, 15, 2);
       },
       "memory cost is too small"},
      {"time 0", [](Bytes& b) { put_u32(b, 11, 0); }, "time cost is too small"},
      {"lanes 0", [](Bytes& b) { put_u32(b, 15, 0); }, "not enough threads"},
      {"lanes 2^24",
       [](Bytes& b) {
         // Memory is at its maximum, so the lane count is what gets refused.
         put_u32(b, 7, 0xffffffff);
         put_u32(b, 15, 1u << 24);
       },
       "too many threads"},
      {"1 GiB x 64 passes",
       [](Bytes& b) {
         // 2^20 KiB is 1 GiB; together with 64 passes this is far past the bound.
         put_u32(b, 7, 1u << 20);
         put_u32(b, 11, 64);
       },
       kCostsOutOfBounds},
      {"memory 4 TiB", [](Bytes& b) { put_u32(b, 7, 0xffffffff); }, kCostsOutOfBounds},
      {"export memory, 13 passes", [](Bytes& b) { put_u32(b, 11, 13); }, kCostsOutOfBounds},
      {"1 pass over 768 MiB",
       [](Bytes& b) {
         // 786433 KiB is one past 768 MiB, which the test refuses even with a single pass.
         put_u32(b, 7, 786433);
         put_u32(b, 11, 1);
       },
       kCostsOutOfBounds},
      {"passes overflowing 32 bits",
       [](Bytes& b) {
         // 0x10000 passes times 65536 KiB is 2^32, which wraps a 32-bit product to zero. The test
         // still expects a refusal.
         put_u32(b, 7, 65536);
         put_u32(b, 11, 0x10000);
       },
       kCostsOutOfBounds},
      {"5 lanes", [](Bytes& b) { put_u32(b, 15, 5); }, kCostsOutOfBounds},
  };
  for (const auto& c : cases) {
    Bytes image = good;
    c.change(image);
    int derived = 0;
    auto opened = open_backup_image(image, kPass,
                                    [&](std::string_view p, Salt s, std::uint32_t m, std::uint32_t t, std::uint32_t l) {
                                      ++derived;
                                      return derive_backup_key(p, s, m, t, l);
                                    });
    ASSERT_FALSE(opened) << c.name;
    EXPECT_EQ(opened.error(), c.message) << c.name;
    // Format and version are refused before the deriver is even asked; costs
    // are refused by derive_backup_key itself, before Argon2 runs.
    if (c.message == kNotBackup || c.message == kNewerBackup) {
      EXPECT_EQ(derived, 0) << c.name;
    }
  }
}

// Costs up to the bound are derived (a backup written with somewhat higher
// costs elsewhere still opens); one step past it is refused.
TEST(BackupImage, CostBoundEdges) {
  EXPECT_EQ(check_backup_costs(kExportMemoryKib, kExportTimeCost, kExportParallelism), std::nullopt);
  // The accepted cases all keep memory times passes at or below 786432 KiB and use at most 4
  // lanes. For example, 262144 KiB times 4 passes is 1048576 KiB and is refused.
  EXPECT_EQ(check_backup_costs(65536, 12, 4), std::nullopt);
  EXPECT_EQ(check_backup_costs(786432, 1, 4), std::nullopt);
  EXPECT_EQ(check_backup_costs(262144, 3, 1), std::nullopt);
  EXPECT_EQ(check_backup_costs(262144, 4, 1), kCostsOutOfBounds);
  EXPECT_EQ(check_backup_costs(65536, 12, 5), kCostsOutOfBounds);
}

TEST(BackupImage, ChangedHeaderFieldsOrCiphertextFailAsWrongPassphrase) {
  const Bytes good = cheap_image("{\"goals\":[]}");
  // Each of these changes is expected to surface only as a wrong passphrase, never as a format
  // error.
  const std::pair<const char*, std::function<void(Bytes&)>> cases[] = {
      {"salt byte", [](Bytes& b) { b[19] ^= 1; }},
      {"last salt byte", [](Bytes& b) { b[34] ^= 0x80; }},
      {"nonce byte", [](Bytes& b) { b[35] ^= 1; }},
      {"memory cost", [](Bytes& b) { put_u32(b, 7, 32768); }},
      {"time cost", [](Bytes& b) { put_u32(b, 11, 2); }},
      {"lanes", [](Bytes& b) { put_u32(b, 15, 2); }},
      {"ciphertext", [](Bytes& b) { b[47] ^= 4; }},
      {"tag", [](Bytes& b) { b.back() ^= 1; }},
      {"cut ciphertext", [](Bytes& b) { b.erase(b.begin() + 47); }},
      {"header + 1 byte", [](Bytes& b) { b.resize(48); }},
      {"header + 15 bytes", [](Bytes& b) { b.resize(62); }},
  };
  // Images shorter than header plus tag, at 48 and 62 bytes, are also reported as a wrong
  // passphrase.
  for (const auto& [name, change] : cases) {
    Bytes image = good;
    change(image);
    auto opened = open_backup_image(image, kPass, cheap_derive);
    ASSERT_FALSE(opened) << name;
    EXPECT_EQ(opened.error(), kWrongPassphrase) << name;
  }
  // Near misses: one changed letter, changed case, a trailing space, one letter short.
  for (const char* pass : {"correct horsf", "Correct horse", "correct horse ", "correct hors"}) {
    auto opened = open_backup_image(good, pass, cheap_derive);
    ASSERT_FALSE(opened) << pass;
    EXPECT_EQ(opened.error(), kWrongPassphrase);
  }
}

TEST(BackupImage, DecryptedBytesMustBeUtf8) {
  // Written directly: backup_export itself refuses such text.
  auto opened = open_backup_image(cheap_image("{\xc3"), kPass, cheap_derive);
  // The index counts bytes: 0xC3 at index 1 starts a two-byte sequence that never gets its second
  // byte.
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), "incomplete UTF-8 sequence at index 1");
}

TEST(DeriveBackupKey, MatchesTheReferenceArgon2Tool) {
  // echo -n password | argon2 somesaltsomesalt -id -t 2 -k 256 -p 2 -l 32 -r
  const auto salt = bytes_of("somesaltsomesalt");
  // 256 KiB of memory, 2 passes, 2 lanes and a 32-byte key, matching the tool's -k, -t, -p and -l
  // flags.
  auto key = derive_backup_key("password", Salt(salt.data(), 16), 256, 2, 2);
  ASSERT_TRUE(key);
  EXPECT_EQ(to_hex(Bytes(key->bytes().begin(), key->bytes().end())),
            "c112d2ee6b9d514413f806243187952186e8f19cacab80f20a823d549f111d2c");
}

class BackupFile : public ::testing::Test {
 protected:
  testing::TempDataHome dir;
  // Resolves a file name inside the temporary data home.
  std::string path(const char* name) const { return (dir.root() / name).string(); }
};

TEST_F(BackupFile, ExportsAndImportsWithTheRealCosts) {
  ASSERT_TRUE(backup_export(path("empty.vantrel"), kPass, ""));
  // Empty plaintext still gives 47 header bytes plus the 16-byte tag, 63 in all.
  EXPECT_EQ(std::filesystem::file_size(path("empty.vantrel")), 63u);
  EXPECT_EQ(*backup_import(path("empty.vantrel"), kPass), "");

  const std::string doc = R"({"format":"vantrel-store","version":2,"data":{"m":"Café ₿"}})";
  ASSERT_TRUE(backup_export(path("a.vantrel"), kPass, doc));
  ASSERT_TRUE(backup_export(path("b.vantrel"), kPass, doc));
  const auto a = read_all(path("a.vantrel")), b = read_all(path("b.vantrel"));
  ASSERT_EQ(a.size(), 47 + doc.size() + 16);
  // Two exports of the same document with the same passphrase share the first 19 bytes (magic,
  // version, costs). Their salt (19–34), nonce (35–46) and ciphertext all differ.
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 19), Bytes(b.begin(), b.begin() + 19));
  EXPECT_NE(Bytes(a.begin() + 19, a.begin() + 35), Bytes(b.begin() + 19, b.begin() + 35));
  EXPECT_NE(Bytes(a.begin() + 35, a.begin() + 47), Bytes(b.begin() + 35, b.begin() + 47));
  EXPECT_NE(Bytes(a.begin() + 47, a.end()), Bytes(b.begin() + 47, b.end()));
  EXPECT_EQ(*backup_import(path("a.vantrel"), kPass), doc);
  EXPECT_EQ(*backup_import(path("b.vantrel"), kPass), doc);
  EXPECT_EQ(backup_import(path("a.vantrel"), "correct horse ").error(), kWrongPassphrase);
}

TEST_F(BackupFile, PassphraseLengthCountsUtf16Units) {
  // The minimum is 8 UTF-16 units. A non-BMP character counts 2, and each two-byte UTF-8 character
  // counts 1, so 7 of them (14 bytes) still fall short.
  const std::pair<const char*, bool> cases[] = {
      {"abcdefg", false},
      {"abcdefgh", true},
      {"\xf0\x9f\x94\x91\xf0\x9f\x94\x92\xf0\x9f\x92\xb0\xf0\x9f\x8c\x95", true},  // 4 non-BMP = 8
      {"\xf0\x9f\x94\x91\xf0\x9f\x94\x92\xf0\x9f\x92\xb0"
       "a",
       false},                                                              // 7 units
      {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4", false},  // 7 letters, 14 bytes
  };
  int n = 0;
  for (auto [pass, ok] : cases) {
    const std::string file = path(("p" + std::to_string(n++) + ".vantrel").c_str());
    auto r = backup_export(file, pass, "{}");
    EXPECT_EQ(r.has_value(), ok) << pass;
    // A refused passphrase leaves no file behind.
    EXPECT_EQ(std::filesystem::exists(file), ok) << pass;
    if (!ok) {
      EXPECT_EQ(r.error(), kMinPassphrase);
    }
  }
}

TEST_F(BackupFile, NonAsciiPassphraseIsUsedAsItsExactUtf8Bytes) {
  const char* composed = "p\xc3\xa4sswort-\xc3\xa9t\xc3\xa9";       // ä, é precomposed
  const char* decomposed = "pa\xcc\x88sswort-e\xcc\x81te\xcc\x81";  // same text, NFD
  ASSERT_TRUE(backup_export(path("n.vantrel"), composed, "[1]"));
  EXPECT_EQ(*backup_import(path("n.vantrel"), std::string(composed)), "[1]");
  // No Unicode normalisation is applied: the decomposed spelling is different bytes, so it gives a
  // different key.
  EXPECT_EQ(backup_import(path("n.vantrel"), decomposed).error(), kWrongPassphrase);
}

TEST_F(BackupFile, FileSystemFailuresAreReported) {
  auto missing = backup_import(path("missing.vantrel"), kPass);
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos);

  auto folder = backup_import(dir.root().string(), kPass);
  ASSERT_FALSE(folder);
  // The system's error text is passed through inside the message.
  EXPECT_NE(folder.error().find("Is a directory"), std::string::npos) << folder.error();

  auto unwritable = backup_export(path("no/such/folder/x.vantrel"), kPass, "{}");
  ASSERT_FALSE(unwritable);
  EXPECT_NE(unwritable.error().find("No such file or directory"), std::string::npos);

  // Paths that are not files are refused at once instead of read forever.
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  // The FIFO has no writer and /dev/zero never ends. Both get the same not-a-regular-file message.
  for (const std::string& special : {path("fifo"), std::string("/dev/zero")}) {
    auto r = backup_import(special, kPass);
    ASSERT_FALSE(r) << special;
    EXPECT_NE(r.error().find("not a regular file"), std::string::npos) << r.error();
  }

  // A sparse file over the limit is refused without being read.
  const std::string huge = path("huge.vantrel");
  write_all(huge, {});
  // This is 1 GiB plus one byte, and truncate extends the file without writing data, so the
  // refusal depends only on the reported size.
  ASSERT_EQ(::truncate(huge.c_str(), (off_t{1} << 30) + 1), 0);
  EXPECT_EQ(backup_import(huge, kPass).error(), kBackupTooLarge);

  auto not_utf8 = backup_export(path("bad.vantrel"), kPass, "{\xc3");
  ASSERT_FALSE(not_utf8);
  EXPECT_EQ(not_utf8.error(), "incomplete UTF-8 sequence at index 1");
  // The UTF-8 check comes before any write, so the target never appears.
  EXPECT_FALSE(std::filesystem::exists(path("bad.vantrel")));

  // Seven bytes of magic and version are shorter than the header, so this is not a backup rather
  // than a wrong passphrase.
  write_all(path("short.vantrel"), bytes_of("VNTRBK\x01"));
  EXPECT_EQ(backup_import(path("short.vantrel"), kPass).error(), kNotBackup);
}

}  // namespace
}  // namespace vantrel::store

namespace vantrel::store {
namespace {

TEST_F(BackupFile, ExportIsTheUsersAloneAndRefusesTheStateFile) {
  // A umask of 0 removes the process mask, so the 0600 checked below is the mode backup_export
  // sets itself.
  const mode_t old = ::umask(0);
  const bool written = backup_export(path("mine.vantrel"), kPass, "{}").has_value();
  ::umask(old);
  ASSERT_TRUE(written);
  struct stat st {};
  ASSERT_EQ(::stat(path("mine.vantrel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // Over the state file, under its own name, another spelling or a link to it.
  const auto state = dir.state_file();
  std::filesystem::create_directories(state.parent_path());
  write_all(state.string(), {1, 2, 3});
  std::filesystem::create_symlink(state, path("link.vantrel"));
  // The spellings differ but all name the same file: a dot segment and a symlink both lead to the
  // state file.
  const std::string spellings[] = {
      state.string(),
      (state.parent_path() / "." / "vantrel-store.enc").string(),
      path("link.vantrel"),
  };
  for (const auto& target : spellings) {
    EXPECT_EQ(backup_export(target, kPass, "{}").error(), kIsStateFile) << target;
  }
  // Refused exports leave the state file's bytes untouched.
  EXPECT_EQ(read_all(state.string()), (Bytes{1, 2, 3}));
}

// A full disk during an export over an existing backup: a clear message, and
// the old backup is still there, whole; no temporary file is left.
TEST(BackupOnFullDisk, FailsClearlyAndLeavesTheOldBackup) {
  // A 1 MiB filesystem: the 600 KiB backup fits, but a 700 KiB one cannot be written beside it.
  testing::SmallTmpfs fs(1 << 20);
  // If the scratch filesystem cannot be mounted, the test is skipped with the reason given.
  if (!fs.mounted()) GTEST_SKIP() << fs.why();
  const std::string file = (fs.path() / "vantrel-backup-20260201.vantrel").string();
  ASSERT_TRUE(backup_export(file, kPass, std::string(600 * 1024, 'a')));
  const auto before = read_all(file);
  auto r = backup_export(file, "another passphrase", std::string(700 * 1024, 'b'));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "cannot write " + file + ": No space left on device");
  // The old file is byte-identical and still opens with the old passphrase, so the failed export
  // never overwrote it in place.
  EXPECT_EQ(read_all(file), before);
  EXPECT_EQ(*backup_import(file, kPass), std::string(600 * 1024, 'a'));
  int entries = 0;
  // Counting every entry catches a leftover file of any name.
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(fs.path())) ++entries;
  EXPECT_EQ(entries, 1) << "a temporary file was left";
}

}  // namespace
}  // namespace vantrel::store

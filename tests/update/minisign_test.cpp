// Signatures made by the minisign tool, verified by the updater: both forms,
// and every way a download or its signature can be changed.
#include "shell/update/minisign.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "temp_dir.hpp"

using namespace vantrel::shell::update;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes.
std::string read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Standard base64 with '=' padding, because the parsers take key and signature files as base64 of
// their full text; e.g. the single byte "M" (0x4D) gives n = 0x4D0000, indices 19 and 16, so
// "TQ==".
std::string b64(const std::string& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned n = static_cast<unsigned char>(bytes[i]) << 16 |
                       (i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0);
    out += kAlphabet[n >> 18 & 63];
    out += kAlphabet[n >> 12 & 63];
    out += i + 1 < bytes.size() ? kAlphabet[n >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Assertions in a void helper return only from the helper, so the caller's later steps still run
// after a failed command.
void run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

class Minisign : public ::testing::Test {
 protected:
  // Keys and signatures are made once per suite by the minisign command, which must be on the
  // path; every test reads the files under dir_.
  static void SetUpTestSuite() {
    dir_ = new TempDir("minisign");
    const fs::path& d = dir_->path();
    std::string bundle(300000, '\0');
    // A fixed byte pattern with values 0 to 250, the same on each run and long enough for offset
    // 123456 below.
    for (std::size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<char>(i * 7919 % 251);
    write(d / "bundle.tar.gz", bundle);
    for (const char* k : {"ours", "theirs"}) {
      // -W makes the secret keys passwordless so signing needs no input; -f overwrites existing
      // key files.
      run("minisign -G -W -f -p " + (d / k).string() + ".pub -s " + (d / k).string() + ".key >/dev/null");
    }
    // Each signature carries the same trusted comment; passing -l as extra makes the legacy form,
    // and without it the prehashed form is made.
    const auto sign = [&](const char* key, const char* sig, const char* extra) {
      run("minisign -S " + std::string(extra) + " -s " + (d / key).string() + ".key -m " +
          (d / "bundle.tar.gz").string() + " -x " + (d / sig).string() + " -t 'vantrel 0.6.3 linux-x86_64' >/dev/null");
    };
    sign("ours", "prehashed.sig", "");
    sign("ours", "legacy.sig", "-l");
    // Made with the other key, for the wrong-key test.
    sign("theirs", "theirs.sig", "");
  }
  static void TearDownTestSuite() { delete dir_; }

  static fs::path at(const char* name) { return dir_->path() / name; }

  static PublicKey our_key() {
    // The key is passed as base64 of the whole .pub file, comment line included.
    auto k = parse_public_key(b64(read(at("ours.pub"))));
    EXPECT_TRUE(k) << k.error();
    // A failed parse is recorded and a default key returned so the test still reaches its own
    // checks.
    return k.value_or(PublicKey{});
  }

  // Verifies `file` against the signature file text `sig`.
  static std::expected<void, std::string> verify(const fs::path& file, const std::string& sig) {
    // Parse errors are returned unchanged, before the file is opened.
    const auto parsed = parse_signature(b64(sig));
    if (!parsed) return std::unexpected(parsed.error());
    const int fd = open(file.c_str(), O_RDONLY);
    auto r = verify_file(fd, our_key(), *parsed);
    close(fd);
    return r;
  }

  static TempDir* dir_;
};

TempDir* Minisign::dir_ = nullptr;

TEST_F(Minisign, ReadsTheKeyFileAsConfigured) {
  const std::string file = read(at("ours.pub"));
  // 152 base64 characters are 38 groups of three bytes, so the .pub file is 112 to 114 bytes long.
  EXPECT_EQ(b64(file).size(), 152u);  // the configured form
  const auto key = parse_public_key(b64(file));
  ASSERT_TRUE(key) << key.error();
  // The id minisign prints in the key's comment.
  EXPECT_NE(file.find("minisign public key " + key_id_text(key->id)), std::string::npos) << file;
  // The generated key above is random; these fix the leading-zero form the tool prints.
  for (const auto& [id, text] : std::vector<std::pair<KeyId, std::string>>{
           {{0x1a, 0x2e, 0x40, 0x42, 0x2c, 0xf4, 0x50, 0x0d}, "D50F42C42402E1A"},
           {{0x1a, 0x2e, 0x40, 0x42, 0x2c, 0xf4, 0x50, 0xad}, "AD50F42C42402E1A"},
           {{0, 0, 0, 0, 0, 0, 0, 0}, "0"}})
    EXPECT_EQ(key_id_text(id), text);
}

TEST_F(Minisign, AcceptsBothFormsOfTheToolsSignature) {
  for (const char* sig : {"prehashed.sig", "legacy.sig"}) {
    const auto parsed = parse_signature(b64(read(at(sig))));
    ASSERT_TRUE(parsed) << sig;
    // Only the signature made without -l is prehashed.
    EXPECT_EQ(parsed->prehashed, std::string(sig) == "prehashed.sig");
    EXPECT_EQ(parsed->trusted_comment, "vantrel 0.6.3 linux-x86_64");
    const auto ok = verify(at("bundle.tar.gz"), read(at(sig)));
    EXPECT_TRUE(ok) << sig << ": " << ok.error();
  }
}

TEST_F(Minisign, RefusesAChangedFileOrComment) {
  std::string bundle = read(at("bundle.tar.gz"));
  // One bit is flipped inside the 300000 bytes; longer.tar.gz instead keeps every byte and adds
  // one.
  bundle[123456] ^= 1;
  write(at("tampered.tar.gz"), bundle);
  write(at("longer.tar.gz"), read(at("bundle.tar.gz")) + "x");
  for (const char* sig : {"prehashed.sig", "legacy.sig"}) {
    for (const char* file : {"tampered.tar.gz", "longer.tar.gz"}) {
      const auto r = verify(at(file), read(at(sig)));
      ASSERT_FALSE(r) << sig << " " << file;
      EXPECT_EQ(r.error(), "The update's signature does not match the downloaded file");
    }
    std::string text = read(at(sig));
    // Base64 lines hold no '.', so the first "0.6.3" is in the trusted comment; the file signature
    // still holds and only the comment check can fail.
    text.replace(text.find("0.6.3"), 5, "9.9.9");
    const auto r = verify(at("bundle.tar.gz"), text);
    ASSERT_FALSE(r) << sig;
    EXPECT_EQ(r.error(), "The update's trusted comment does not match its signature");
  }
}

TEST_F(Minisign, RefusesAnotherKeysSignature) {
  const std::string theirs = read(at("theirs.sig"));
  // The key id is checked before the signature, so the message names both ids.
  const auto r = verify(at("bundle.tar.gz"), theirs);
  ASSERT_FALSE(r);
  const auto their_key = parse_public_key(b64(read(at("theirs.pub"))));
  EXPECT_EQ(r.error(), "The update is signed with key " + key_id_text(their_key->id) + ", not with the update key " +
                           key_id_text(our_key().id));

  // Their signature under our key id: the id matches, the signature does not.
  auto forged = *parse_signature(b64(theirs));
  // With the id replaced the id check passes, so the failure must come from the signature itself.
  forged.key_id = our_key().id;
  const int fd = open(at("bundle.tar.gz").c_str(), O_RDONLY);
  const auto f = verify_file(fd, our_key(), forged);
  close(fd);
  ASSERT_FALSE(f);
  EXPECT_EQ(f.error(), "The update's signature does not match the downloaded file");
}

TEST_F(Minisign, RefusesMalformedKeysAndSignatures) {
  const std::string pub = read(at("ours.pub"));
  // Refused: empty text, text that is not base64, extra bytes before the file, a file cut to 60
  // bytes, and the key line without its comment line.
  for (const std::string& bad : {std::string(), std::string("not base64!"), b64("RWQ" + pub), b64(pub.substr(0, 60)),
                                 b64(pub.substr(pub.find('\n') + 1))}) {
    EXPECT_FALSE(parse_public_key(bad)) << bad;
  }
  std::string sig = read(at("prehashed.sig"));
  const std::string two_lines = sig.substr(0, sig.find("trusted comment"));
  // Refused: empty text, the first two lines with no trusted comment, a changed first character,
  // and the signature file not base64-encoded.
  for (const std::string& bad : {std::string(), b64(two_lines), b64("x" + sig.substr(1)), sig}) {
    EXPECT_FALSE(parse_signature(bad)) << bad;
  }
}

}  // namespace

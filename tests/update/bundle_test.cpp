// Unpacking bundles: an installed tree comes out as it went in; a bundle that
// would write or point outside its folder is refused and leaves nothing.
#include "shell/update/bundle.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tar_maker.hpp"
#include "temp_dir.hpp"

using namespace vantrel::shell::update;
namespace fs = std::filesystem;

namespace {

// unpack_bundle takes a raw descriptor, so the bundle is opened here and closed after unpacking,
// whatever the result.
std::expected<void, std::string> unpack(const fs::path& bundle, const fs::path& dest) {
  const int fd = open(bundle.c_str(), O_RDONLY);
  auto r = unpack_bundle(fd, dest);
  close(fd);
  return r;
}

unsigned mode_of(const fs::path& p) {
  struct stat st {};
  // lstat describes a link itself, not its target.
  lstat(p.c_str(), &st);
  // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
  return st.st_mode & 07777;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(Bundle, UnpacksAnInstalledTree) {
  TempDir dir("bundle");
  const fs::path tar = dir.path() / "ok.tar.gz", dest = dir.path() / "0.6.3";
  // The entries mix "./" prefixes, a doubled slash, a set-id executable, a relative symlink, a
  // hard link named by its path inside the bundle, and a link to "." that stays inside.
  make_tar(tar, {
                    {"./", 'd', "", 0755},
                    {"./bin/", 'd', "", 0700},
                    {"./bin/vantrel", 'f', "#!/bin/sh\necho new\n", 04750},
                    {"./share/doc/notes", 'f', "notes", 0600},
                    {"./share/alias", 'l', "../bin/vantrel"},
                    {"./share/doc/same", 'h', "share/doc/notes"},
                    {"share//top", 'l', "."},
                });
  const auto r = unpack(tar, dest);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(read(dest / "bin/vantrel"), "#!/bin/sh\necho new\n");
  EXPECT_EQ(mode_of(dest / "bin/vantrel"), 0755u);  // no set-id bits, executable for all
  // The folder declared 0700 and the file declared 0600 come out as 0755 and 0644, so unpacked
  // modes are set by the unpacker rather than copied from the bundle.
  EXPECT_EQ(mode_of(dest / "bin"), 0755u);
  EXPECT_EQ(mode_of(dest / "share/doc/notes"), 0644u);
  EXPECT_EQ(fs::read_symlink(dest / "share/alias"), "../bin/vantrel");
  // The hard link must carry the notes file's content, though its target is written relative to
  // the bundle root.
  EXPECT_EQ(read(dest / "share/doc/same"), "notes");
  // "share//top" lands at share/top, and its "." target is allowed because it stays inside.
  EXPECT_TRUE(fs::is_symlink(dest / "share/top"));
}

TEST(Bundle, RefusesBundlesThatLeaveTheirFolder) {
  struct Case {
    const char* name;
    std::vector<TarEntry> entries;
    const char* message;
  };
  TempDir dir("bundle");
  // A sibling of the destination that every case tries to reach; after each case it must still
  // hold only "evil" with its original text.
  const fs::path outside = dir.path() / "outside";
  fs::create_directory(outside);
  const std::string out = outside.string();
  const Case cases[] = {
      {"absolute path", {{"bin/vantrel", 'f', "ok", 0755}, {out + "/evil", 'f', "x"}}, "absolute path"},
      {"dot-dot", {{"../outside/evil", 'f', "x"}}, "path with \"..\""},
      {"inner dot-dot", {{"bin/../../outside/evil", 'f', "x"}}, "path with \"..\""},
      {"link to an absolute place", {{"share/out", 'l', out}}, "link that leaves it"},
      {"link up and out", {{"share/out", 'l', "../../outside"}}, "link that leaves it"},
      // Each link alone stays inside; together the second leaves.
      {"links that leave together", {{"a", 'l', "."}, {"b", 'l', "a/.."}}, "link that leaves it"},
      {"write through a link", {{"bin", 'd', ""}, {"lib", 'l', "bin"}, {"lib/evil", 'f', "x"}}, "path through a link"},
      {"hard link out", {{"h", 'h', out + "/evil"}}, "hard link to something outside its files"},
      {"hard link up", {{"h", 'h', "../outside/evil"}}, "hard link to something outside its files"},
      {"fifo", {{"pipe", 'p', ""}}, "neither file, folder nor link"},
  };
  std::ofstream(outside / "evil") << "untouched";
  for (const auto& c : cases) {
    // The same bundle and destination serve every case; this works only because a refused unpack
    // must leave no destination behind, which the loop checks.
    const fs::path tar = dir.path() / "bad.tar.gz", dest = dir.path() / "new";
    make_tar(tar, c.entries);
    const auto r = unpack(tar, dest);
    // ASSERT ends the whole test at the first case that is accepted.
    ASSERT_FALSE(r) << c.name;
    EXPECT_NE(r.error().find(c.message), std::string::npos) << c.name << ": " << r.error();
    // symlink_status also catches a dangling link left at the destination, which exists() would
    // miss.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest))) << c.name << ": the folder is left";
    EXPECT_EQ(read(outside / "evil"), "untouched") << c.name;
    // Exactly one entry, "evil" itself, so no case created anything else outside.
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << c.name;
  }
}

TEST(Bundle, RefusesWhatIsNotABundle) {
  TempDir dir("bundle");
  const fs::path good = dir.path() / "good.tar.gz";
  make_tar(good, {{"bin/vantrel", 'f', std::string(200000, 'v'), 0755}});
  std::ifstream in(good, std::ios::binary);
  // The truncated case keeps only the first half of this valid bundle's bytes.
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const std::pair<const char*, std::string> cases[] = {
      {"garbage", "<html>502 Bad Gateway</html>"},
      {"truncated", bytes.substr(0, bytes.size() / 2)},
      {"empty", ""},
  };
  for (const auto& [name, content] : cases) {
    const fs::path bad = dir.path() / "bad", dest = dir.path() / "new";
    // "bad" is rewritten each round; the empty case leaves a zero-byte file.
    std::ofstream(bad, std::ios::binary) << content;
    const auto r = unpack(bad, dest);
    EXPECT_FALSE(r) << name;
    EXPECT_FALSE(fs::exists(dest)) << name;
  }
}

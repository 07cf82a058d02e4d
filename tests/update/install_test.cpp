// The per-user install an update replaces: telling it from other copies, and
// installing a version beside the running one with one switch of `current`.
#include "shell/update/install.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "tar_maker.hpp"
#include "temp_dir.hpp"

using namespace vantrel::shell::update;
namespace fs = std::filesystem;

namespace {

// <root>/<version>/bin/vantrel for each version, `current` linking to the last.
fs::path make_install(const fs::path& root, std::initializer_list<const char*> versions) {
  // Each version's bin/vantrel holds its own version name as text, with mode 0711 (owner all 0700,
  // plus group and others execute 010 and 001).
  for (const char* v : versions) {
    fs::create_directories(root / v / "bin");
    std::ofstream(root / v / "bin/vantrel") << v;
    fs::permissions(root / v / "bin/vantrel", fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  }
  // current is a relative link holding only the last version's name; versions must not be empty,
  // or end() - 1 is invalid.
  fs::create_directory_symlink(*(versions.end() - 1), root / "current");
  // The returned path goes through the version folder, not through current.
  return root / *(versions.end() - 1) / "bin/vantrel";
}

std::set<std::string> entries(const fs::path& dir) {
  std::set<std::string> out;
  // Collects bare names one level deep, so a staging folder left in root would show up in
  // comparisons.
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

std::expected<fs::path, std::string> install(const InstallLayout& layout, const fs::path& bundle,
                                             const std::string& version) {
  const int fd = open(bundle.c_str(), O_RDONLY);
  auto r = install_bundle(layout, fd, version);
  close(fd);
  return r;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace

TEST(Install, TellsAPerUserInstallFromOtherCopies) {
  TempDir dir("install");
  const fs::path root = dir.path() / "lib/vantrel";
  const fs::path exe = make_install(root, {"0.6.2"});
  // Started through its real path or through current, the layout must come out as the same
  // canonical paths.
  for (const fs::path& started : {exe, root / "current/bin/vantrel"}) {
    const auto layout = per_user_install(started, "Vantrel");
    ASSERT_TRUE(layout) << layout.error();
    EXPECT_EQ(layout->root, fs::canonical(root));
    EXPECT_EQ(layout->running, fs::canonical(root / "0.6.2"));
    // exe is only the file name, not a path.
    EXPECT_EQ(layout->exe, "vantrel");
  }

  // A build tree: no `current` beside the executable's folder.
  fs::create_directories(dir.path() / "build/src/lib");
  // The file and its folder must exist, since the expected message uses the canonical path of that
  // folder.
  std::ofstream(dir.path() / "build/src/lib/vantrel") << "x";
  const auto built = per_user_install(dir.path() / "build/src/lib/vantrel", "Vantrel");
  ASSERT_FALSE(built);
  EXPECT_EQ(built.error(), "This copy of Vantrel runs from " + fs::canonical(dir.path() / "build/src/lib").string() +
                               ", which is not a per-user install, so it cannot update itself: update it where it "
                               "was built, or install Vantrel for this user to get updates.");

  // A system package.
  const auto system = per_user_install("/usr/bin/env", "Vantrel");
  // /usr/bin/env serves as an existing executable outside any per-user layout; the message names
  // it as given.
  ASSERT_FALSE(system);
  EXPECT_EQ(system.error(),
            "Vantrel was installed as a system package (/usr/bin/env): update it with the system's "
            "package manager, for example: sudo apt update && sudo apt upgrade.");
}

TEST(Install, PutsTheNewVersionBesideTheRunningOneAndSwitchesCurrent) {
  TempDir dir("install");
  const fs::path root = dir.path() / "vantrel";
  const fs::path exe = make_install(root, {"0.5.0", "0.6.1", "0.6.2"});
  const auto layout = per_user_install(exe, "Vantrel");
  ASSERT_TRUE(layout) << layout.error();
  // Even before an update, the restart path goes through current rather than the running version's
  // folder.
  EXPECT_EQ(restart_executable(exe), fs::canonical(root) / "current/bin/vantrel");

  const fs::path bundle = dir.path() / "0.6.3.tar.gz";
  // The new bin/vantrel is 0755 so it counts as startable; share/doc/notes checks that other files
  // come along.
  make_tar(bundle, {{"bin/vantrel", 'f', "0.6.3", 0755}, {"share/doc/notes", 'f', "n"}});
  const auto started = install(*layout, bundle, "0.6.3");
  ASSERT_TRUE(started) << started.error();
  EXPECT_EQ(*started, fs::canonical(root) / "current/bin/vantrel");
  // The new link holds only the version name, relative like the one make_install writes.
  EXPECT_EQ(fs::read_symlink(root / "current"), "0.6.3");
  EXPECT_EQ(read(root / "current/bin/vantrel"), "0.6.3");
  // The replaced (and running) version stays for a rollback; older ones go,
  // and so does the staging folder.
  EXPECT_EQ(entries(root), (std::set<std::string>{"0.6.2", "0.6.3", "current"}));
  // The restart path is unchanged after the switch because it already goes through current.
  EXPECT_EQ(restart_executable(exe), fs::canonical(root) / "current/bin/vantrel");

  // The next update, still from the running 0.6.2: the version it replaces
  // (0.6.3) and the running one stay.
  make_tar(bundle, {{"bin/vantrel", 'f', "0.6.4", 0755}});
  // The layout still names 0.6.2 as running, as if the program had not restarted after the first
  // update.
  ASSERT_TRUE(install(*layout, bundle, "0.6.4"));
  EXPECT_EQ(entries(root), (std::set<std::string>{"0.6.2", "0.6.3", "0.6.4", "current"}));
  EXPECT_EQ(read(root / "current/bin/vantrel"), "0.6.4");
}

TEST(Install, ARefusedBundleChangesNothing) {
  TempDir dir("install");
  const fs::path root = dir.path() / "vantrel";
  const auto layout = per_user_install(make_install(root, {"0.6.1", "0.6.2"}), "Vantrel");
  ASSERT_TRUE(layout);
  const fs::path bundle = dir.path() / "b.tar.gz";
  // A missing bin/vantrel and one without execute bits (0644) fail with the same message.
  const std::pair<std::vector<TarEntry>, std::string> cases[] = {
      {{{"share/doc/notes", 'f', "n"}}, "The update bundle holds no bin/vantrel to start"},
      {{{"bin/vantrel", 'f', "not executable", 0644}}, "The update bundle holds no bin/vantrel to start"},
      {{{"bin/vantrel", 'f', "x", 0755}, {"../escape", 'f', "x"}}, "path with \"..\""},
  };
  for (const auto& [content, message] : cases) {
    make_tar(bundle, content);
    const auto r = install(*layout, bundle, "0.6.3");
    ASSERT_FALSE(r) << message;
    EXPECT_NE(r.error().find(message), std::string::npos) << r.error();
    // After each refusal root holds exactly what make_install created, so no staging or partial
    // version folder remains.
    EXPECT_EQ(entries(root), (std::set<std::string>{"0.6.1", "0.6.2", "current"}));
    EXPECT_EQ(fs::read_symlink(root / "current"), "0.6.2");
    EXPECT_FALSE(fs::exists(dir.path() / "escape"));
  }
  // Installing the version in use would replace the running files.
  make_tar(bundle, {{"bin/vantrel", 'f', "x", 0755}});
  // The bundle is valid, but its version equals the running one, so it is refused and the running
  // executable keeps its original text.
  const auto same = install(*layout, bundle, "0.6.2");
  ASSERT_FALSE(same);
  EXPECT_EQ(read(root / "0.6.2/bin/vantrel"), "0.6.2");
}

/*
 * Finds the per-user install the running executable belongs to and puts a new version into it.
 * per_user_install resolves the real path and accepts it only at <root>/<version>/bin/<exe>, with
 * <root>/current a link to a folder in <root> and <root> writable. install_bundle takes that
 * layout and unpacks the bundle into a hidden stage inside <root>. It then moves the tree to
 * <root>/<version>, renames a fresh link over current and prunes other versions.
 * restart_executable reuses the same layout check to start through current.
 */
#include "install.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <set>

#include "bundle.hpp"

namespace vantrel::shell::update {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCurrent = "current";
// Staging folders start with this dot prefix, which is also how the pruning loop in install_bundle
// knows to skip them.
constexpr std::string_view kStagePrefix = ".update.";

std::string failed(std::string_view what, const std::error_code& ec) {
  return "The update could not be installed: " + std::string(what) + " (" + ec.message() + ")";
}

// lstat, not stat: a symlink named like the executable is refused, as is a file its owner cannot
// execute.
bool is_executable_file(const fs::path& p) {
  struct stat st {};
  return lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// Staging folders an earlier run left behind (it ended while installing).
void remove_stale_stages(const fs::path& root) {
  std::error_code ec;
  const auto hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& e : fs::directory_iterator(root, ec)) {
    const std::string name = e.path().filename().string();
    std::error_code tec;
    // Only stages last written over an hour ago go, so a younger one, such as one another running
    // install is still filling, stays; a directory error just ends the scan.
    if (name.starts_with(kStagePrefix) && e.is_directory(tec) && !e.is_symlink(tec) &&
        fs::last_write_time(e.path(), tec) < hour_ago) {
      fs::remove_all(e.path(), tec);
    }
  }
}

}  // namespace

std::expected<InstallLayout, std::string> per_user_install(const fs::path& exe, std::string_view product) {
  std::error_code ec;
  const fs::path real = fs::canonical(exe, ec);
  if (ec) return std::unexpected("Cannot tell where " + std::string(product) + " runs from: " + ec.message());
  // From <root>/1.2.0/bin/app: bin is <root>/1.2.0/bin, version is <root>/1.2.0 and root is
  // <root>.
  const fs::path bin = real.parent_path(), version = bin.parent_path(), root = version.parent_path();
  const fs::path current = root / kCurrent;
  if (bin.filename() == "bin" && fs::is_symlink(fs::symlink_status(current, ec))) {
    const fs::path target = fs::canonical(current, ec);
    // current must resolve to a folder directly inside root; a link pointing anywhere else falls
    // through to the messages below.
    if (!ec && target.parent_path() == root) {
      if (access(root.c_str(), W_OK) != 0) {
        return std::unexpected(std::string(product) + " is installed in " + root.string() +
                               ", which this user cannot change, so it cannot update itself there.");
      }
      return InstallLayout{root, version, real.filename().string()};
    }
  }
  const std::string where = real.string();
  if (where.starts_with("/usr/") || where.starts_with("/opt/")) {
    return std::unexpected(std::string(product) + " was installed as a system package (" + where +
                           "): update it with the system's package manager, for example: "
                           "sudo apt update && sudo apt upgrade.");
  }
  return std::unexpected("This copy of " + std::string(product) + " runs from " + bin.string() +
                         ", which is not a per-user install, so it cannot update itself: update it where it was "
                         "built, or install " +
                         std::string(product) + " for this user to get updates.");
}

std::expected<fs::path, std::string> install_bundle(const InstallLayout& layout, int bundle_fd,
                                                    const std::string& version) {
  const fs::path& root = layout.root;
  const fs::path current = root / kCurrent;
  const fs::path target = root / version;
  std::error_code ec;
  remove_stale_stages(root);

  // mkdtemp fills in the trailing XXXXXX in place, hence the mutable string; the stage sits inside
  // root, so every later rename stays on one filesystem.
  std::string stage_name = (root / (std::string(kStagePrefix) + "XXXXXX")).string();
  if (!mkdtemp(stage_name.data())) {
    return std::unexpected(failed("cannot make a folder in " + root.string(), {errno, std::generic_category()}));
  }
  const fs::path stage(stage_name);
  // Removes the stage on every return, with whatever was moved into it: the replaced folder, the
  // unused new one or a leftover link.
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{stage};

  const fs::path tree = stage / "tree";
  if (auto unpacked = unpack_bundle(bundle_fd, tree); !unpacked) return std::unexpected(unpacked.error());
  if (!is_executable_file(tree / "bin" / layout.exe)) {
    return std::unexpected("The update bundle holds no bin/" + layout.exe + " to start");
  }

  const fs::path previous = fs::read_symlink(current, ec);
  if (ec) return std::unexpected(failed("cannot read " + current.string(), ec));
  const fs::path running_name = layout.running.filename();
  // Both target and layout.running are rooted at the canonical root, so equality means the running
  // folder; previous is the link's relative text, compared with the version name.
  if (target == layout.running || fs::path(version) == previous) {
    return std::unexpected("The update could not be installed: version " + version + " is the one in use");
  }

  // A folder of the same version left from before is set aside, then dropped.
  const bool replacing = fs::exists(fs::symlink_status(target, ec));
  if (replacing) {
    fs::rename(target, stage / "replaced", ec);
    if (ec) return std::unexpected(failed("cannot move " + target.string(), ec));
  }
  fs::rename(tree, target, ec);
  if (ec) return std::unexpected(failed("cannot move the new version to " + target.string(), ec));

  // The switch: a new link beside the old one, renamed over it.
  const fs::path link = stage / "current";
  // The link text is the bare version name, so current stays relative; renaming over current
  // replaces it in one step, and readers see either the old link or the new one.
  fs::create_symlink(version, link, ec);
  if (!ec) fs::rename(link, current, ec);
  if (ec) {
    std::error_code undo;
    // The new folder goes into the stage so Cleanup removes it; current still names the old
    // version.
    fs::rename(target, stage / "unused", undo);
    return std::unexpected(failed("cannot switch " + current.string(), ec));
  }

  // Kept: the new version, the one it replaced (a rollback is switching
  // `current` back) and the running one; other versions go.
  const std::set<fs::path> keep{fs::path(version), previous.filename(), running_name};
  for (const auto& e : fs::directory_iterator(root, ec)) {
    const fs::path name = e.path().filename();
    std::error_code dec;
    // Skipped: dot names (stages, this one included), current itself, kept versions, links and
    // plain files.
    if (name.string().starts_with('.') || name == kCurrent || keep.contains(name) || e.is_symlink(dec) ||
        !e.is_directory(dec)) {
      continue;
    }
    fs::remove_all(e.path(), dec);
  }
  return current / "bin" / layout.exe;
}

fs::path restart_executable(const fs::path& self) {
  const auto layout = per_user_install(self, "");
  if (!layout) return self;
  const fs::path through_current = layout->root / kCurrent / "bin" / layout->exe;
  std::error_code ec;
  const fs::path real = fs::canonical(through_current, ec);
  // Falls back to self when the layout is not per-user or current/bin/<exe> does not resolve to a
  // regular executable file.
  return !ec && is_executable_file(real) ? through_current : self;
}

}  // namespace vantrel::shell::update

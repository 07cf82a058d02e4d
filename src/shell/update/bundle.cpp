/*
 * Unpacks a compressed tar release through libarchive into a fresh folder, checking each entry
 * before it is written. unpack_bundle makes the folder, resolves its real path and calls extract.
 * For each entry, extract checks its path, links and size against the links and files accepted so
 * far, rewrites its name to an absolute path under the folder, and writes it. A pass after writing
 * resolves every symbolic link on disk and refuses any that ends outside the tree. On any failure
 * unpack_bundle removes the folder.
 */
#include "bundle.hpp"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace vantrel::shell::update {

namespace fs = std::filesystem;

namespace {

// Only regular files' declared sizes are summed, and the sum is checked as each header is read,
// before that entry's data is written.
constexpr std::uint64_t kMaxUnpacked = 4ull << 30;  // a bundle that inflates beyond this is refused
constexpr std::size_t kMaxEntries = 100000;

// The components of a relative path, "." and empty ones dropped; nothing for
// an absolute path or one with "..".
std::optional<std::vector<std::string>> components(std::string_view path) {
  if (path.starts_with('/')) return std::nullopt;
  std::vector<std::string> out;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    // ".." is refused rather than folded, so "a/../b" fails. Empty parts and "." parts are
    // dropped, so "a/./b//c" gives a, b, c.
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") out.emplace_back(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return out;
}

std::string join(const std::vector<std::string>& parts, std::size_t count) {
  std::string out;
  // join(parts, i) names the first i components; extract uses it to name each parent folder of an
  // entry.
  for (std::size_t i = 0; i < count; ++i) out += (i ? "/" : "") + parts[i];
  return out;
}

// Whether a link at `entry` (components) to `target` stays inside the tree.
bool link_stays_inside(const std::vector<std::string>& entry, std::string_view target) {
  if (target.empty() || target.starts_with('/')) return false;
  // entry must hold at least one component, the link's own name; extract skips empty paths before
  // calling this.
  std::vector<std::string> at(entry.begin(), entry.end() - 1);  // the link's folder
  while (!target.empty()) {
    const auto slash = target.find('/');
    const std::string_view part = target.substr(0, slash);
    // Climbing above the tree fails. For a link at "a/l" with target "../../x", the first ".."
    // pops "a" and the second finds nothing left to pop.
    if (part == "..") {
      if (at.empty()) return false;
      at.pop_back();
    } else if (!part.empty() && part != ".") {
      at.emplace_back(part);
    }
    if (slash == std::string_view::npos) break;
    target.remove_prefix(slash + 1);
  }
  // Only the target's text is judged here; a target that passes through another link is caught by
  // the pass after writing.
  return true;
}

struct ReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};

std::string refused(std::string_view why, std::string_view entry) {
  return "The update bundle was refused: " + std::string(why) + " (" + std::string(entry) + ")";
}

std::expected<void, std::string> extract(int fd, const fs::path& dest) {
  // Rewinds so the whole bundle is read, wherever the descriptor's offset was left.
  if (lseek(fd, 0, SEEK_SET) != 0) return std::unexpected(std::string("The downloaded update could not be read"));
  std::unique_ptr<archive, ReadFree> in(archive_read_new());
  archive_read_support_format_tar(in.get());
  archive_read_support_filter_gzip(in.get());
  archive_read_support_filter_xz(in.get());
  // The descriptor is read in 64 KiB blocks.
  if (archive_read_open_fd(in.get(), fd, 1 << 16) != ARCHIVE_OK) {
    return std::unexpected("The update bundle is not a compressed tar archive: " +
                           std::string(archive_error_string(in.get()) ? archive_error_string(in.get()) : ""));
  }
  std::unique_ptr<archive, WriteFree> out(archive_write_disk_new());
  // Paths are given absolute (under `dest`, checked below), so the absolute-path
  // guard cannot be used; the other two still hold every write inside.
  archive_write_disk_set_options(out.get(), ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM |
                                                ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                                ARCHIVE_EXTRACT_NO_OVERWRITE);

  // links and files hold relative paths already accepted, so a later entry can refer only to
  // entries that came before it in the archive.
  std::set<std::string> links, files;
  std::uint64_t total = 0;
  std::size_t count = 0;
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    // Warnings are let through; only results worse than ARCHIVE_WARN stop the unpack.
    if (r < ARCHIVE_WARN) {
      const char* e = archive_error_string(in.get());
      return std::unexpected("The update bundle is damaged: " + std::string(e ? e : "unreadable entry"));
    }
    if (++count > kMaxEntries) return std::unexpected(std::string("The update bundle holds too many entries"));
    const char* raw = archive_entry_pathname(entry);
    const std::string name = raw ? raw : "";
    const auto parts = components(name);
    if (!parts) return std::unexpected(refused(name.starts_with('/') ? "absolute path" : "path with \"..\"", name));
    // A path such as "./" has no components left.
    if (parts->empty()) continue;  // the tree's own top folder
    // Each proper parent of the entry (for "a/b/c", "a" and "a/b") must not be a link made
    // earlier, so nothing is written through a link.
    for (std::size_t i = 1; i < parts->size(); ++i) {
      if (links.contains(join(*parts, i))) return std::unexpected(refused("path through a link", name));
    }
    const std::string rel = join(*parts, parts->size());
    const auto type = archive_entry_filetype(entry);
    if (const char* hard = archive_entry_hardlink(entry)) {
      const auto target = components(hard);
      // A hard link may point only at a regular file accepted earlier in the archive.
      if (!target || !files.contains(join(*target, target->size()))) {
        return std::unexpected(refused("hard link to something outside its files", name));
      }
      // The target is made absolute under dest, matching the absolute names given to entries.
      archive_entry_set_hardlink(entry, (dest / join(*target, target->size())).c_str());
    } else if (type == AE_IFLNK) {
      const char* target = archive_entry_symlink(entry);
      if (!target || !link_stays_inside(*parts, target)) return std::unexpected(refused("link that leaves it", name));
      links.insert(rel);
    } else if (type == AE_IFREG) {
      files.insert(rel);
      // A negative (unknown) size counts as zero.
      total += static_cast<std::uint64_t>(std::max<la_int64_t>(archive_entry_size(entry), 0));
      if (total > kMaxUnpacked) return std::unexpected(std::string("The update bundle is too large"));
    } else if (type != AE_IFDIR) {
      return std::unexpected(refused("neither file, folder nor link", name));
    }
    // Plain permissions: readable by all, executable where the bundle says so.
    if (type == AE_IFDIR)
      archive_entry_set_perm(entry, 0755);
    else if (type == AE_IFREG)
      archive_entry_set_perm(entry, (archive_entry_perm(entry) & 0111) ? 0755 : 0644);
    // The name is rewritten only after the checks above, which work on the archive's relative
    // name.
    archive_entry_set_pathname(entry, (dest / rel).c_str());

    if (archive_write_header(out.get(), entry) < ARCHIVE_WARN) {
      const char* e = archive_error_string(out.get());
      return std::unexpected("The update could not be unpacked: " + std::string(e ? e : name));
    }
    // Folders, links and empty files have no data to copy.
    if (type == AE_IFREG && archive_entry_size(entry) > 0) {
      const void* buf = nullptr;
      size_t size = 0;
      la_int64_t offset = 0;
      for (;;) {
        const int d = archive_read_data_block(in.get(), &buf, &size, &offset);
        if (d == ARCHIVE_EOF) break;
        if (d < ARCHIVE_WARN) {
          const char* e = archive_error_string(in.get());
          return std::unexpected("The update bundle is damaged: " + std::string(e ? e : name));
        }
        if (archive_write_data_block(out.get(), buf, size, offset) < ARCHIVE_WARN) {
          const char* e = archive_error_string(out.get());
          return std::unexpected("The update could not be unpacked: " + std::string(e ? e : name));
        }
      }
    }
    if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN) {
      const char* e = archive_error_string(out.get());
      return std::unexpected("The update could not be unpacked: " + std::string(e ? e : name));
    }
  }
  if (archive_write_close(out.get()) < ARCHIVE_WARN) {
    const char* e = archive_error_string(out.get());
    return std::unexpected("The update could not be unpacked: " + std::string(e ? e : ""));
  }

  // Links may still leave together (one pointing at another); judge them as
  // the system resolves them.
  std::error_code ec;
  // The real path of dest is the base that every resolved link is compared with.
  const fs::path root = fs::canonical(dest, ec);
  if (ec) return std::unexpected("The update could not be unpacked: " + ec.message());
  for (auto it = fs::recursive_directory_iterator(dest, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_symlink(ec)) continue;
    // weakly_canonical follows links through one another, so a chain that ends outside the tree is
    // seen.
    const fs::path resolved = fs::weakly_canonical(it->path(), ec);
    if (ec) break;
    const auto rel = resolved.lexically_relative(root);
    // lexically_relative gives an empty path when the two share no base, and a leading ".." when
    // the target lies above the root; both cases are refused.
    if (rel.empty() || *rel.begin() == "..") {
      return std::unexpected(refused("link that leaves it", it->path().lexically_relative(dest).string()));
    }
  }
  // An error while walking the tree or resolving a link also fails the unpack.
  if (ec) return std::unexpected("The update could not be unpacked: " + ec.message());
  return {};
}

}  // namespace

std::expected<void, std::string> unpack_bundle(int fd, const fs::path& dest) {
  // mkdir fails when dest already exists or its parent is missing, which keeps the rule that dest
  // is new.
  if (mkdir(dest.c_str(), 0755) != 0) {
    return std::unexpected("The update could not be unpacked: cannot make " + dest.string());
  }
  // The link guard refuses any link on the way, so the folders above are named
  // as they really are (a home folder may itself be a link).
  std::error_code ec;
  const fs::path real = fs::canonical(dest, ec);
  std::expected<void, std::string> done =
      ec ? std::unexpected("The update could not be unpacked: " + ec.message()) : extract(fd, real);
  // The folder is removed by the name given; any error from the removal is not reported.
  if (!done) fs::remove_all(dest, ec);
  return done;
}

}  // namespace vantrel::shell::update

// A small file system of its own (tmpfs) for tests that need a full or a
// read-only disk. Mounting needs root; elsewhere `mounted()` is false and the
// test skips with `why()`.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace vantrel::store::testing {

class SmallTmpfs {
 public:
  explicit SmallTmpfs(std::size_t bytes) : options_("size=" + std::to_string(bytes) + ",mode=0755") {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-tmpfs-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    mounted_ = !dir_.empty() && ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options_.c_str()) == 0;
    if (!mounted_) why_ = std::string("cannot mount a tmpfs (needs root): ") + std::strerror(errno);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;
  ~SmallTmpfs() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::filesystem::path& path() const { return dir_; }

  // Turns the whole file system read-only, or writable again.
  bool set_read_only(bool ro) {
    const unsigned long flags = MS_REMOUNT | (ro ? MS_RDONLY : 0);
    return ::mount("tmpfs", dir_.c_str(), "tmpfs", flags, options_.c_str()) == 0;
  }

 private:
  std::string options_;
  std::filesystem::path dir_;
  bool mounted_ = false;
  std::string why_;
};

}  // namespace vantrel::store::testing

#include "file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vantrel::store {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now so that a failing close (delayed write error) is reported.
  int close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

}  // namespace

std::string os_error(const char* what, const std::filesystem::path& path, int err) {
  return std::string(what) + " " + path.string() + ": " + std::strerror(err);
}

std::expected<std::string, std::string> read_file(
    const std::filesystem::path& path, std::size_t limit, const std::string& too_large) {
  // Non-blocking open so that a FIFO at the path cannot hang the caller; only
  // regular files are read (a device such as /dev/zero never ends).
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::unexpected(os_error("cannot open", path, errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return std::unexpected(os_error("cannot read", path, errno));
  if (S_ISDIR(st.st_mode)) return std::unexpected(os_error("cannot read", path, EISDIR));
  if (!S_ISREG(st.st_mode)) return std::unexpected("cannot read " + path.string() + ": not a regular file");
  if (static_cast<std::uint64_t>(st.st_size) > limit) return std::unexpected(too_large);
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);

  std::string data;
  data.reserve(static_cast<std::size_t>(st.st_size));
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("cannot read", path, errno));
    }
    if (n == 0) break;
    // The size may grow while reading; the limit holds for what is read.
    if (data.size() + static_cast<std::size_t>(n) > limit) return std::unexpected(too_large);
    data.append(buf, static_cast<std::size_t>(n));
  }
  return data;
}

std::expected<void, std::string> write_file_synced(const std::filesystem::path& path,
                                                   std::span<const std::uint8_t> bytes,
                                                   unsigned mode) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode));
  if (fd.get() < 0) return std::unexpected(os_error("cannot create", path, errno));
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd.get(), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("cannot write", path, errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  if (::fsync(fd.get()) != 0) return std::unexpected(os_error("cannot write", path, errno));
  if (fd.close() != 0) return std::unexpected(os_error("cannot write", path, errno));
  return {};
}

std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to) {
  if (::rename(from.c_str(), to.c_str()) != 0)
    return std::unexpected(os_error("cannot replace", to, errno));
  const auto folder = to.parent_path().empty() ? std::filesystem::path(".") : to.parent_path();
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0)
    return std::unexpected(os_error("cannot sync folder", folder, errno));
  return {};
}

}  // namespace vantrel::store

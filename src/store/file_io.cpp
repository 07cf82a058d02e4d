#include "file_io.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>
#include <thread>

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

std::expected<std::string, std::string> read_file(const std::filesystem::path& path, std::size_t limit,
                                                  const std::string& too_large, struct stat* seen) {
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
  if (seen) *seen = st;

  // Read straight into the string, one byte past the size seen, so that the
  // usual file takes a single read and its end is seen by a second.
  std::string data;
  std::size_t have = 0;
  data.resize(std::min(static_cast<std::size_t>(st.st_size), limit) + 1);
  for (;;) {
    if (have == data.size()) {
      // The size may grow while reading; the limit holds for what is read.
      if (have > limit) return std::unexpected(too_large);
      data.resize(std::min(have + (have >> 1) + (1 << 16), limit + 1));
    }
    const ssize_t n = ::read(fd.get(), data.data() + have, data.size() - have);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("cannot read", path, errno));
    }
    if (n == 0) break;
    have += static_cast<std::size_t>(n);
  }
  if (have > limit) return std::unexpected(too_large);
  data.resize(have);
  return data;
}

namespace {

std::expected<void, std::string> write_all(int fd, std::span<const std::uint8_t> bytes,
                                           const std::filesystem::path& shown) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(os_error("cannot write", shown, errno));
    }
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return {};
}

std::filesystem::path folder_of(const std::filesystem::path& p) {
  return p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
}

std::expected<void, std::string> sync_folder(const std::filesystem::path& folder) {
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0 || ::fsync(dir.get()) != 0) return std::unexpected(os_error("cannot sync folder", folder, errno));
  return {};
}

// The first of `base`, `base-2`, `base-3`... for which `attempt` does not
// answer EEXIST.
template <typename Attempt>
std::expected<std::filesystem::path, std::string> first_free_name(const std::filesystem::path& base, Attempt attempt) {
  for (int i = 1; i < 1000; ++i) {
    auto name = base;
    if (i > 1) name += "-" + std::to_string(i);
    const int err = attempt(name);
    if (err == 0) return name;
    if (err != EEXIST) return std::unexpected(os_error("cannot create", name, err));
  }
  return std::unexpected(os_error("cannot create", base, EEXIST));
}

}  // namespace

std::expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                       std::span<const std::uint8_t> bytes,
                                                       const std::string& temp_prefix) {
  return write_file_atomically(
      target, [bytes](const WriteSink& put) { return put(bytes); }, temp_prefix);
}

std::expected<void, std::string> write_file_atomically(
    const std::filesystem::path& target, const std::function<std::expected<void, std::string>(const WriteSink&)>& fill,
    const std::string& temp_prefix) {
  const auto folder = folder_of(target);
  std::string pattern = (folder / (temp_prefix + "XXXXXX")).string();
  // mkostemp creates the file under a name no other writer holds; the mode is
  // set on the open file so that the user's data is the user's alone whatever
  // the umask or the file system's defaults.
  Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(os_error("cannot write", target, errno));
  if (::fchmod(fd.get(), 0600) != 0) {
    const int err = errno;
    ::unlink(pattern.c_str());
    return std::unexpected(os_error("cannot write", target, err));
  }
  const std::filesystem::path tmp = pattern;
  auto fail = [&](std::string message) -> std::expected<void, std::string> {
    ::unlink(tmp.c_str());
    return std::unexpected(std::move(message));
  };
  const WriteSink put = [&](std::span<const std::uint8_t> bytes) { return write_all(fd.get(), bytes, target); };
  if (auto r = fill(put); !r) return fail(r.error());
  if (::fsync(fd.get()) != 0) return fail(os_error("cannot write", target, errno));
  if (fd.close() != 0) return fail(os_error("cannot write", target, errno));
  // Freeing the replaced file's blocks, which the rename would otherwise do
  // while the caller waits, happens when this last handle on it is closed,
  // after the folder is flushed and on another thread.
  const int replaced = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  const auto release = [replaced] {
    if (replaced < 0) return;
    try {
      std::thread([replaced] { ::close(replaced); }).detach();
    } catch (const std::system_error&) {
      ::close(replaced);
    }
  };
  if (::rename(tmp.c_str(), target.c_str()) != 0) {
    const int err = errno;
    release();
    return fail(os_error("cannot replace", target, err));
  }
  auto synced = sync_folder(folder);
  release();
  return synced;
}

std::expected<std::filesystem::path, std::string> copy_beside(const std::filesystem::path& from,
                                                              const std::string& suffix, std::size_t limit) {
  auto data = read_file(from, limit, "cannot copy " + from.string() + ": the file is too large");
  if (!data) return std::unexpected(data.error());
  int fd = -1;
  auto base = from;
  base += suffix;
  auto name = first_free_name(base, [&](const std::filesystem::path& p) {
    fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    return fd < 0 ? errno : 0;
  });
  if (!name) return std::unexpected(name.error());
  Fd out(fd);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(data->data());
  auto fail = [&](std::string message) -> std::expected<std::filesystem::path, std::string> {
    ::unlink(name->c_str());
    return std::unexpected(std::move(message));
  };
  if (auto r = write_all(out.get(), {bytes, data->size()}, *name); !r) return fail(r.error());
  if (::fsync(out.get()) != 0 || out.close() != 0) return fail(os_error("cannot write", *name, errno));
  if (auto r = sync_folder(folder_of(*name)); !r) return std::unexpected(r.error());
  return *name;
}

std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& from,
                                                             const std::string& suffix) {
  auto base = from;
  base += suffix;
  auto name = first_free_name(base, [&](const std::filesystem::path& p) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, p.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
  });
  if (!name) return std::unexpected(name.error());
  if (auto r = sync_folder(folder_of(*name)); !r) return std::unexpected(r.error());
  return *name;
}

void remove_stale_files(const std::filesystem::path& folder, const std::string& prefix, std::chrono::seconds age) {
  std::error_code ec;
  const auto cutoff = std::filesystem::file_time_type::clock::now() - age;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix) || !entry.is_regular_file(ec)) continue;
    if (entry.last_write_time(ec) < cutoff && !ec) std::filesystem::remove(entry.path(), ec);
  }
}

std::string file_time_stamp() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

}  // namespace vantrel::store

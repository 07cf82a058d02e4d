// Whole-file reads and durable writes with POSIX calls, so that every step's
// failure is seen and a replaced file survives a crash or power loss.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace vantrel::store {

// "<what> <path>: <strerror>" for the current errno.
std::string os_error(const char* what, const std::filesystem::path& path, int err);

// Reads the whole file; files larger than `limit` are refused with `too_large`.
// `seen`, when given, receives the open file's status before the read.
std::expected<std::string, std::string> read_file(const std::filesystem::path& path, std::size_t limit,
                                                  const std::string& too_large, struct stat* seen = nullptr);

// Replaces `target` with `bytes` so that a crash, a full disk or a cut power
// leaves the old complete file or the new complete file: a temporary file with
// a unique name (`temp_prefix` followed by six random characters) in the same
// folder, written, flushed, renamed over `target`, then the folder flushed. The
// temporary file is removed on any failure. The new file has mode 0600.
std::expected<void, std::string> write_file_atomically(const std::filesystem::path& target,
                                                       std::span<const std::uint8_t> bytes,
                                                       const std::string& temp_prefix);

// Takes the next bytes of a file being written; an error stops the write.
using WriteSink = std::function<std::expected<void, std::string>(std::span<const std::uint8_t>)>;
// The same, the bytes handed to the sink piece by piece by `fill`, so that a
// large file is made without first holding all of it; a failure of `fill`
// leaves the target as it was.
std::expected<void, std::string> write_file_atomically(
    const std::filesystem::path& target, const std::function<std::expected<void, std::string>(const WriteSink&)>& fill,
    const std::string& temp_prefix);

// Copies `from` to a new file `from` + `suffix` (with "-2", "-3"... added when
// that name is taken), mode 0600, flushed with its folder. Answers the new path.
std::expected<std::filesystem::path, std::string> copy_beside(const std::filesystem::path& from,
                                                              const std::string& suffix, std::size_t limit);

// Renames `from` to `from` + `suffix` (with "-2", "-3"... when taken), never
// replacing a file, and flushes the folder. Answers the new path.
std::expected<std::filesystem::path, std::string> move_aside(const std::filesystem::path& from,
                                                             const std::string& suffix);

// Removes files in `folder` whose names start with `prefix` and that were last
// changed more than `age` ago (left behind by a crash).
void remove_stale_files(const std::filesystem::path& folder, const std::string& prefix, std::chrono::seconds age);

// Local time as YYYYMMDD-HHMMSS, for names of kept files.
std::string file_time_stamp();

}  // namespace vantrel::store

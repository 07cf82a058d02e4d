// Whole-file reads and durable writes with POSIX calls, so that every step's
// failure is seen and a replaced file survives a crash or power loss.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace vantrel::store {

// "<what> <path>: <strerror>" for the current errno.
std::string os_error(const char* what, const std::filesystem::path& path, int err);

// Reads the whole file; files larger than `limit` are refused with `too_large`.
std::expected<std::string, std::string> read_file(
    const std::filesystem::path& path, std::size_t limit, const std::string& too_large);

// Creates or truncates `path`, writes all bytes and flushes them to disk.
std::expected<void, std::string> write_file_synced(const std::filesystem::path& path,
                                                   std::span<const std::uint8_t> bytes,
                                                   unsigned mode);

// Renames `from` over `to` and flushes the folder, so the new name is durable.
std::expected<void, std::string> replace_file(const std::filesystem::path& from,
                                              const std::filesystem::path& to);

}  // namespace vantrel::store

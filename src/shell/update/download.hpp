// The updater's own transfers, made with libcurl on the calling (worker)
// thread: the manifest as text, and the bundle straight into a file. Only http
// and https, redirects included; a stalled transfer fails rather than hangs.
// Given a proxy, every hop goes through it and nothing goes around it.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

namespace vantrel::shell::update {

struct DownloadHooks {
  // Once the response is in: the announced length, when there is one.
  std::function<void(std::optional<std::uint64_t> length)> started;
  // Bytes received since the previous call.
  std::function<void(std::uint64_t bytes)> progress;
  // Polled while the transfer runs; true aborts it.
  std::function<bool()> cancelled;
  // The proxy's URL ("socks5h://host:port"), or nothing for the system's way out.
  std::optional<std::string> proxy;
};

// The body of `url` when the answer is a success and at most `max_bytes` long.
std::expected<std::string, std::string> fetch_text(const std::string& url, std::size_t max_bytes,
                                                   const std::function<bool()>& cancelled,
                                                   const std::optional<std::string>& proxy = std::nullopt);

// Writes the body of `url` to `fd` (at most `max_bytes`), reporting through `hooks`.
std::expected<void, std::string> download_to(const std::string& url, int fd, std::uint64_t max_bytes,
                                             const DownloadHooks& hooks);

}  // namespace vantrel::shell::update

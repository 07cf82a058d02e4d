// The release service's manifest: {"version", "notes", "pub_date",
// "platforms": {"<platform>": {"url", "signature"}}}. Reading it decides
// whether there is an update for this system.
#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "semver.hpp"

namespace vantrel::shell::update {

struct Release {
  std::string version;  // as the manifest writes it
  SemVer parsed;
  nlohmann::json date;    // "pub_date", or null
  nlohmann::json notes;   // "notes", or null
  std::string url;        // the bundle for this platform (http or https)
  std::string signature;  // base64 of its minisign signature file
  nlohmann::json raw;     // the manifest as received
};

// The release when the manifest names a version newer than `running`; nothing
// when it does not. A manifest that is not JSON, has no valid version, or has
// a newer version without a complete entry for `platform` is an error.
std::expected<std::optional<Release>, std::string> read_manifest(std::string_view body, const SemVer& running,
                                                                 std::string_view platform);

// This system's key in the manifest's platforms, e.g. "linux-x86_64".
std::string_view this_platform();

}  // namespace vantrel::shell::update

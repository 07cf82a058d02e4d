// Unpacking a release bundle (a gzip- or xz-compressed tar of an installed
// tree) into a new folder that nothing may leave: entries are relative paths
// without "..", none is written through a link, links stay inside, and only
// files, folders and links are made. A bundle that breaks any of this is
// refused and its folder removed.
#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace vantrel::shell::update {

// Unpacks the bundle open at `fd` (read from its start) into `dest`, which must
// not exist yet; on failure `dest` is gone again.
std::expected<void, std::string> unpack_bundle(int fd, const std::filesystem::path& dest);

}  // namespace vantrel::shell::update

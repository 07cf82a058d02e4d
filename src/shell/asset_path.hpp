// How a request path of the app scheme maps onto the embedded assets.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::shell {

// One trailing "/" removed, percent-escapes decoded, a leading "/" removed;
// an empty path becomes "index.html".
std::string normalize_asset_path(std::string_view request_path);

// The first existing asset of: the path, path + ".html", path + "/index.html",
// "index.html". nullopt only when not even the entry page exists.
std::optional<std::string> resolve_asset(std::string_view request_path,
                                         const std::function<bool(std::string_view)>& exists);

// Content type for an asset name, by extension.
std::string_view mime_type(std::string_view name);

}  // namespace vantrel::shell

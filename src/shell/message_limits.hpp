// Bounds on what one bridge message may hold. A message nested thousands deep
// would overflow the stack in the host's recursive JSON copies, on the main
// thread; one of gigabytes would exhaust memory before any command saw it.
#pragma once

#include <cstddef>
#include <string_view>

namespace vantrel::shell {

inline constexpr std::size_t kMaxMessageDepth = 64;
// Far above the largest Document a user builds (tens of megabytes at 50,000 records).
inline constexpr std::size_t kMaxMessageBytes = std::size_t{256} << 20;

// Whether JSON text nests arrays and objects deeper than `limit` (brackets
// inside strings do not count). The text need not be valid JSON.
bool json_nests_deeper_than(std::string_view json, std::size_t limit);

}  // namespace vantrel::shell

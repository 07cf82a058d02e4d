// Argument extraction for commands whose arguments are all JSON strings.
#pragma once

#include <nlohmann/json.hpp>

#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::shell {

// The values of `keys`, in that order; the first missing or non-string key
// gives a message naming the command and the key.
std::expected<std::vector<std::string>, std::string> string_args(std::string_view cmd, const nlohmann::json& args,
                                                                 std::initializer_list<std::string_view> keys);

}  // namespace vantrel::shell

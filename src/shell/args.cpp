/*
 * Reads each named key of a command's JSON arguments as a string, in the order given, stopping at
 * the first key that is absent or not a string.
 */
#include "args.hpp"

namespace vantrel::shell {

std::expected<std::vector<std::string>, std::string> string_args(std::string_view cmd, const nlohmann::json& args,
                                                                 std::initializer_list<std::string_view> keys) {
  std::vector<std::string> out;
  out.reserve(keys.size());
  for (std::string_view key : keys) {
    // An args value that is not an object fails on the first key as though that key were missing;
    // with no keys at all the result is an empty vector.
    const auto it = args.is_object() ? args.find(key) : args.end();
    if (!args.is_object() || it == args.end()) {
      return std::unexpected("invalid args for command " + std::string(cmd) + ": missing required key `" +
                             std::string(key) + "`");
    }
    if (!it->is_string()) {
      return std::unexpected("invalid args for command " + std::string(cmd) + ": key `" + std::string(key) +
                             "` must be a string, got " + it->type_name());
    }
    out.push_back(it->get<std::string>());
  }
  return out;
}

}  // namespace vantrel::shell

#pragma once

#include <expected>
#include <string>

#include "secret.hpp"

namespace vantrel::backup_tool {

// One line from the terminal with echo off (prompt on stderr), or from standard
// input when it is not a terminal. The line ending is removed; nothing else is.
std::expected<store::SecretText, std::string> read_passphrase(const char* prompt);

}  // namespace vantrel::backup_tool

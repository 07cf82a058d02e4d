// Keys shared by the fuzz targets and their seed generator, so that seeds
// decrypt and the fuzzer starts from inputs that reach every check.
#pragma once

#include <cstdlib>

#include "backup_file.hpp"

namespace vantrel::fuzz {

inline store::Key state_key() {
  std::uint8_t bytes[32];
  for (int i = 0; i < 32; ++i) bytes[i] = static_cast<std::uint8_t>(0x11 * (i + 1));
  return store::Key(bytes);
}

inline constexpr std::string_view kPassphrase = "fuzzing passphrase";

// The real cost checks, then Argon2id at its smallest cost: the header's costs
// still decide whether an input is refused, but never make one slow.
inline std::expected<store::Key, std::string> cheap_derive(std::string_view passphrase, store::Salt salt,
                                                           std::uint32_t m, std::uint32_t t, std::uint32_t p) {
  if (auto fault = store::check_backup_costs(m, t, p)) return std::unexpected(*fault);
  return store::derive_backup_key(passphrase, salt, 8, 1, 1);
}

}  // namespace vantrel::fuzz

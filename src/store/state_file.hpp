#pragma once

#include <functional>

#include "store.hpp"

namespace vantrel::store {

inline constexpr std::string_view kTruncated = "store file truncated";
inline constexpr std::string_view kCannotDecrypt = "could not decrypt store (wrong keychain key?)";

// Opens the bytes of a state file (nonce || ciphertext || tag) into the
// Document text. `get_key` is asked only once the file is long enough to hold
// a nonce and more, so that a truncated file never touches the credential store.
using KeySource = std::function<std::expected<Key, std::string>()>;
std::expected<std::string, std::string> open_state_image(std::span<const std::uint8_t> image, const KeySource& get_key);
// The same, decrypting in the file's own buffer (no second copy of a Document).
std::expected<std::string, std::string> open_state_image(std::string&& image, const KeySource& get_key);

// nonce || seal(json): the bytes written to the state file.
std::expected<Bytes, std::string> build_state_image(const Key& key, Nonce nonce, std::string_view json);

}  // namespace vantrel::store

// The base64 decoder used on the keyring's text: whatever it accepts must be
// the one canonical encoding of what it returns.
#include <cstdlib>

#include "encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel::store;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto decoded = base64_decode(text);
  if (decoded && base64_encode(*decoded) != text) std::abort();
  if (!decoded && decoded.error().empty()) std::abort();
  return 0;
}

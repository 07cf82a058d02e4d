// The state-file reader on arbitrary bytes: short files never ask for the key,
// an opened file is exactly nonce + text + tag and valid UTF-8.
#include <cstdlib>

#include "encoding.hpp"
#include "fuzz_keys.hpp"
#include "state_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  bool asked = false;
  auto text = store::open_state_image({data, size}, [&]() -> std::expected<store::Key, std::string> {
    asked = true;
    return fuzz::state_key();
  });
  if (size <= store::kNonceSize && (asked || text || text.error() != store::kTruncated)) std::abort();
  if (text) {
    if (size != store::kNonceSize + text->size() + store::kTagSize) std::abort();
    if (store::utf8_error({reinterpret_cast<const std::uint8_t*>(text->data()), text->size()})) std::abort();
  }
  return 0;
}

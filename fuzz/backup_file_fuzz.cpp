// The backup-file reader on arbitrary bytes: it must answer a value or one of
// its messages, never crash, and a value must be the whole ciphertext as text.
#include <cstdlib>

#include "encoding.hpp"
#include "fuzz_keys.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  const std::span<const std::uint8_t> image(data, size);
  auto text = store::open_backup_image(image, fuzz::kPassphrase, fuzz::cheap_derive);
  if (text) {
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text->data()), text->size());
    if (size != store::kBackupHeaderSize + text->size() + store::kTagSize) std::abort();
    if (store::utf8_error(bytes)) std::abort();
  } else if (text.error().empty()) {
    std::abort();
  }
  return 0;
}

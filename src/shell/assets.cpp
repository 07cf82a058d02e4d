/*
 * Looks up packed assets by name with a binary search, and inflates one on demand from the shared
 * blob into a string of its recorded size.
 */
#include "assets.hpp"

#include <brotli/decode.h>

#include <algorithm>

namespace vantrel::shell {

const PackedAsset* AssetTable::find(std::string_view name) const {
  // The binary search relies on entries_ being sorted by name; otherwise present names can be
  // missed.
  auto it = std::lower_bound(entries_.begin(), entries_.end(), name,
                             [](const PackedAsset& a, std::string_view n) { return a.name < n; });
  return it != entries_.end() && it->name == name ? &*it : nullptr;
}

std::optional<std::string> AssetTable::read(std::string_view name) const {
  const PackedAsset* a = find(name);
  if (!a) return std::nullopt;
  std::string out(a->size, '\0');
  std::size_t out_size = out.size();
  // A stream that decodes to a different length than recorded counts as corrupt.
  if (BrotliDecoderDecompress(a->packed_size, blob_ + a->offset, &out_size, reinterpret_cast<uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      out_size != a->size) {
    return std::nullopt;
  }
  return out;
}

}  // namespace vantrel::shell

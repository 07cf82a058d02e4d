#include "patch.hpp"

#include <zlib.h>

#include <limits>

namespace vantrel::store {

std::uint32_t text_crc32(std::string_view text) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most a uInt per call
  constexpr std::size_t kStep = std::numeric_limits<uInt>::max();
  for (std::size_t at = 0; at < text.size(); at += kStep) {
    const std::size_t n = std::min(kStep, text.size() - at);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(text.data() + at), static_cast<uInt>(n));
  }
  return static_cast<std::uint32_t>(crc);
}

std::expected<std::string, std::string> apply_patch(std::string_view base, const std::vector<Splice>& splices,
                                                    std::string_view inserted, std::size_t size, std::uint32_t crc) {
  const auto mismatch = [] { return std::unexpected(std::string(kPatchMismatch)); };
  std::size_t cursor = 0;  // in base
  std::size_t taken = 0;   // of inserted
  std::size_t out_size = 0;
  for (const Splice& s : splices) {
    if (s.at < cursor || s.at > base.size() || s.remove > base.size() - s.at || s.insert > inserted.size() - taken) {
      return mismatch();
    }
    out_size += (s.at - cursor) + s.insert;
    cursor = s.at + s.remove;
    taken += s.insert;
  }
  out_size += base.size() - cursor;
  if (taken != inserted.size() || out_size != size) return mismatch();

  std::string out;
  out.reserve(size);
  cursor = 0;
  taken = 0;
  for (const Splice& s : splices) {
    out.append(base.substr(cursor, s.at - cursor));
    out.append(inserted.substr(taken, s.insert));
    cursor = s.at + s.remove;
    taken += s.insert;
  }
  out.append(base.substr(cursor));
  if (text_crc32(out) != crc) return mismatch();
  return out;
}

}  // namespace vantrel::store

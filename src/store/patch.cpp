#include "patch.hpp"

#include <zlib.h>

#include <cstring>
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

bool splice_in_place(std::string& text, const std::vector<Splice>& splices, std::string_view inserted,
                     std::size_t size) {
  const std::size_t old_size = text.size();
  std::size_t cursor = 0;  // in the old text
  std::size_t taken = 0;   // of inserted
  std::size_t out_size = 0;
  for (const Splice& s : splices) {
    if (s.at < cursor || s.at > old_size || s.remove > old_size - s.at || s.insert > inserted.size() - taken) {
      return false;
    }
    out_size += (s.at - cursor) + s.insert;
    cursor = s.at + s.remove;
    taken += s.insert;
  }
  out_size += old_size - cursor;
  if (taken != inserted.size() || out_size != size) return false;

  // The kept stretches between splices each move by what the splices before
  // them added or removed. Those moving towards the front go first, front to
  // back, then those moving towards the end, back to front: a stretch's new
  // place never covers one still to be moved (the output keeps their order).
  // The inserted bytes then fill the gaps.
  if (size > old_size) text.resize(size);
  char* d = text.data();
  const auto move = [d](std::size_t from, std::size_t to, std::ptrdiff_t shift) {
    if (to > from && shift != 0) std::memmove(d + static_cast<std::ptrdiff_t>(from) + shift, d + from, to - from);
  };
  const auto grows = [](const Splice& s) {
    return static_cast<std::ptrdiff_t>(s.insert) - static_cast<std::ptrdiff_t>(s.remove);
  };
  std::ptrdiff_t shift = 0;
  for (std::size_t i = 0; i < splices.size(); ++i) {
    shift += grows(splices[i]);
    const std::size_t to = i + 1 < splices.size() ? splices[i + 1].at : old_size;
    if (shift < 0) move(splices[i].at + splices[i].remove, to, shift);
  }
  std::size_t to = old_size;
  for (std::size_t i = splices.size(); i-- > 0;) {
    if (shift > 0) move(splices[i].at + splices[i].remove, to, shift);
    shift -= grows(splices[i]);
    to = splices[i].at;
  }
  taken = 0;
  for (const Splice& s : splices) {
    if (s.insert) std::memcpy(d + static_cast<std::ptrdiff_t>(s.at) + shift, inserted.data() + taken, s.insert);
    shift += grows(s);
    taken += s.insert;
  }
  if (size < old_size) text.resize(size);
  return true;
}

std::expected<std::string, std::string> apply_patch(std::string_view base, const std::vector<Splice>& splices,
                                                    std::string_view inserted, std::size_t size, std::uint32_t crc) {
  std::string out;
  out.reserve(std::max(base.size(), size));
  out.assign(base);
  if (!splice_in_place(out, splices, inserted, size) || text_crc32(out) != crc)
    return std::unexpected(std::string(kPatchMismatch));
  return out;
}

}  // namespace vantrel::store

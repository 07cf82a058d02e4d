// A Document's new text made from the stored text and a page's splices: the
// page sends only what changed, and the result is stored only when its size
// and CRC-32 are the ones the page computed for the text it meant. A page
// whose idea of the stored text is out of date (a save it sent failed, another
// write came between) is refused, and sends the whole text instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::store {

// Replace `remove` bytes at `at` of the stored text by the next `insert` bytes of the inserted text.
struct Splice {
  std::size_t at = 0;
  std::size_t remove = 0;
  std::size_t insert = 0;
};

// What a refused patch answers: the page then sends the whole text.
inline constexpr const char* kPatchMismatch = "The stored data is not the text these changes were made for";

// zlib's CRC-32 of the bytes.
std::uint32_t text_crc32(std::string_view text);

// Applies the splices to `text` where it is, in order (each after the one
// before, within the text), taking their bytes from `inserted` in turn, all of
// it used. False, with `text` untouched, unless they fit it and the result has
// `size` bytes. A Document's worth of text is neither copied nor allocated again.
bool splice_in_place(std::string& text, const std::vector<Splice>& splices, std::string_view inserted,
                     std::size_t size);

// `base` with the splices applied; refused with kPatchMismatch unless they fit
// (as above) and the result has CRC-32 `crc`.
std::expected<std::string, std::string> apply_patch(std::string_view base, const std::vector<Splice>& splices,
                                                    std::string_view inserted, std::size_t size, std::uint32_t crc);

// A save as changes to the state file's text: stored as store_save would,
// only when the result is the page's text (else kPatchMismatch, nothing
// written). `stored` is shown the new text once it is on disk. The text the
// file was last read or written with is kept while that file is in place, so a
// save splices onto it rather than reading and decrypting the file again.
std::expected<void, std::string> store_patch(const std::vector<Splice>& splices, std::string_view inserted,
                                             std::size_t size, std::uint32_t crc,
                                             const std::function<void(std::string_view)>& stored = {});

}  // namespace vantrel::store

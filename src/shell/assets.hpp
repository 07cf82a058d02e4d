// The interface's files, Brotli-packed into the executable at build time.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::shell {

struct PackedAsset {
  std::string_view name;    // path below the interface root, e.g. "assets/app.js"
  std::size_t offset;       // into the packed blob
  std::size_t packed_size;  // Brotli stream length
  std::size_t size;         // decompressed length
};

class AssetTable {
 public:
  AssetTable(std::span<const PackedAsset> entries, const unsigned char* blob) : entries_(entries), blob_(blob) {}

  bool contains(std::string_view name) const { return find(name) != nullptr; }
  const PackedAsset* find(std::string_view name) const;
  // The decompressed bytes, or nullopt for an unknown name or a corrupt stream.
  std::optional<std::string> read(std::string_view name) const;
  std::span<const PackedAsset> entries() const { return entries_; }

 private:
  std::span<const PackedAsset> entries_;  // sorted by name
  const unsigned char* blob_;
};

}  // namespace vantrel::shell

#include "state_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "encoding.hpp"
#include "file_io.hpp"
#include "key_cache.hpp"
#include "random.hpp"
#include "sealing.hpp"

namespace vantrel::store {
namespace {

std::filesystem::path temp_path_for(const std::filesystem::path& state) {
  auto tmp = state;
  tmp += ".tmp";  // vantrel-store.enc -> vantrel-store.enc.tmp
  return tmp;
}

}  // namespace

std::expected<std::string, std::string> open_state_image(std::string&& image,
                                                         const KeySource& get_key) {
  if (image.size() <= kNonceSize) return std::unexpected(std::string(kTruncated));
  auto key = get_key();
  if (!key) return std::unexpected(key.error());
  const std::span<std::uint8_t> bytes(reinterpret_cast<std::uint8_t*>(image.data()), image.size());
  if (!open_in_place(*key, bytes.first<kNonceSize>(), bytes.subspan(kNonceSize)))
    return std::unexpected(std::string(kCannotDecrypt));
  image.erase(0, kNonceSize);
  image.resize(image.size() - kTagSize);
  if (auto fault = utf8_error(text_bytes(image))) return std::unexpected(*fault);
  return std::move(image);
}

std::expected<std::string, std::string> open_state_image(std::span<const std::uint8_t> image,
                                                         const KeySource& get_key) {
  return open_state_image(std::string(image.begin(), image.end()), get_key);
}

std::expected<Bytes, std::string> build_state_image(const Key& key, Nonce nonce,
                                                    std::string_view json) {
  Bytes image(nonce.begin(), nonce.end());
  image.reserve(kNonceSize + json.size() + kTagSize);
  if (auto r = seal_append(key, nonce, text_bytes(json), image); !r)
    return std::unexpected(r.error());
  return image;
}

std::expected<std::optional<std::string>, std::string> store_load() {
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());

  // Only a missing file means "no data yet". Any other failure to look at it is
  // reported, so an unreadable store is never taken for a first run.
  struct stat st {};
  if (::stat(path->c_str(), &st) != 0) {
    if (errno == ENOENT) return std::optional<std::string>{};
    return std::unexpected(os_error("cannot read", *path, errno));
  }
  auto image = read_file(*path, std::numeric_limits<std::size_t>::max(), {});
  if (!image) return std::unexpected(image.error());
  auto text = open_state_image(std::move(*image), load_or_create_key);
  if (!text) return std::unexpected(text.error());
  return std::optional<std::string>(std::move(*text));
}

std::expected<void, std::string> store_save(std::string_view json) {
  // Text that loading would refuse is refused now, while the previous file
  // still holds the user's data.
  if (auto fault = utf8_error(text_bytes(json))) return std::unexpected(*fault);
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());
  auto key = load_or_create_key();
  if (!key) return std::unexpected(key.error());

  std::uint8_t nonce[kNonceSize];
  if (auto r = random_bytes(nonce); !r) return std::unexpected(r.error());
  auto image = build_state_image(*key, nonce, json);
  if (!image) return std::unexpected(image.error());

  // Write beside the state file, flush, then rename over it: a crash leaves the
  // old complete file or the new complete file.
  const auto tmp = temp_path_for(*path);
  if (auto r = write_file_synced(tmp, *image, 0600); !r) return std::unexpected(r.error());
  if (auto r = replace_file(tmp, *path); !r) return std::unexpected(r.error());
  return {};
}

std::expected<void, std::string> store_wipe() {
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());
  if (::unlink(path->c_str()) != 0 && errno != ENOENT)
    return std::unexpected(os_error("cannot delete", *path, errno));
  // A missing or unreachable credential does not stop the wipe.
  (void)credential_store()->remove(kAppId, kKeyAccount);
  clear_key_cache();
  return {};
}

}  // namespace vantrel::store

#include "state_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "encoding.hpp"
#include "file_io.hpp"
#include "key_cache.hpp"
#include "patch.hpp"
#include "random.hpp"
#include "sealing.hpp"
#include "snapshots.hpp"

namespace vantrel::store {
namespace {

// Each save writes its own vantrel-store.enc.tmp-XXXXXX, so that two writers on
// one folder never rename away each other's half-written file. Ones older than
// this were left by a crash.
constexpr std::string_view kTempPrefix = "vantrel-store.enc.tmp";
constexpr std::chrono::minutes kStaleTemp{2};
// Room for a kept text to grow by some changes before it must move.
constexpr std::size_t kKeptSlack = std::size_t{1} << 16;

// Whether the state file is there: nullopt when it is not, else whether it
// exists, or the error of looking at it (which is never taken for "missing").
std::expected<bool, std::string> state_exists(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return true;
  if (errno == ENOENT) return false;
  return std::unexpected(os_error("cannot read", path, errno));
}

// Which file a path held when looked at: a file replaced (a new inode by
// rename) or written in place (size, change times) is another one.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = -1;
  timespec mtime{}, ctime{};

  static FileId of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
  bool operator==(const FileId& o) const {
    return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
           mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
  }
};

// The text the state file held when this process last read or wrote it. A
// save as changes takes it while the file is still that one.
std::mutex kept_mutex;
FileId kept_id;
std::string kept_text;

void forget_kept() {
  kept_id = {};
  std::string().swap(kept_text);
}

void keep(const FileId& id, std::string&& text) {
  kept_id = id;
  kept_text = std::move(text);
}

std::string copy_with_room(std::string_view text) {
  std::string copy;
  copy.reserve(text.size() + kKeptSlack);
  copy.assign(text);
  return copy;
}

std::optional<FileId> file_id(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FileId::of(st);
}

// Whether the kept text is what the file at `path` holds now (kept_mutex held).
bool kept_is_current(const std::filesystem::path& path) { return kept_id.size >= 0 && file_id(path) == kept_id; }

std::expected<std::string, std::string> read_state(const std::filesystem::path& path, FileId* seen = nullptr) {
  struct stat st {};
  auto image = read_file(path, kMaxStateFileSize, std::string(kStateTooLarge), &st);
  if (!image) return std::unexpected(image.error());
  if (seen) *seen = FileId::of(st);
  return open_state_image(std::move(*image), load_existing_key);
}

// Seals `json` under the file's key (created by a first save) and puts it in
// place of the state file; answers the new file's identity.
std::expected<std::optional<FileId>, std::string> write_state(const std::filesystem::path& path, bool exists,
                                                              std::string_view json,
                                                              std::optional<std::string>* kept_copy) {
  // A first save creates the key; over an existing file only its own key will do.
  auto key = exists ? load_existing_key() : load_or_create_key();
  if (!key) return std::unexpected(key.error());

  std::uint8_t nonce[kNonceSize];
  if (auto r = random_bytes(nonce); !r) return std::unexpected(r.error());

  if (kept_copy && exists) {
    auto copy = copy_beside(path, ".damaged-" + file_time_stamp(), kMaxStateFileSize);
    if (!copy) return std::unexpected(copy.error());
    *kept_copy = copy->string();
  }
  // A crash, a full disk or a cut power leaves the old complete file or the new
  // one. The file is written as it is sealed.
  const auto sealed = [&](const WriteSink& put) -> std::expected<void, std::string> {
    if (auto r = put(Nonce(nonce)); !r) return r;
    return seal_to(*key, nonce, text_bytes(json), put);
  };
  if (auto r = write_file_atomically(path, sealed, std::string(kTempPrefix) + "-"); !r)
    return std::unexpected(r.error());
  auto id = file_id(path);
  // The save stands whatever becomes of the snapshot.
  snapshot_after_save([&] { return read_file(path, kMaxStateFileSize, std::string(kStateTooLarge)); });
  return id;
}

}  // namespace

std::expected<std::string, std::string> open_state_image(std::string&& image, const KeySource& get_key) {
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

std::expected<Bytes, std::string> build_state_image(const Key& key, Nonce nonce, std::string_view json) {
  Bytes image(nonce.begin(), nonce.end());
  image.reserve(kNonceSize + json.size() + kTagSize);
  if (auto r = seal_append(key, nonce, text_bytes(json), image); !r) return std::unexpected(r.error());
  return image;
}

std::expected<std::optional<std::string>, std::string> store_load() {
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());
  remove_stale_files(path->parent_path(), std::string(kTempPrefix), kStaleTemp);

  // Only a missing file means "no data yet". Any other failure to look at it is
  // reported, so an unreadable store is never taken for a first run.
  auto exists = state_exists(*path);
  if (!exists) return std::unexpected(exists.error());
  if (!*exists) return std::optional<std::string>{};
  // The file this process last read or wrote is not read and decrypted again.
  const std::lock_guard lock(kept_mutex);
  if (kept_is_current(*path)) return std::optional<std::string>(kept_text);
  FileId seen;
  auto text = read_state(*path, &seen);
  if (!text) return std::unexpected(text.error());
  keep(seen, copy_with_room(*text));
  return std::optional<std::string>(std::move(*text));
}

std::expected<std::optional<std::string>, std::string> store_save(std::string_view json, bool keep_copy) {
  // Text that loading would refuse is refused now, while the previous file
  // still holds the user's data.
  if (auto fault = utf8_error(text_bytes(json))) return std::unexpected(*fault);
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());
  auto exists = state_exists(*path);
  if (!exists) return std::unexpected(exists.error());
  const std::lock_guard lock(kept_mutex);
  forget_kept();
  std::optional<std::string> kept;
  auto id = write_state(*path, *exists, json, keep_copy ? &kept : nullptr);
  if (!id) return std::unexpected(id.error());
  if (*id) keep(**id, copy_with_room(json));
  return kept;
}

std::expected<void, std::string> store_patch(const std::vector<Splice>& splices, std::string_view inserted,
                                             std::size_t size, std::uint32_t crc,
                                             const std::function<void(std::string_view)>& stored) {
  const auto mismatch = [] { return std::unexpected(std::string(kPatchMismatch)); };
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());
  auto exists = state_exists(*path);
  if (!exists) return std::unexpected(exists.error());
  if (!*exists) return mismatch();

  const std::lock_guard lock(kept_mutex);
  std::string text;
  if (kept_is_current(*path)) {
    text = std::move(kept_text);
  } else {
    auto read = read_state(*path);
    if (!read) return std::unexpected(read.error());
    text = std::move(*read);
  }
  // Whatever follows, the kept text is now this one or none.
  forget_kept();

  // The stored text is valid UTF-8; so is the result when the inserted bytes
  // are and every cut falls between characters. Otherwise all of it is checked.
  const auto between_characters = [&](std::size_t at) {
    return at >= text.size() || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80;
  };
  bool clean = !utf8_error(text_bytes(inserted));
  for (const Splice& sp : splices) {
    if (!clean) break;
    clean = sp.at <= text.size() && sp.remove <= text.size() - sp.at && between_characters(sp.at) &&
            between_characters(sp.at + sp.remove);
  }
  if (!splice_in_place(text, splices, inserted, size) || text_crc32(text) != crc) return mismatch();
  if (!clean) {
    if (auto fault = utf8_error(text_bytes(text))) return std::unexpected(*fault);
  }

  auto id = write_state(*path, true, text, nullptr);
  if (!id) return std::unexpected(id.error());
  if (stored) stored(text);
  if (*id) keep(**id, std::move(text));
  return {};
}

void forget_kept_text() {
  const std::lock_guard lock(kept_mutex);
  forget_kept();
}

std::expected<std::optional<std::string>, std::string> store_wipe() {
  forget_kept_text();
  auto path = store_file_path();
  if (!path) return std::unexpected(path.error());
  auto exists = state_exists(*path);
  if (!exists) return std::unexpected(exists.error());
  std::optional<std::string> kept;
  if (*exists) {
    // What cannot be opened now may open again with the right key: it is kept,
    // not deleted.
    if (read_state(*path)) {
      // The snapshots go first: a wipe that stops half-way leaves the data file.
      if (auto r = snapshots_wipe(false, {}); !r) return std::unexpected(r.error());
      if (::unlink(path->c_str()) != 0 && errno != ENOENT)
        return std::unexpected(os_error("cannot delete", *path, errno));
    } else {
      // They are under the same key as the unreadable file, and kept with it.
      const std::string suffix = ".unreadable-" + file_time_stamp();
      if (auto r = snapshots_wipe(true, suffix); !r) return std::unexpected(r.error());
      auto aside = move_aside(*path, suffix);
      if (!aside) return std::unexpected(aside.error());
      kept = aside->string();
    }
  } else if (auto r = snapshots_wipe(false, {}); !r) {
    return std::unexpected(r.error());
  }
  // A missing or unreachable credential does not stop the wipe.
  (void)credential_store()->remove(kAppId, kKeyAccount);
  clear_key_cache();
  return kept;
}

bool is_state_file(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  auto state = store_file_path();
  if (!state) return false;
  std::error_code ec;
  if (fs::equivalent(path, *state, ec) && !ec) return true;
  std::error_code a, b;
  const auto p = fs::weakly_canonical(fs::absolute(path, a), a);
  const auto s = fs::weakly_canonical(*state, b);
  return !a && !b && p == s;
}

}  // namespace vantrel::store

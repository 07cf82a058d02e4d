/*
 * Keeps the store key in one process-wide slot, filled on first use from the credential store, or,
 * for load_or_create_key only, from fresh random bytes that are written to that store when it has
 * no key yet. The backend defaults lazily to secret_service_store, and replacing it empties the
 * slot. Emptying the slot also drops the state file's kept text, so nothing opened with the old
 * key outlives it.
 */
#include <mutex>

#include "encoding.hpp"
#include "key_cache.hpp"
#include "random.hpp"
#include "store.hpp"

namespace vantrel::store {
namespace {

// Guarded separately from the key slot; load_key reaches credential_store while holding
// cache_mutex, so the lock order is cache first, then backend.
std::mutex backend_mutex;
std::shared_ptr<CredentialStore> backend;

// The one process-wide key slot. The lock is held across every credential-store
// call of load_or_create_key.
std::mutex cache_mutex;
std::optional<Key> cached_key;

}  // namespace

void set_credential_store(std::shared_ptr<CredentialStore> store) {
  {
    std::lock_guard lock(backend_mutex);
    backend = std::move(store);
  }
  // Without this, a key read from the previous store would keep being served for the new one.
  clear_key_cache();
}

std::shared_ptr<CredentialStore> credential_store() {
  std::lock_guard lock(backend_mutex);
  if (!backend) backend = secret_service_store();
  return backend;
}

void clear_key_cache() {
  {
    std::lock_guard lock(cache_mutex);
    cached_key.reset();  // Key wipes itself
  }
  // Text opened with the key is not kept past it.
  forget_kept_text();
}

namespace {

std::expected<Key, std::string> load_key(bool may_create) {
  std::lock_guard lock(cache_mutex);
  // A cached key answers without any credential-store call, even for load_existing_key.
  if (cached_key) return *cached_key;

  const auto store = credential_store();
  auto secret = store->read(kAppId, kKeyAccount);
  if (secret) {
    auto decoded = base64_decode(secret->str());
    if (!decoded) return std::unexpected("corrupt key in keychain: " + decoded.error());
    const bool right_length = decoded->size() == Key::kSize;
    Key key;
    // The decoded bytes are copied only at the right length, and are wiped on both paths before
    // returning.
    if (right_length) std::copy(decoded->begin(), decoded->end(), key.mutable_bytes().begin());
    secure_wipe(decoded->data(), decoded->size());
    if (!right_length) return std::unexpected("corrupt key in keychain: wrong length");
    cached_key = key;
    return key;
  }
  // Only a missing entry leads to creating a key; any other read failure is passed back instead of
  // being treated as absent.
  if (secret.error().kind != CredentialError::Kind::NotFound) return std::unexpected(secret.error().message);
  if (!may_create) return std::unexpected(std::string(kKeyMissing));

  Key key;
  if (auto r = random_bytes(key.mutable_bytes()); !r) return std::unexpected(r.error());
  const SecretText text(base64_encode(key.bytes()));
  if (auto r = store->write(kAppId, kKeyAccount, text); !r) return std::unexpected(r.error());
  // The key is cached only after the write succeeds, so a key that was never stored is not used.
  cached_key = key;
  return key;
}

}  // namespace
}  // namespace vantrel::store

namespace vantrel::store {

std::expected<Key, std::string> load_or_create_key() { return load_key(true); }
std::expected<Key, std::string> load_existing_key() { return load_key(false); }

}  // namespace vantrel::store

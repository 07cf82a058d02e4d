// Where the store key is kept. The default backend is the Secret Service
// (libsecret); tests install their own.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "secret.hpp"

namespace vantrel::store {

// What the user reads when the system keyring gets in the way.
inline constexpr std::string_view kKeyringUnreachable =
    "Vantrel can't reach the system keyring (Secret Service), where the key to your data is "
    "kept. Make sure a keyring such as GNOME Keyring is running, then try again.";
inline constexpr std::string_view kKeyringLocked =
    "The system keyring is locked, so Vantrel can't use the key to your data. Unlock the keyring "
    "(it normally opens when you log in), then try again.";
inline constexpr std::string_view kKeyringRefused = "The system keyring did not give Vantrel the key to your data.";
inline constexpr std::string_view kKeyringWriteFailed =
    "Vantrel couldn't keep the key to your data in the system keyring.";

struct CredentialError {
  enum class Kind { NotFound, Failed };
  Kind kind;
  std::string message;  // the credential store's own text (empty for NotFound)
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // NotFound only when the store answered that no such entry exists; a locked,
  // absent or refusing store is Failed.
  virtual std::expected<SecretText, CredentialError> read(std::string_view service, std::string_view account) = 0;
  virtual std::expected<void, std::string> write(std::string_view service, std::string_view account,
                                                 const SecretText& secret) = 0;
  // Removing an entry that does not exist succeeds.
  virtual std::expected<void, std::string> remove(std::string_view service, std::string_view account) = 0;
};

// The Secret Service backend (one item in the default collection).
std::shared_ptr<CredentialStore> secret_service_store();

// Installs the backend used by load_or_create_key and store_wipe; nullptr
// restores the Secret Service. Also empties the key cache.
void set_credential_store(std::shared_ptr<CredentialStore> store);
std::shared_ptr<CredentialStore> credential_store();

}  // namespace vantrel::store

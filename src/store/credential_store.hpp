// Where the store key is kept. The default backend is the Secret Service
// (libsecret); tests install their own.
#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "secret.hpp"

namespace vantrel::store {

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
  virtual std::expected<SecretText, CredentialError> read(std::string_view service,
                                                          std::string_view account) = 0;
  virtual std::expected<void, std::string> write(std::string_view service,
                                                 std::string_view account,
                                                 const SecretText& secret) = 0;
  // Removing an entry that does not exist succeeds.
  virtual std::expected<void, std::string> remove(std::string_view service,
                                                  std::string_view account) = 0;
};

// The Secret Service backend (one item in the default collection).
std::shared_ptr<CredentialStore> secret_service_store();

// Installs the backend used by load_or_create_key and store_wipe; nullptr
// restores the Secret Service. Also empties the key cache.
void set_credential_store(std::shared_ptr<CredentialStore> store);
std::shared_ptr<CredentialStore> credential_store();

}  // namespace vantrel::store

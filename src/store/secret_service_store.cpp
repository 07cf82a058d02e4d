// The store key as one Secret Service item (attributes service and account) in
// the default collection, through libsecret.
#include <libsecret/secret.h>

#include <cstring>

#include "credential_store.hpp"

namespace vantrel::store {
namespace {

const SecretSchema* schema() {
  // Matched by attributes only, so items written by other tools with the same
  // service and account are found too.
  static const SecretSchema s = {
      "app.vantrelbtc.desktop.Credential",
      SECRET_SCHEMA_DONT_MATCH_NAME,
      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &s;
}

std::string take_message(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

template <typename T>
struct GObjectRef {
  T* p = nullptr;
  ~GObjectRef() {
    if (p) g_object_unref(p);
  }
};

class SecretServiceStore final : public CredentialStore {
 public:
  std::expected<SecretText, CredentialError> read(std::string_view service,
                                                  std::string_view account) override {
    using Kind = CredentialError::Kind;
    const std::string svc(service), acc(account);
    GError* error = nullptr;
    GObjectRef<SecretService> ss{secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error)};
    if (!ss.p)
      return std::unexpected(CredentialError{
          Kind::Failed, "Secret Service unavailable: " + take_message(error, "no answer")});

    GHashTable* attributes =
        secret_attributes_build(schema(), "service", svc.c_str(), "account", acc.c_str(), nullptr);
    // Searching (rather than secret_password_lookup) tells a locked item from a
    // missing one: a locked keyring must never look like "no key yet".
    GList* items = secret_service_search_sync(
        ss.p, schema(), attributes,
        static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                       SECRET_SEARCH_LOAD_SECRETS),
        nullptr, &error);
    g_hash_table_unref(attributes);
    if (error)
      return std::unexpected(
          CredentialError{Kind::Failed, "Secret Service error: " + take_message(error, "")});

    std::expected<SecretText, CredentialError> result =
        std::unexpected(CredentialError{Kind::NotFound, {}});
    bool locked = false;
    for (GList* l = items; l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      if (secret_item_get_locked(item)) {
        locked = true;
        continue;
      }
      SecretValue* value = secret_item_get_secret(item);
      if (!value) continue;
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      result = SecretText(std::string(bytes, length));
      secret_value_unref(value);  // libsecret wipes its copy
      break;
    }
    const bool found = result.has_value();
    const bool any = items != nullptr;
    g_list_free_full(items, g_object_unref);
    if (found) return result;
    if (locked)
      return std::unexpected(
          CredentialError{Kind::Failed, "The keyring holding the Vantrel store key is locked."});
    if (any)
      return std::unexpected(
          CredentialError{Kind::Failed, "The Vantrel store key in the keyring cannot be read."});
    return result;
  }

  std::expected<void, std::string> write(std::string_view service, std::string_view account,
                                         const SecretText& secret) override {
    const std::string svc(service), acc(account);
    GError* error = nullptr;
    const gboolean ok = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, "Vantrel store key", secret.str().c_str(), nullptr,
        &error, "service", svc.c_str(), "account", acc.c_str(), nullptr);
    if (!ok || error)
      return std::unexpected("Could not save the store key in the keyring: " +
                             take_message(error, "refused"));
    return {};
  }

  std::expected<void, std::string> remove(std::string_view service,
                                          std::string_view account) override {
    const std::string svc(service), acc(account);
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", svc.c_str(), "account",
                               acc.c_str(), nullptr);
    if (error)
      return std::unexpected("Could not remove the store key from the keyring: " +
                             take_message(error, ""));
    return {};
  }
};

}  // namespace

std::shared_ptr<CredentialStore> secret_service_store() {
  return std::make_shared<SecretServiceStore>();
}

}  // namespace vantrel::store

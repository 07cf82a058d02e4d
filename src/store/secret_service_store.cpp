// The store key as one Secret Service item (attributes service and account) in
// the default collection, through libsecret.
#include <libsecret/secret.h>

#include <atomic>
#include <cstring>

#include "credential_store.hpp"
#include "raii/glib.hpp"

namespace vantrel::glib {
template <>
struct Release<SecretValue> {
  void operator()(SecretValue* p) const { secret_value_unref(p); }
};
}  // namespace vantrel::glib

namespace vantrel::store {
namespace {

// A prompt to unlock the keyring that the user dismissed is not shown again by
// this process: the store is read again (each start-up attempt, each retried
// save), and asking over and over would nag.
std::atomic<bool> unlock_declined{false};

std::string unreachable() { return std::string(kKeyringUnreachable); }

const SecretSchema* schema() {
  // Matched by attributes only, so items written by other tools with the same
  // service and account are found too.
  static const SecretSchema s = {"app.vantrelbtc.desktop.Credential",
                                 SECRET_SCHEMA_DONT_MATCH_NAME,
                                 {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                  {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                 0,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr,
                                 nullptr};
  return &s;
}

// The items a search found, each a reference of its own.
struct ItemList {
  GList* items = nullptr;
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

class SecretServiceStore final : public CredentialStore {
 public:
  std::expected<SecretText, CredentialError> read(std::string_view service, std::string_view account) override {
    using Kind = CredentialError::Kind;
    const std::string svc(service), acc(account);
    glib::Error error;
    const glib::Ptr<SecretService> ss(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
    if (!ss) return std::unexpected(CredentialError{Kind::Failed, unreachable()});

    const glib::Ptr<GHashTable> attributes(
        secret_attributes_build(schema(), "service", svc.c_str(), "account", acc.c_str(), nullptr));
    // Searching (rather than secret_password_lookup) tells a locked item from a
    // missing one: a locked keyring must never look like "no key yet".
    const bool may_prompt = !unlock_declined.load();
    ItemList found_items;
    found_items.items =
        secret_service_search_sync(ss.get(), schema(), attributes.get(),
                                   static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS |
                                                                  (may_prompt ? SECRET_SEARCH_UNLOCK : 0)),
                                   nullptr, error.out());
    if (error)
      return std::unexpected(
          CredentialError{Kind::Failed, std::string(kKeyringRefused) + " (" + error.message() + ")"});

    std::expected<SecretText, CredentialError> result = std::unexpected(CredentialError{Kind::NotFound, {}});
    bool locked = false;
    for (GList* l = found_items.items; l; l = l->next) {
      auto* item = static_cast<SecretItem*>(l->data);
      if (secret_item_get_locked(item)) {
        locked = true;
        continue;
      }
      const glib::Ptr<SecretValue> value(secret_item_get_secret(item));  // libsecret wipes its copy when released
      if (!value) continue;
      gsize length = 0;
      const gchar* bytes = secret_value_get(value.get(), &length);
      result = SecretText(std::string(bytes, length));
      break;
    }
    if (result.has_value()) return result;
    if (locked) {
      if (may_prompt) unlock_declined = true;
      return std::unexpected(CredentialError{Kind::Failed, std::string(kKeyringLocked)});
    }
    if (found_items.items) return std::unexpected(CredentialError{Kind::Failed, std::string(kKeyringRefused)});
    return result;
  }

  std::expected<void, std::string> write(std::string_view service, std::string_view account,
                                         const SecretText& secret) override {
    const std::string svc(service), acc(account);
    glib::Error error;
    const glib::Ptr<SecretService> ss(secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error.out()));
    if (!ss) return std::unexpected(unreachable());
    // Storing into a locked keyring prompts; once declined, not again.
    const glib::Ptr<SecretCollection> collection(secret_collection_for_alias_sync(
        ss.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
    if (collection && secret_collection_get_locked(collection.get())) {
      if (unlock_declined) return std::unexpected(std::string(kKeyringLocked));
      GList* objects = g_list_append(nullptr, collection.get());
      secret_service_unlock_sync(ss.get(), objects, nullptr, nullptr, error.out());
      g_list_free(objects);
      if (secret_collection_get_locked(collection.get())) {
        unlock_declined = true;
        return std::unexpected(std::string(kKeyringLocked));
      }
    }
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, "Vantrel store key", secret.str().c_str(),
                                   nullptr, error.out(), "service", svc.c_str(), "account", acc.c_str(), nullptr);
    if (!ok || error) return std::unexpected(std::string(kKeyringWriteFailed) + " (" + error.message("refused") + ")");
    return {};
  }

  std::expected<void, std::string> remove(std::string_view service, std::string_view account) override {
    const std::string svc(service), acc(account);
    glib::Error error;
    secret_password_clear_sync(schema(), nullptr, error.out(), "service", svc.c_str(), "account", acc.c_str(), nullptr);
    if (error) return std::unexpected("Could not remove the store key from the keyring: " + error.message());
    return {};
  }
};

}  // namespace

std::shared_ptr<CredentialStore> secret_service_store() { return std::make_shared<SecretServiceStore>(); }

}  // namespace vantrel::store

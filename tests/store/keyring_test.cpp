// The Secret Service backend against a real gnome-keyring. Run inside
// scripts/session.sh, which gives each run a private D-Bus and keyring.
#include <libsecret/secret.h>

#include <gtest/gtest.h>

#include "encoding.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

using Kind = CredentialError::Kind;

// What another Secret Service client sees: the item's label and secret.
struct Item {
  std::string label, secret;
};
std::optional<Item> find_item() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_LOAD_COLLECTIONS, nullptr, &error);
  if (!service) return std::nullopt;
  GHashTable* attrs = g_hash_table_new(g_str_hash, g_str_equal);
  g_hash_table_insert(attrs, (gpointer) "service", (gpointer) "app.vantrelbtc.desktop");
  g_hash_table_insert(attrs, (gpointer) "account", (gpointer) "store-key");
  GList* items = secret_service_search_sync(
      service, nullptr, attrs, static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), nullptr,
      &error);
  g_hash_table_unref(attrs);
  std::optional<Item> found;
  EXPECT_LE(g_list_length(items), 1u) << "one item only";
  if (items) {
    auto* item = static_cast<SecretItem*>(items->data);
    gchar* label = secret_item_get_label(item);
    SecretValue* value = secret_item_get_secret(item);
    found = Item{label, value ? secret_value_get_text(value) : ""};
    g_free(label);
    if (value) secret_value_unref(value);
  }
  g_list_free_full(items, g_object_unref);
  g_object_unref(service);
  return found;
}

bool in_session() { return std::getenv("VANTREL_IN_SESSION") != nullptr; }

class SecretServiceKeyring : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!in_session()) GTEST_SKIP() << "needs scripts/session.sh";
    set_credential_store(nullptr);
    ASSERT_TRUE(secret_service_store()->remove(kAppId, kKeyAccount));
  }
  testing::TempDataHome home;
};

TEST_F(SecretServiceKeyring, ReadsWritesAndRemovesOneItem) {
  auto store = secret_service_store();
  auto missing = store->read(kAppId, kKeyAccount);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().kind, Kind::NotFound);

  ASSERT_TRUE(store->write(kAppId, kKeyAccount, SecretText("first")));
  ASSERT_TRUE(store->write(kAppId, kKeyAccount, SecretText("second")));  // replaces
  auto read = store->read(kAppId, kKeyAccount);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->str(), "second");
  EXPECT_EQ(find_item()->secret, "second");

  ASSERT_TRUE(store->remove(kAppId, kKeyAccount));
  ASSERT_TRUE(store->remove(kAppId, kKeyAccount)) << "removing nothing succeeds";
  EXPECT_EQ(store->read(kAppId, kKeyAccount).error().kind, Kind::NotFound);
  EXPECT_FALSE(find_item());
}

TEST_F(SecretServiceKeyring, StoreKeyLivesInTheKeyringAcrossProcesses) {
  EXPECT_FALSE(store_load()->has_value());
  EXPECT_FALSE(find_item()) << "loading never creates a key";

  ASSERT_TRUE(store_save(R"({"meta":{}})"));
  const auto item = find_item();
  ASSERT_TRUE(item);
  EXPECT_EQ(item->label, "Vantrel store key");
  ASSERT_EQ(item->secret.size(), 44u);
  EXPECT_EQ(base64_decode(item->secret)->size(), 32u);

  set_credential_store(nullptr);  // a new process: the cache is empty
  EXPECT_EQ(**store_load(), R"({"meta":{}})");

  ASSERT_TRUE(store_wipe());
  EXPECT_FALSE(find_item());
  EXPECT_FALSE(store_load()->has_value());
}

// Run with DBUS_SESSION_BUS_ADDRESS naming no bus: the Secret Service cannot be
// reached, which must never be taken for "no key yet".
TEST(NoSecretService, IsAnErrorAndNeverCreatesAKey) {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || std::string_view(bus).find("/nonexistent") == std::string_view::npos)
    GTEST_SKIP() << "needs a session bus address that leads nowhere";
  testing::TempDataHome home;
  set_credential_store(nullptr);

  auto read = secret_service_store()->read(kAppId, kKeyAccount);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, Kind::Failed);
  // in the user's words, naming the system keyring; no D-Bus text
  EXPECT_EQ(read.error().message, kKeyringUnreachable);

  auto saved = store_save("doc");
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error(), read.error().message);
  EXPECT_FALSE(std::filesystem::exists(home.state_file()));

  // With a state file present, loading reports the same and creates nothing.
  testing::write_all(home.state_file(), std::vector<std::uint8_t>(40, 1));
  EXPECT_EQ(store_load().error(), read.error().message);
}

}  // namespace
}  // namespace vantrel::store

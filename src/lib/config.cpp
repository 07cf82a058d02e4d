#include "config.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ui_assets.hpp"
#include "window_icon.hpp"

namespace vantrel {

shell::Permissions main_window_permissions() {
  shell::Permissions p;
  p.commands = {
      // core: application, events
      "app:version",
      "app:name",
      "app:identifier",
      "event:emit",
      // native HTTP: fetch, send, read body, cancel, cancel body
      "http:fetch",
      "http:send",
      "http:read_body",
      "http:cancel",
      "http:cancel_body",
      // file dialogs: open, save, message
      "dialog:open",
      "dialog:save",
      "dialog:message",
      // opener: URLs of the schemes below, reveal an item in its folder
      "opener:open_url",
      "opener:reveal_item_in_dir",
      // deep links: the links the app was opened with
      "deep-link:get_current",
      // updater
      "updater:check",
      "updater:download",
      "updater:install",
      "updater:download_and_install",
      // process
      "process:restart",
  };
  p.http_allow = {"https://*", "http://*"};
  p.opener_schemes = {"mailto", "tel", "http", "https"};
  return p;
}

namespace {

// The VANTREL_CONFIG file's object, or an empty one.
nlohmann::json config_file() {
  if (const char* file = std::getenv("VANTREL_CONFIG"); file && *file) {
    std::ifstream in(file);
    auto j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_object()) return j;
  }
  return nlohmann::json::object();
}

}  // namespace

void add_service_scope(shell::HttpScope& scope) {
  std::istringstream defaults(VANTREL_SERVICE_DEFAULTS);
  for (std::string base; defaults >> base;) scope.add(base);
  scope.add(VANTREL_RELEASE_BASE);
  // Every address the configuration file sets (tests point the services at
  // local ones); what is not an http or https address is ignored.
  const auto file = config_file();
  for (const auto& [key, value] : file.items()) {
    if (value.is_string()) scope.add(value.get<std::string>());
    if (value.is_array()) {
      for (const auto& v : value) {
        if (v.is_string()) scope.add(v.get<std::string>());
      }
    }
  }
}

shell::UpdaterConfig updater_config() {
  std::string base = VANTREL_RELEASE_BASE;
  shell::UpdaterConfig u{.endpoint = "", .public_key = VANTREL_UPDATE_PUBLIC_KEY};
  const auto j = config_file();
  if (const auto it = j.find("releaseBase"); it != j.end() && it->is_string()) base = it->get<std::string>();
  if (const auto it = j.find("releasePublicKey"); it != j.end() && it->is_string()) {
    u.public_key = it->get<std::string>();
  }
  while (base.ends_with('/')) base.pop_back();
  if (!base.empty()) u.endpoint = base + std::string(kReleaseManifestPath);
  return u;
}

shell::AppConfig app_config() {
  shell::AppConfig c;
  c.product_name = kProductName;
  c.version = kVersion;
  c.identifier = kIdentifier;
  c.scheme = kAppScheme;
  c.deep_link_scheme = kDeepLinkScheme;
  c.window = {.label = "main",
              .title = "Vantrel",
              .entry = "index.html",
              .width = 1280,
              .height = 820,
              .min_width = 900,
              .min_height = 640,
              .resizable = true};
  c.permissions = main_window_permissions();
  c.updater = updater_config();
  c.assets = &ui_assets();
  add_service_scope(c.grants->http);
  c.data_route = shell::DataRoute{.path = std::string(kDocumentPath),
                                  .command = "store_load",
                                  .save_command = "store_save",
                                  .patch_command = "store_patch"};
  c.icon = window_icon_pixels();
  c.config_env = "VANTREL_CONFIG";
  c.config_global = "__VANTREL_CONFIG__";
  return c;
}

}  // namespace vantrel

// The application's configuration, fixed at build time.
#pragma once

#include <string_view>

#include "shell/shell.hpp"

namespace vantrel {

inline constexpr std::string_view kProductName = "Vantrel";
inline constexpr std::string_view kVersion = "0.6.2";
inline constexpr std::string_view kIdentifier = "app.vantrelbtc.desktop";
inline constexpr std::string_view kPackageName = "vantrel-desktop";
inline constexpr std::string_view kDescription = "Vantrel — your financial life, in Bitcoin. Private, local-first.";
inline constexpr std::string_view kAppScheme = "vantrel-app";
// Where the app's pages save the state file's Document (see shell::DataRoute).
inline constexpr std::string_view kDocumentPath = "_store/document";

// The scheme of the links the app is opened with (vantrel://plaid/...).
inline constexpr std::string_view kDeepLinkScheme = "vantrel";
// The release manifest's path under the release service's base address.
inline constexpr std::string_view kReleaseManifestPath = "/releases/latest.json";

// The updater's endpoint and key: the build's (VANTREL_RELEASE_BASE,
// VANTREL_UPDATE_PUBLIC_KEY), or "releaseBase" and "releasePublicKey" from the
// JSON file named by VANTREL_CONFIG, which tests point at a local service.
shell::UpdaterConfig updater_config();

// The outside services the HTTP facility may reach: the interface's default
// addresses, the release service and every address the VANTREL_CONFIG file sets.
void add_service_scope(shell::HttpScope& scope);

// The main window's permission set.
shell::Permissions main_window_permissions();

// Everything the shell needs to run the app but the program's commands.
shell::AppConfig app_config();

}  // namespace vantrel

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

// The scheme of the links the app is opened with (vantrel://plaid/...).
inline constexpr std::string_view kDeepLinkScheme = "vantrel";
// Facilities configured for later use by the interface.
inline constexpr std::string_view kUpdaterEndpoint = "https://releases.vantrelbtc.app/releases/latest.json";

// The main window's permission set.
shell::Permissions main_window_permissions();

// Everything the shell needs to run the app, with the given program commands.
shell::AppConfig app_config(shell::CommandHandler commands);

}  // namespace vantrel

// A small web-view desktop shell on GTK 3 + WebKitGTK 4.1: one application
// window showing embedded pages from a private scheme, a command bridge from
// page script to native handlers under a permission set, and the facilities
// (HTTP, dialogs, opener, deep links, updater, app info, process restart, events).
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets.hpp"
#include "chosen_paths.hpp"
#include "http_scope.hpp"
#include "permissions.hpp"

namespace vantrel::shell {

// A command's answer: a JSON value, or one message for the page.
using Reply = std::expected<nlohmann::json, std::string>;
// Work for the command thread.
using Job = std::function<Reply()>;

// The program's own commands. Given a name and the raw arguments it either
// declines the name (nullopt, so the shell tries its facilities), refuses the
// arguments (an error, the job never runs) or returns the job to run.
using CommandHandler =
    std::function<std::optional<std::expected<Job, std::string>>(std::string_view cmd, const nlohmann::json& args)>;

struct WindowConfig {
  std::string label = "main";
  std::string title;
  std::string entry = "index.html";
  int width = 800, height = 600;
  int min_width = 0, min_height = 0;
  bool resizable = true;
};

struct Icon {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4, row by row
};

// Where releases are announced and the key they must be signed with.
struct UpdaterConfig {
  std::string endpoint;    // URL of the release manifest; no checks when empty
  std::string public_key;  // base64 of the minisign public-key file
};

// What the page may reach in this run, shared by the shell's facilities and
// the program's commands (which run on another thread).
struct Grants {
  HttpScope http;     // the HTTP facility's hosts
  ChosenPaths paths;  // files chosen in the host's dialogs, files the app wrote
};

// How the Document passes between the app's own pages and the host. A save
// is a POST of <origin><path> whose body is `save_command`'s "json" argument
// ("keepCopy" too when the request carries kKeepCopyHeader: 1), answered with
// its reply as JSON: a request body reaches the host far faster than a
// megabytes-long bridge string. A POST carrying kPatchHeader (a JSON object)
// is `patch_command` with that object's members and the body as "inserted":
// the changes since the text stored before. Reads stay bridge calls of
// `command` (the scheme hands a response body over in 8 KiB pieces, slower
// than one string), begun by a script at each page's document start and left
// in window.<kEarlyReadGlobal>; the first is answered by the same read started
// on the command thread as the window opens, unless another program command
// ran in between.
struct DataRoute {
  std::string path;           // under the origin, without the leading slash
  std::string command;        // a program command taking no arguments
  std::string save_command;   // a program command taking {json[, keepCopy]}; empty: no saves here
  std::string patch_command;  // a program command taking {inserted, ...}; empty: changes are refused
};
inline constexpr const char* kKeepCopyHeader = "Vantrel-Keep-Copy";
inline constexpr const char* kPatchHeader = "Vantrel-Patch";
inline constexpr const char* kEarlyReadGlobal = "__vantrelDocumentRead";

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;      // also the GtkApplication id and the data folder name
  std::string scheme = "app";  // pages are served from <scheme>://localhost/
  // URL scheme whose links the app is opened with (none when empty): links on
  // the first start's command line are the current ones; links in a later
  // start are handed to the running app as kNewLinksEvent.
  std::string deep_link_scheme;
  WindowConfig window;
  Permissions permissions;
  UpdaterConfig updater;
  const AssetTable* assets = nullptr;
  CommandHandler commands;
  // Runs on the commands' thread once it has had nothing to do for a moment
  // after a command (to hand back memory the commands freed there).
  std::function<void()> commands_quiet;
  std::shared_ptr<Grants> grants = std::make_shared<Grants>();
  std::optional<DataRoute> data_route;
  Icon icon;
  // Name of an environment variable naming a JSON file injected into every
  // page at document start as window.<config_global>.
  std::string config_env;
  std::string config_global;
};

// The page event carrying a list of newly opened deep links (URL texts).
inline constexpr std::string_view kNewLinksEvent = "deep-link:new-url";
// The page event carrying an update's download progress:
// {rid, event: "Started" | "Progress" | "Finished", data?: {contentLength?} | {chunkLength}}.
inline constexpr std::string_view kUpdaterEvent = "updater:progress";

// Runs the application until its window closes; the process exit code.
int run(const AppConfig& config, int argc, char** argv);

}  // namespace vantrel::shell

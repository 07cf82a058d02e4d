// Pieces shared by the shell's GTK-side files.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include "bridge/dispatch.hpp"
#include "command_queue.hpp"
#include "http_client.hpp"
#include "launch_args.hpp"
#include "preload.hpp"
#include "raii/glib.hpp"
#include "shell.hpp"

namespace vantrel::glib {
// WebKit's reference-counted types that are not GObjects.
template <>
struct Release<WebKitScriptMessageReply> {
  void operator()(WebKitScriptMessageReply* p) const { webkit_script_message_reply_unref(p); }
};
template <>
struct Release<WebKitUserScript> {
  void operator()(WebKitUserScript* p) const { webkit_user_script_unref(p); }
};
template <>
struct Release<WebKitApplicationInfo> {
  void operator()(WebKitApplicationInfo* p) const { webkit_application_info_unref(p); }
};
}  // namespace vantrel::glib

namespace vantrel::shell {

struct Shell;
struct Updater;

// How long a request waits for the stored settings (its proxy) at start-up.
constexpr std::chrono::seconds kSettingsWait{30};
using Facility = std::function<void(Shell&, const nlohmann::json& args, Responder)>;

struct Shell {
  explicit Shell(const AppConfig& c) : cfg(c) {}
  const AppConfig& cfg;
  std::string origin;  // "<scheme>://localhost/"
  LaunchArgs launch;   // the first start's arguments; its links are the current ones
  GtkApplication* app = nullptr;
  WebKitWebContext* context = nullptr;
  WebKitUserContentManager* content = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // The last key press, click or touch the user made in the view (the page's
  // own script cannot make these: they are the toolkit's input events).
  std::chrono::steady_clock::time_point last_input{};
  bool closing = false;
  bool restart = false;
  std::unique_ptr<CommandQueue<Reply>> commands;
  Preload<Reply> preload;  // the data route's read, started as the window opens
  std::unique_ptr<HttpClient> http;
  std::shared_ptr<Updater> updater;
  // Where the page's commands go: the program's through `commands` (the first
  // read through `preload`), the facilities registered with add_facility.
  Dispatcher bridge{cfg.commands, cfg.data_route ? cfg.data_route->command : std::string(), cfg.permissions, preload,
                    [this](Job job, Responder respond) { commands->submit(std::move(job), std::move(respond)); }};
};

// How long after the user's input an action counts as theirs. A click may be
// followed by work before the file is saved or the browser opens: drawing an
// image on a slow machine, or asking a service for the address to open (whose
// connection alone may take 15 s).
inline constexpr auto kUserInputWindow = std::chrono::seconds(30);
inline constexpr std::string_view kNeedsUserInput = "This needs a click or a key press in the window.";
bool recent_user_input(const Shell& s);

// Runs `fn` on the main loop (never inline, whatever the calling thread).
void post_to_main(std::function<void()> fn);

// Closes the window after the page has flushed and queued commands finished.
// With `ask`, a page whose changes could not be saved makes the host ask first
// whether to quit anyway; answering no keeps the window open.
void begin_close(Shell& s, bool ask = true);

// Sends an event to the page's listeners.
void emit_event(Shell& s, std::string_view name, const nlohmann::json& payload);

// Saves the page's downloads where the user chooses in a save dialog.
void add_downloads(Shell& s);

// Starts the data route's read command on the command thread; the page's first
// read through the bridge takes its answer (data_route.cpp).
void preload_data(Shell& s);

// One response header of the asset scheme.
struct SchemeHeader {
  const char* name;
  const char* value;
};

// Answers a request of the asset scheme with `body` (handed over without a
// copy), its status, content type and further headers (scheme_response.cpp).
void finish_scheme_request(WebKitURISchemeRequest* request, guint status, const char* reason, std::string body,
                           const char* type, std::initializer_list<SchemeHeader> headers);

// Answers a save through the data route; false when the request is for something else.
bool serve_data(Shell& s, WebKitURISchemeRequest* request);

// Adds the script that begins the data route's read as each of the app's
// pages starts, before the page's own code (data_route.cpp).
void add_early_read(Shell& s);

// Registers a facility command with the bridge, bound to this shell.
void add_facility(Shell& s, std::string name, Facility facility);

// Registers every facility command.
void add_facilities(Shell& s);

// Registers the updater's commands (updater.cpp).
void add_updater(Shell& s);

}  // namespace vantrel::shell

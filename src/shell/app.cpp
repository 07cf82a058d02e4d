// The application, its window and web view, the asset scheme and the bridge.
#include <glib-unix.h>
#include <glib/gstdio.h>
#include <libsoup/soup.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "asset_path.hpp"
#include "bridge/jsc_values.hpp"
#include "update/install.hpp"
#include "internal.hpp"
#include "software_gl.hpp"

namespace vantrel::shell {

using nlohmann::json;

void post_to_main(std::function<void()> fn) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)), [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

bool recent_user_input(const Shell& s) {
  return s.last_input.time_since_epoch().count() != 0 &&
         std::chrono::steady_clock::now() - s.last_input <= kUserInputWindow;
}

void add_facility(Shell& s, std::string name, Facility facility) {
  s.bridge.add(std::move(name), [&s, facility = std::move(facility)](const json& args, Responder respond) {
    facility(s, args, std::move(respond));
  });
}

namespace {

// ---- the asset scheme ----

// The app's pages load and reach nothing but the app's own files: a script
// that found its way into a page (a tainted dependency, injected markup)
// cannot load more script, send data anywhere or frame another page; the
// host's HTTP facility is the only way out. Inline styles stay allowed, as
// the interface sets element styles.
constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; connect-src 'self'; img-src 'self' data: blob:; "
    "style-src 'self' 'unsafe-inline'; frame-src 'none'; child-src 'none'; object-src 'none'; "
    "base-uri 'none'; form-action 'none'";

void serve_asset(WebKitURISchemeRequest* request, gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  if (serve_data(s, request)) return;
  const char* path = webkit_uri_scheme_request_get_path(request);
  const auto name = resolve_asset(path ? path : "", [&](std::string_view n) { return s.cfg.assets->contains(n); });
  std::optional<std::string> body = name ? s.cfg.assets->read(*name) : std::nullopt;
  if (!body) {
    const glib::Ptr<GError> err(g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "Not found: %s", path ? path : ""));
    webkit_uri_scheme_request_finish_error(request, err.get());
    return;
  }
  const std::string type(mime_type(*name));
  finish_scheme_request(request, 200, "OK", std::move(*body), type.c_str(),
                        {{"Content-Security-Policy", kContentSecurityPolicy}, {"Cache-Control", "no-cache"}});
}

// ---- the bridge ----

// A reply of megabytes of text: the state file's, a backup's, a snapshot's.
constexpr std::size_t kLongText = std::size_t{1} << 20;
bool is_long_text(const Reply& r) {
  return r && r->is_string() && r->get_ref<const std::string&>().size() >= kLongText;
}

// Owns one page request's reply until it is answered.
class PendingReply {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(glib::ref(context)) {}
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;
  ~PendingReply() { answer(std::unexpected(std::string("The command was dropped without an answer"))); }

  void answer(const Reply& r) {
    if (answered_) return;
    answered_ = true;
    // The page's messages come in a context WebKit shares and keeps while the
    // bridge is in use; a Document's text copied there stays until that
    // context collects, which an idle host may not do for a long time. Such a
    // reply is made in a context of its own, gone once the reply has left.
    const glib::Ptr<JSCContext> own(is_long_text(r) ? jsc_context_new() : nullptr);
    webkit_script_message_reply_return_value(reply_.get(), reply_value(own ? own.get() : context_.get(), r).get());
  }

 private:
  glib::Ptr<WebKitScriptMessageReply> reply_;
  glib::Ptr<JSCContext> context_;
  bool answered_ = false;
};

// Once a long reply has been handed over and let go, the command thread,
// where it was made, hands the memory back (AppConfig::commands_quiet).
Responder make_responder(Shell& s, WebKitScriptMessageReply* reply, JSCContext* context) {
  auto pending = std::make_shared<PendingReply>(reply, context);
  return [&s, pending](Reply r) {
    const bool long_text = is_long_text(r);
    pending->answer(r);
    if (long_text) s.commands->quiet_later();
  };
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  Responder respond = make_responder(s, reply, jsc_value_get_context(value));
  // Only the app's own pages may command the host.
  const char* uri = webkit_web_view_get_uri(s.view);
  if (!uri || !std::string_view(uri).starts_with(s.origin)) {
    respond(std::unexpected(std::string("Commands are accepted only from the app's own pages")));
    return TRUE;
  }
  auto message = read_message(value);
  if (!message) {
    respond(std::unexpected(message.error()));
    return TRUE;
  }
  s.bridge.dispatch(message->cmd, std::move(message->args), std::move(respond));
  return TRUE;
}

// ---- navigation: the main frame stays on the app's pages ----

// The page's own blobs and data URLs: file downloads (exports, images).
bool is_page_data(const Shell& s, std::string_view uri) {
  return uri.starts_with("data:") || (uri.starts_with("blob:") && uri.substr(5).starts_with(s.origin));
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    const std::string uri = webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(r));
    if (webkit_response_policy_decision_is_main_frame_main_resource(r) && is_page_data(s, uri)) {
      webkit_policy_decision_download(decision);  // never shown in place of the app's page
      return TRUE;
    }
    return FALSE;
  }
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      (uri.starts_with(s.origin) || uri == "about:blank" || is_page_data(s, uri))) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // Anything else leaves the window: a link the user followed (not one a
  // script clicked) goes to the system's handler when the opener allows its
  // scheme; the rest is dropped.
  if (webkit_navigation_action_is_user_gesture(action) && check_opener_url(s.cfg.permissions, uri)) {
    gtk_show_uri_on_window(GTK_WINDOW(s.window), mailto_without_extra_fields(uri).c_str(), GDK_CURRENT_TIME, nullptr);
  }
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

// The page's context menu keeps editing and copying, not browser navigation.
gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  static constexpr WebKitContextMenuAction kDropped[] = {
      WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
      WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
      WEBKIT_CONTEXT_MENU_ACTION_STOP,
      WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
      WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,
  };
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* i = items; i; i = i->next) {
    auto* item = static_cast<WebKitContextMenuItem*>(i->data);
    const auto action = webkit_context_menu_item_get_stock_action(item);
    if (std::find(std::begin(kDropped), std::end(kDropped), action) != std::end(kDropped)) {
      webkit_context_menu_remove(menu, item);
    }
  }
  g_list_free(items);
  // Drop separators left at the ends; no menu at all when nothing is left.
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    for (GList* end :
         {g_list_first(webkit_context_menu_get_items(menu)), g_list_last(webkit_context_menu_get_items(menu))}) {
      if (end && webkit_context_menu_item_is_separator(static_cast<WebKitContextMenuItem*>(end->data))) {
        webkit_context_menu_remove(menu, static_cast<WebKitContextMenuItem*>(end->data));
        trimmed = true;
        break;
      }
    }
  }
  return webkit_context_menu_get_n_items(menu) == 0;
}

// ---- closing ----

// Lets the page flush its pending save before the window goes away, and tells
// whether changes are left unsaved after a failed save: the page's own answer
// when it has one (it waits, bounded, for the save's answer), else the
// hide/unload events that flush any page.
constexpr const char* kBeforeCloseScript = R"JS(
const ask = window.__vantrelBeforeClose;
if (typeof ask === 'function') {
  try { return await ask(); } catch (e) { return null; }
}
try {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  Object.defineProperty(document, 'hidden', { value: true, configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
} catch (e) {}
try { window.dispatchEvent(new PageTransitionEvent('pagehide', { persisted: false })); } catch (e) {}
return null;
)JS";

constexpr auto kFlushGrace = std::chrono::milliseconds(150);  // for a flush that starts asynchronously
constexpr auto kCloseBound = std::chrono::milliseconds(3000);

struct Closing {
  Shell* s;
  bool ask;
  std::chrono::steady_clock::time_point started;
  guint bound = 0;  // closes anyway when the page never answers
};

void finish_close(Shell& s) {
  if (s.window) gtk_widget_destroy(s.window);  // the last window: the application quits
  s.window = nullptr;
}

gboolean poll_commands(gpointer data) {
  auto* c = static_cast<Closing*>(data);
  const auto elapsed = std::chrono::steady_clock::now() - c->started;
  if ((elapsed >= kFlushGrace && c->s->commands->idle()) || elapsed >= kCloseBound) {
    finish_close(*c->s);
    delete c;
    return G_SOURCE_REMOVE;
  }
  return G_SOURCE_CONTINUE;
}

// Hides the window and closes it once the queued commands (the flushed save) are done.
void close_now(Closing* c) {
  if (c->bound) g_source_remove(c->bound);
  c->bound = 0;
  if (!c->s->window) {
    delete c;
    return;
  }
  gtk_widget_hide(c->s->window);
  c->started = std::chrono::steady_clock::now();
  g_timeout_add(10, poll_commands, c);
}

constexpr int kKeepOpen = 1;
constexpr int kQuitAnyway = 2;

void on_close_question(GtkDialog* dialog, int response, gpointer data) {
  auto* c = static_cast<Closing*>(data);
  gtk_widget_destroy(GTK_WIDGET(dialog));
  if (response == kQuitAnyway) {
    close_now(c);
    return;
  }
  // The window stays; the page keeps retrying its save.
  c->s->closing = false;
  c->s->restart = false;
  delete c;
}

// Asks before losing changes the page could not save.
void ask_before_closing(Closing* c, const std::string& error) {
  if (c->bound) g_source_remove(c->bound);
  c->bound = 0;
  GtkWidget* dialog = gtk_message_dialog_new(GTK_WINDOW(c->s->window), GTK_DIALOG_MODAL, GTK_MESSAGE_WARNING,
                                             GTK_BUTTONS_NONE, "Your latest changes aren't saved");
  gtk_message_dialog_format_secondary_text(
      GTK_MESSAGE_DIALOG(dialog),
      "Vantrel couldn't save them: %s\n\nIf you quit now, the changes made since the last successful save "
      "are lost. Keep the window open to let Vantrel keep trying while you fix the problem.",
      error.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), "Quit without saving?");
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Quit Anyway", kQuitAnyway);
  gtk_dialog_add_button(GTK_DIALOG(dialog), "_Keep Window Open", kKeepOpen);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), kKeepOpen);
  g_signal_connect(dialog, "response", G_CALLBACK(on_close_question), c);
  gtk_window_present(GTK_WINDOW(dialog));
}

void on_close_answer(GObject*, GAsyncResult* result, gpointer data) {
  auto* c = static_cast<Closing*>(data);
  std::optional<std::string> unsaved_error;
  if (c->s->view) {
    const glib::Ptr<JSCValue> v(webkit_web_view_call_async_javascript_function_finish(c->s->view, result, nullptr));
    if (v && jsc_value_is_object(v.get())) {
      const glib::Ptr<JSCValue> unsaved(jsc_value_object_get_property(v.get(), "unsaved"));
      const glib::Ptr<JSCValue> error(jsc_value_object_get_property(v.get(), "error"));
      if (jsc_value_to_boolean(unsaved.get()) && jsc_value_is_string(error.get()))
        unsaved_error = page_string(error.get());
    }
  }
  if (c->ask && unsaved_error && c->s->window)
    ask_before_closing(c, *unsaved_error);
  else
    close_now(c);
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  begin_close(*static_cast<Shell*>(data));
  return TRUE;
}

void on_view_close(WebKitWebView*, gpointer data) { begin_close(*static_cast<Shell*>(data)); }

gboolean on_terminate_signal(gpointer data) {
  begin_close(*static_cast<Shell*>(data), false);
  return G_SOURCE_CONTINUE;
}

// ---- start-up ----

std::optional<std::string> config_script(const AppConfig& cfg) {
  if (cfg.config_env.empty()) return std::nullopt;
  const char* file = g_getenv(cfg.config_env.c_str());
  if (!file || !*file) return std::nullopt;
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  const json value = json::parse(ss.str(), nullptr, false);
  if (!in || !value.is_object()) {
    std::fprintf(stderr, "%s: %s does not name a readable JSON object file\n", cfg.product_name.c_str(),
                 cfg.config_env.c_str());
    std::exit(1);
  }
  // Re-serialised, so the file can only ever supply data, not script.
  return "window." + cfg.config_global + " = Object.freeze(" + value.dump(-1, ' ', true) + ");";
}

glib::Ptr<GdkPixbuf> make_icon(const Icon& icon) {
  if (icon.rgba.size() != static_cast<std::size_t>(icon.width) * icon.height * 4 || icon.rgba.empty()) return nullptr;
  const glib::Ptr<GBytes> bytes(g_bytes_new(icon.rgba.data(), icon.rgba.size()));
  return glib::Ptr<GdkPixbuf>(
      gdk_pixbuf_new_from_bytes(bytes.get(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height, icon.width * 4));
}

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Shell*>(data)->view;
}

// A WebDriver session drives the main window's own view.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  const glib::Ptr<WebKitApplicationInfo> info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), s.cfg.product_name.c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(s.cfg.version.c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info.get(), major, minor, micro);
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), &s);
}

// The bridge exists only in the app's own top-level page. The message the
// host receives does not say which frame sent it, so each frame checks itself
// as it starts, before any of its own script runs: any other frame (should
// one ever load despite the content policy and the navigation rule) loses
// the bridge.
std::string frame_guard_script(const Shell& s) {
  return "(() => { if (window === window.top && location.href.startsWith(" + json(s.origin).dump() +
         ")) return;\n"
         "  try { Object.defineProperty(window, 'webkit', { value: undefined, configurable: false }); } catch (e) {}\n"
         "})();";
}

// A folder of the user's alone (made if missing, tightened if not).
void private_folder(const std::string& path) {
  g_mkdir_with_parents(path.c_str(), 0700);
  g_chmod(path.c_str(), 0700);
}

gboolean on_user_input(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<Shell*>(data)->last_input = std::chrono::steady_clock::now();
  return FALSE;  // the view handles it as usual
}

// Runs in every frame at document start, before the page's own script.
void add_start_script(Shell& s, const std::string& script) {
  const glib::Ptr<WebKitUserScript> us(webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                              WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr,
                                                              nullptr));
  webkit_user_content_manager_add_script(s.content, us.get());
}

void create_context(Shell& s) {
  const std::string data_root = std::string(g_get_user_data_dir()) + "/" + s.cfg.identifier;
  const std::string cache_root = std::string(g_get_user_cache_dir()) + "/" + s.cfg.identifier;
  const std::string data_dir = data_root + "/webview", cache_dir = cache_root + "/webview";
  for (const auto& dir : {data_root, data_dir, cache_root, cache_dir}) private_folder(dir);
  const glib::Ptr<WebKitWebsiteDataManager> data(WEBKIT_WEBSITE_DATA_MANAGER(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr)));
  s.context = webkit_web_context_new_with_website_data_manager(data.get());
  // The page runs in WebKit's web process sandbox (bubblewrap): namespaces of
  // its own, no view of the user's files. VANTREL_WEB_SANDBOX=0 turns it off
  // where the system allows no user namespaces.
  const char* sandbox = g_getenv("VANTREL_WEB_SANDBOX");
  webkit_web_context_set_sandbox_enabled(s.context, !(sandbox && std::string_view(sandbox) == "0"));
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(s.context);
  webkit_security_manager_register_uri_scheme_as_secure(security, s.cfg.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, s.cfg.scheme.c_str());
  webkit_web_context_register_uri_scheme(s.context, s.cfg.scheme.c_str(), serve_asset, &s, nullptr);
  add_downloads(s);

  s.content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(s.content, "vantrel", nullptr);
  g_signal_connect(s.content, "script-message-with-reply-received::vantrel", G_CALLBACK(on_message), &s);
  add_start_script(s, frame_guard_script(s));
  add_early_read(s);
  if (auto script = config_script(s.cfg)) add_start_script(s, *script);

  if (s.launch.automation) {
    webkit_web_context_set_automation_allowed(s.context, TRUE);
    g_signal_connect(s.context, "automation-started", G_CALLBACK(on_automation_started), &s);
  }
}

// For start-up benchmarks: one line per finished page load.
void on_load_traced(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("load-finished %s\n", webkit_web_view_get_uri(view));
  std::fflush(stdout);
}

void create_window(Shell& s) {
  const WindowConfig& w = s.cfg.window;
  s.window = gtk_application_window_new(s.app);
  gtk_window_set_title(GTK_WINDOW(s.window), w.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(s.window), w.width, w.height);
  gtk_window_set_resizable(GTK_WINDOW(s.window), w.resizable);
  // Installed, the icon theme has the app's icon under its identifier, in
  // every size the desktop entry's icon comes in; otherwise the built-in one.
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), s.cfg.identifier.c_str())) {
    gtk_window_set_icon_name(GTK_WINDOW(s.window), s.cfg.identifier.c_str());
  } else if (const auto icon = make_icon(s.cfg.icon)) {
    gtk_window_set_icon(GTK_WINDOW(s.window), icon.get());
  }

  const glib::Ptr<WebKitSettings> owned_settings(webkit_settings_new());
  WebKitSettings* settings = owned_settings.get();
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  // Script reads no clipboard on its own; copying uses the clipboard API on a click.
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  // Without a GPU, drawing on the CPU beats WebKit's GPU path through an emulated one.
  if (gl_only_in_software()) {
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  s.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", s.context, "user-content-manager",
                                        s.content, "settings", settings, "is-controlled-by-automation",
                                        s.launch.automation ? TRUE : FALSE, nullptr));
  // The minimum applies to the content area, as the window's inner size.
  gtk_widget_set_size_request(GTK_WIDGET(s.view), w.min_width, w.min_height);
  gtk_container_add(GTK_CONTAINER(s.window), GTK_WIDGET(s.view));

  g_signal_connect(s.view, "decide-policy", G_CALLBACK(on_decide_policy), &s);
  for (const char* input : {"button-press-event", "key-press-event", "touch-event"}) {
    g_signal_connect(s.view, input, G_CALLBACK(on_user_input), &s);
  }
  if (g_getenv("VANTREL_TRACE_LOAD")) g_signal_connect(s.view, "load-changed", G_CALLBACK(on_load_traced), nullptr);
  g_signal_connect(s.view, "close", G_CALLBACK(on_view_close), &s);
  g_signal_connect(s.view, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  g_signal_connect(s.window, "delete-event", G_CALLBACK(on_delete), &s);

  preload_data(s);
  webkit_web_view_load_uri(s.view, (s.origin + w.entry).c_str());
  gtk_widget_show_all(s.window);
  gtk_window_present(GTK_WINDOW(s.window));
  gtk_widget_grab_focus(GTK_WIDGET(s.view));
}

void on_startup(GApplication*, gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  // The window's WM_CLASS, both parts, and its application id are the
  // identifier, as the desktop entry's name and StartupWMClass say. (GTK sets
  // the class from the program name as it starts, so this comes after.)
  gdk_set_program_class(s.cfg.identifier.c_str());
  create_context(s);
}

// A start's whole command line, the program's name first.
std::vector<std::string> command_line(GApplicationCommandLine* cl) {
  gint argc = 0;
  const glib::Ptr<char*> argv(g_application_command_line_get_arguments(cl, &argc));
  return {argv.get(), argv.get() + argc};
}

LaunchArgs command_line_args(const Shell& s, GApplicationCommandLine* cl) {
  const std::vector<std::string> all = command_line(cl);
  LaunchArgs launch = parse_launch_args(
      std::vector<std::string>(all.begin() + std::min<std::size_t>(all.size(), 1), all.end()), s.cfg.deep_link_scheme);
  // Said on the stderr of the start that passed them; escaped, as they may hold anything.
  for (const std::string& a : launch.ignored) {
    const glib::Ptr<char> shown(g_strescape(a.c_str(), nullptr));
    g_application_command_line_printerr(cl, "%s: ignoring \"%s\": not a %s: link\n", s.cfg.product_name.c_str(),
                                        shown.get(), s.cfg.deep_link_scheme.c_str());
  }
  return launch;
}

int on_command_line(GApplication*, GApplicationCommandLine* cl, gpointer data) {
  auto& s = *static_cast<Shell*>(data);
  const LaunchArgs launch = command_line_args(s, cl);
  if (!s.window) {
    if (!s.closing) create_window(s);
    return 0;
  }
  // A second start: bring the running window forward and hand its links to
  // the page as data (the host never opens or navigates to them).
  const json args = command_line(cl);
  const gchar* cwd = g_application_command_line_get_cwd(cl);
  emit_event(s, "single-instance", {{"args", args}, {"cwd", cwd ? cwd : ""}});
  if (!launch.links.empty()) emit_event(s, kNewLinksEvent, launch.links);
  gtk_window_present(GTK_WINDOW(s.window));
  return 0;
}

}  // namespace

void begin_close(Shell& s, bool ask) {
  if (s.closing || !s.window) return;
  s.closing = true;
  auto* c = new Closing{&s, ask, std::chrono::steady_clock::now()};
  webkit_web_view_call_async_javascript_function(s.view, kBeforeCloseScript, -1, nullptr, nullptr, nullptr, nullptr,
                                                 on_close_answer, c);
  // A page that never answers does not keep the app open.
  c->bound = g_timeout_add(
      static_cast<guint>(kCloseBound.count() + 500),
      [](gpointer d) -> gboolean {
        auto* closing = static_cast<Closing*>(d);
        closing->bound = 0;
        finish_close(*closing->s);
        return G_SOURCE_REMOVE;
      },
      c);
}

void emit_event(Shell& s, std::string_view name, const json& payload) {
  if (!s.view) return;
  const std::string script = "window.__vantrelEmit && window.__vantrelEmit(" + json(name).dump() + ", " +
                             payload.dump(-1, ' ', true, json::error_handler_t::replace) + ");";
  webkit_web_view_evaluate_javascript(s.view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

int run(const AppConfig& cfg, int argc, char** argv) {
  Shell s(cfg);
  s.origin = cfg.scheme + "://localhost/";
  // The first start's links are the current ones; they are reported with the
  // rest of its arguments when its command line arrives.
  s.launch = parse_launch_args(std::vector<std::string>(argv + std::min(argc, 1), argv + argc), cfg.deep_link_scheme);
#ifndef VANTREL_AUTOMATION
  // Remote control of the window is for test builds only.
  if (s.launch.automation) {
    std::fprintf(stderr, "%s: --automation is available only in test builds\n", cfg.product_name.c_str());
    s.launch.automation = false;
  }
#endif
  s.commands = std::make_unique<CommandQueue<Reply>>(post_to_main, cfg.commands_quiet);
  s.http = std::make_unique<HttpClient>(post_to_main);
  add_facilities(s);
  add_updater(s);

  g_set_application_name(cfg.product_name.c_str());
  g_set_prgname(cfg.identifier.c_str());
  // Under WebDriver several apps may run side by side, unless a test asks for
  // the single instance (to hand a second start to the driven one).
  const bool unique = !s.launch.automation || g_getenv("VANTREL_AUTOMATION_SINGLE_INSTANCE");
  auto flags =
      static_cast<GApplicationFlags>(G_APPLICATION_HANDLES_COMMAND_LINE | (unique ? 0 : G_APPLICATION_NON_UNIQUE));
  s.app = gtk_application_new(cfg.identifier.c_str(), flags);
  g_signal_connect(s.app, "startup", G_CALLBACK(on_startup), &s);
  g_signal_connect(s.app, "command-line", G_CALLBACK(on_command_line), &s);
  g_unix_signal_add(SIGTERM, on_terminate_signal, &s);
  g_unix_signal_add(SIGINT, on_terminate_signal, &s);

  const int status = g_application_run(G_APPLICATION(s.app), argc, argv);
  // Commands still queued finish before the process ends.
  s.commands->wait_idle(kCloseBound);
  g_object_unref(s.app);
  if (s.restart) {
    std::vector<std::string> again = restart_args(s.launch);
    std::vector<char*> args{argv[0]};
    for (auto& a : again) args.push_back(a.data());
    args.push_back(nullptr);
    // Through `current` in a per-user install, so an update starts the new version.
    execv(update::restart_executable("/proc/self/exe").c_str(), args.data());
    execv("/proc/self/exe", args.data());
    std::perror("restart");
    return 1;
  }
  return status;
}

}  // namespace vantrel::shell

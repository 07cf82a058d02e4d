// The shell's facility commands. Each checks its own arguments; the permission
// set has been checked by the dispatcher before any of these run.
#include <filesystem>

#include "internal.hpp"

namespace vantrel::shell {

using nlohmann::json;

namespace {

// A missing key, a non-object args or a value of another type all give nullopt, so callers use
// value_or for their defaults.
std::optional<std::string> opt_string(const json& args, std::string_view key) {
  const auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

std::optional<long> opt_long(const json& args, std::string_view key) {
  const auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end() || !it->is_number()) return std::nullopt;
  // Any JSON number is read as a double and truncated toward zero: 2.9 gives 2 and -1.5 gives -1.
  return static_cast<long>(it->get<double>());
}

// False unless the key holds the JSON boolean true; the string "true" or the number 1 count as
// false.
bool opt_bool(const json& args, std::string_view key) {
  const auto it = args.is_object() ? args.find(key) : args.end();
  return it != args.end() && it->is_boolean() && it->get<bool>();
}

std::expected<std::uint64_t, std::string> request_id(const json& args) {
  const auto it = args.is_object() ? args.find("rid") : args.end();
  // Only an unsigned integer is accepted, so a negative or fractional id is refused with the same
  // message as a missing one.
  if (it == args.end() || !it->is_number_unsigned()) return std::unexpected(std::string("Missing request id"));
  return it->get<std::uint64_t>();
}

std::string base64_encode(const std::string& bytes) {
  // The encoded text is copied into the returned string before b64 goes out of scope.
  const glib::Ptr<char> b64(g_base64_encode(reinterpret_cast<const guchar*>(bytes.data()), bytes.size()));
  return b64.get();
}

std::string base64_decode(const std::string& text) {
  gsize len = 0;
  const glib::Ptr<guchar> raw(g_base64_decode(text.c_str(), &len));
  // Decoded bytes may contain NUL, so the string is built from the returned length rather than
  // read as a C string.
  return {reinterpret_cast<const char*>(raw.get()), len};
}

// ---- HTTP ----

void http_fetch(Shell& s, const json& args, Responder respond) {
  HttpRequest req;
  const auto url = opt_string(args, "url");
  // Without a url the command fails before any request entry is made.
  if (!url) return respond(std::unexpected(std::string("invalid args for command http:fetch: missing url")));
  // Within the permission set's patterns and the configured services' hosts,
  // the first URL and every redirect hop alike.
  req.allow_hop = [grants = s.cfg.grants, perms = s.cfg.permissions](const std::string& u) {
    // The lambda holds its own copies of grants and permissions, so it stays usable on the
    // transfer's worker thread after this command returns.
    return check_http_url(perms, u).has_value() && grants->http.allows(u);
  };
  // The first URL is checked here, so a refused URL never reaches the client; redirect hops are
  // checked again by the client's header callback.
  if (!req.allow_hop(*url)) return respond(std::unexpected("URL not allowed: " + *url));
  req.url = *url;
  // The method defaults to "GET" when absent or not a string.
  req.method = opt_string(args, "method").value_or("GET");
  // Headers arrive as [name, value] pairs; an entry that isn't exactly two strings is skipped
  // rather than failing the command.
  if (const auto it = args.find("headers"); it != args.end() && it->is_array()) {
    for (const auto& h : *it) {
      if (h.is_array() && h.size() == 2 && h[0].is_string() && h[1].is_string()) {
        req.headers.emplace_back(h[0].get<std::string>(), h[1].get<std::string>());
      }
    }
  }
  // Method and headers are checked before the open-request limit, so a malformed request is
  // refused even when the client is full.
  if (auto ok = check_request_head(req.method, req.headers); !ok) return respond(std::unexpected(ok.error()));
  // open_requests first sweeps spent and stale entries, so the count is of requests still in use.
  if (s.http->open_requests() >= kMaxOpenRequests) {
    return respond(std::unexpected(std::string("Too many requests at once")));
  }
  // The body travels base64-encoded in JSON and is decoded here, so binary bodies survive.
  if (auto data = opt_string(args, "data")) req.body = base64_decode(*data);
  // Timeout and redirect count pass through unclamped; the client turns a non-positive or
  // too-large timeout into its maximum and a negative or too-large redirect count into
  // kMaxRedirects.
  req.connect_timeout_ms = opt_long(args, "connectTimeout");
  req.max_redirections = opt_long(args, "maxRedirections");
  // A proxy the page names would be a way to any host. The user's proxy from
  // the stored settings carries every request (without one, the system's proxy
  // settings in the environment apply); a request sent before those settings
  // are known waits for them rather than risk going around that proxy.
  if (auto proxy = opt_string(args, "proxy")) return respond(std::unexpected("Unsupported proxy: " + *proxy));
  // The route is called by the worker thread in Transfer::run with a cancellation check, so
  // waiting for the stored proxy settings blocks only that thread.
  req.route = [grants = s.cfg.grants](const std::function<bool()>& cancelled) {
    return grants->http.proxy(kSettingsWait, cancelled);
  };
  // The reply is only the new request id; nothing goes out until http:send names it.
  respond(json(s.http->create(std::move(req))));
}

void http_send(Shell& s, const json& args, Responder respond) {
  const auto rid = request_id(args);
  if (!rid) return respond(std::unexpected(rid.error()));
  // Headers are packed as [name, value] pairs in arrival order, keeping repeated names.
  s.http->send(*rid, [respond](std::expected<HttpResponseHead, std::string> head) {
    if (!head) return respond(std::unexpected(head.error()));
    json headers = json::array();
    for (const auto& [k, v] : head->headers) headers.push_back({k, v});
    respond(
        json{{"status", head->status}, {"statusText", head->status_text}, {"url", head->url}, {"headers", headers}});
  });
}

void http_read_body(Shell& s, const json& args, Responder respond) {
  const auto rid = request_id(args);
  if (!rid) return respond(std::unexpected(rid.error()));
  s.http->read_body(*rid, [respond](std::expected<BodyChunk, std::string> chunk) {
    if (!chunk) return respond(std::unexpected(chunk.error()));
    json out{{"done", chunk->done}};
    // The "data" key is left out of a chunk with no bytes, such as a final {done: true}.
    if (!chunk->data.empty()) out["data"] = base64_encode(chunk->data);
    respond(out);
  });
}

void http_cancel(Shell& s, const json& args, Responder respond) {
  const auto rid = request_id(args);
  if (!rid) return respond(std::unexpected(rid.error()));
  // Cancelling an unknown or already forgotten id is not an error; the reply is null either way.
  s.http->cancel(*rid);
  respond(json(nullptr));
}

// ---- dialogs ----

void add_filters(GtkFileChooser* chooser, const json& args) {
  // A missing or non-array "filters" leaves the chooser unfiltered.
  const auto it = args.find("filters");
  if (it == args.end() || !it->is_array()) return;
  for (const auto& f : *it) {
    if (!f.is_object()) continue;
    GtkFileFilter* filter = gtk_file_filter_new();
    // A filter without a name gets an empty one; non-string extensions are skipped, and "csv"
    // becomes the pattern "*.csv".
    gtk_file_filter_set_name(filter, f.value("name", std::string()).c_str());
    for (const auto& ext : f.value("extensions", json::array())) {
      if (ext.is_string()) gtk_file_filter_add_pattern(filter, ("*." + ext.get<std::string>()).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// What the response handler needs after the command has returned; run_chooser allocates it and
// on_chooser_response deletes it.
struct ChooserRun {
  Responder respond;
  bool multiple;
  std::shared_ptr<Grants> grants;
  // Whether chosen paths are recorded for reading or for writing.
  ChosenPaths::Use use;
};

// On cancel or close the page gets null; with multiple it gets an array, otherwise the first path
// or null.
void on_chooser_response(GtkNativeDialog* d, gint response, gpointer data) {
  auto* run = static_cast<ChooserRun*>(data);
  json result = nullptr;
  if (response == GTK_RESPONSE_ACCEPT) {
    GSList* names = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(d));
    json all = json::array();
    for (GSList* n = names; n; n = n->next) {
      // The page may then name this file to the program's commands.
      run->grants->paths.chose(static_cast<char*>(n->data), run->use);
      all.push_back(static_cast<char*>(n->data));
    }
    // Frees the list and each name after they have been copied into the JSON array.
    g_slist_free_full(names, g_free);
    if (run->multiple)
      result = all;
    else if (!all.empty())
      result = all[0];
  }
  run->respond(result);
  delete run;
  g_object_unref(d);  // the dialog made for this run
}

// The response handler frees run and unrefs the dialog, so both live until the user answers.
void run_chooser(Shell& s, GtkFileChooserNative* dialog, Responder respond, bool multiple, ChosenPaths::Use use) {
  auto* run = new ChooserRun{std::move(respond), multiple, s.cfg.grants, use};
  g_signal_connect(dialog, "response", G_CALLBACK(on_chooser_response), run);
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

// Where file dialogs start when the page names no folder.
const char* documents_dir() {
  // Falls back to home when the documents folder is unset or is not a directory.
  const char* docs = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  return docs && g_file_test(docs, G_FILE_TEST_IS_DIR) ? docs : g_get_home_dir();
}

void dialog_open(Shell& s, const json& args, Responder respond) {
  // Both flags are false unless given as JSON booleans.
  const bool directory = opt_bool(args, "directory"), multiple = opt_bool(args, "multiple");
  const auto title = opt_string(args, "title").value_or(directory ? "Choose a folder" : "Open");
  GtkFileChooserNative* d = gtk_file_chooser_native_new(
      title.c_str(), GTK_WINDOW(s.window),
      directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), multiple);
  add_filters(GTK_FILE_CHOOSER(d), args);
  // The start folder is defaultPath itself if it is a directory, else its parent if that is one,
  // else documents: "/a/b.txt" with /a existing starts in /a.
  const std::filesystem::path p(opt_string(args, "defaultPath").value_or(""));
  // Passing ec keeps is_directory from throwing; an unreadable path simply counts as not a
  // directory.
  std::error_code ec;
  const std::string folder = std::filesystem::is_directory(p, ec) ? p.string()
                             : p.has_parent_path() && std::filesystem::is_directory(p.parent_path(), ec)
                                 ? p.parent_path().string()
                                 : std::string(documents_dir());
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), folder.c_str());
  // Opened paths are recorded for reading only.
  run_chooser(s, d, std::move(respond), multiple, ChosenPaths::Use::read);
}

void dialog_save(Shell& s, const json& args, Responder respond) {
  const auto title = opt_string(args, "title").value_or("Save");
  GtkFileChooserNative* d = gtk_file_chooser_native_new(title.c_str(), GTK_WINDOW(s.window),
                                                        GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  add_filters(GTK_FILE_CHOOSER(d), args);
  const std::filesystem::path p(opt_string(args, "defaultPath").value_or(""));
  std::error_code ec;
  // Unlike dialog_open, only the parent is tried as a folder: "/a/" starts in /a with no name
  // proposed, while "/a" starts in "/" proposing "a".
  const bool has_folder = p.has_parent_path() && std::filesystem::is_directory(p.parent_path(), ec);
  gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), has_folder ? p.parent_path().c_str() : documents_dir());
  // The file name part, if any, is proposed as the name to save under.
  if (!p.filename().empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), p.filename().c_str());
  // Paths from this dialog are recorded for writing, and multiple selection is never offered.
  run_chooser(s, d, std::move(respond), false, ChosenPaths::Use::write);
}

// Doubles each underscore so GTK shows it literally instead of reading it as a mnemonic marker:
// "my_file" becomes "my__file".
std::string mnemonic_safe(const std::string& label) {
  std::string out;
  for (char c : label) {
    if (c == '_') out += '_';
    out += c;
  }
  return out;
}

void on_message_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* respond = static_cast<Responder*>(data);
  (*respond)(response >= 0 ? json(response) : json(nullptr));
  // The heap Responder and the dialog are both released after the single answer.
  delete respond;
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void dialog_message(Shell& s, const json& args, Responder respond) {
  const auto text = opt_string(args, "message");
  if (!text) return respond(std::unexpected(std::string("invalid args for command dialog:message: missing message")));
  // Any kind other than "error" or "warning" shows as info.
  const auto kind = opt_string(args, "kind").value_or("info");
  const GtkMessageType type = kind == "error"     ? GTK_MESSAGE_ERROR
                              : kind == "warning" ? GTK_MESSAGE_WARNING
                                                  : GTK_MESSAGE_INFO;
  // With a title, it leads in bold and the message follows, as desktop dialogs
  // show it (many window managers draw no title bar on dialogs).
  const auto title = opt_string(args, "title");
  const auto flags = static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);
  // Text goes through "%s" so percent signs in it are not read as format directives.
  GtkWidget* d = gtk_message_dialog_new(GTK_WINDOW(s.window), flags, type, GTK_BUTTONS_NONE, "%s",
                                        title ? title->c_str() : text->c_str());
  if (title) gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(d), "%s", text->c_str());
  // The window title is the given title, or the product name when none is given.
  gtk_window_set_title(GTK_WINDOW(d), title.value_or(s.cfg.product_name).c_str());
  int count = 0;
  if (const auto it = args.find("buttons"); it != args.end() && it->is_array()) {
    for (const auto& b : *it) {
      // Ids count up from 0 in the order given; non-string entries get neither a button nor an id.
      if (b.is_string()) gtk_dialog_add_button(GTK_DIALOG(d), mnemonic_safe(b.get<std::string>()).c_str(), count++);
    }
  }
  // With no usable buttons a single OK button with id 0 is added.
  if (count == 0) gtk_dialog_add_button(GTK_DIALOG(d), "OK", count++);
  // The last button is the default, so Enter picks it: with ["Cancel", "Delete"] Enter answers 1.
  gtk_dialog_set_default_response(GTK_DIALOG(d), count - 1);
  // The Responder moves to the heap because the signal fires after this call returns;
  // on_message_response frees it.
  g_signal_connect(d, "response", G_CALLBACK(on_message_response), new Responder(std::move(respond)));
  gtk_widget_show(d);
}

// ---- opener ----

void opener_open_url(Shell& s, const json& args, Responder respond) {
  const auto url = opt_string(args, "url");
  if (!url) return respond(std::unexpected(std::string("invalid args for command opener:open_url: missing url")));
  // The permission check comes first, so a disallowed URL is refused even right after a click.
  if (auto ok = check_opener_url(s.cfg.permissions, *url); !ok) return respond(std::unexpected(ok.error()));
  // Another program opens only for the user's own click or key press.
  if (!recent_user_input(s)) return respond(std::unexpected(std::string(kNeedsUserInput)));
  // The cleaned URL is the one opened, while error messages still name the URL as given.
  const std::string safe = mailto_without_extra_fields(*url);
  glib::Error err;
  if (!gtk_show_uri_on_window(GTK_WINDOW(s.window), safe.c_str(), GDK_CURRENT_TIME, err.out())) {
    return respond(std::unexpected(err.message("Could not open " + *url)));
  }
  respond(json(nullptr));
}

// Carries the reply and the folder fallback across the asynchronous bus call; whichever path
// answers frees it.
struct Reveal {
  Shell* s;
  Responder respond;
  std::string folder_uri;
};

// Without a file manager that selects the item, open its folder.
void reveal_folder(Reveal* r) {
  // Answers the page and then frees r, so callers must not touch r afterwards.
  glib::Error err;
  if (gtk_show_uri_on_window(GTK_WINDOW(r->s->window), r->folder_uri.c_str(), GDK_CURRENT_TIME, err.out())) {
    r->respond(json(nullptr));
  } else {
    r->respond(std::unexpected(err.message("Could not show the file")));
  }
  delete r;
}

void on_show_items(GObject* src, GAsyncResult* res, gpointer data) {
  auto* r = static_cast<Reveal*>(data);
  // Any reply counts as success; an error or timeout leaves v null and falls back to opening the
  // folder.
  if (const glib::Ptr<GVariant> v(g_dbus_connection_call_finish(G_DBUS_CONNECTION(src), res, nullptr)); v) {
    r->respond(json(nullptr));
    delete r;
    return;
  }
  reveal_folder(r);
}

void opener_reveal(Shell& s, const json& args, Responder respond) {
  const auto path = opt_string(args, "path");
  std::error_code ec;
  // Only files the app wrote: the page learns nothing of what else exists.
  if (!path || !s.cfg.grants->paths.written(*path) || !std::filesystem::exists(*path, ec)) {
    // A path never written, missing or absent gives the same message, so the page cannot tell
    // these apart.
    return respond(std::unexpected("File not found: " + path.value_or("")));
  }
  const glib::Ptr<GFile> file(g_file_new_for_path(path->c_str()));
  const glib::Ptr<GFile> parent(g_file_get_parent(file.get()));
  const glib::Ptr<char> uri(g_file_get_uri(file.get()));
  // A path with no parent, such as "/", opens itself as the folder.
  const glib::Ptr<char> folder_uri(g_file_get_uri(parent ? parent.get() : file.get()));
  auto* reveal = new Reveal{&s, std::move(respond), folder_uri.get()};
  // The session bus is fetched synchronously; without it the folder is opened directly.
  if (const glib::Ptr<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)); bus) {
    const char* items[] = {uri.get(), nullptr};
    // ShowItems takes the file URIs and an empty startup id; the 5000 ms timeout bounds the wait
    // before the folder fallback.
    g_dbus_connection_call(bus.get(), "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, on_show_items, reveal);
  } else {
    reveal_folder(reveal);
  }
}

}  // namespace

// Registers each command name with its handler; http:cancel and http:cancel_body share one
// handler, so cancelling a body drops the whole request.
void add_facilities(Shell& host) {
  const std::pair<const char*, Facility> facilities[] = {
      {"http:fetch", http_fetch},
      {"http:send", http_send},
      {"http:read_body", http_read_body},
      {"http:cancel", http_cancel},
      {"http:cancel_body", http_cancel},
      {"dialog:open", dialog_open},
      {"dialog:save", dialog_save},
      {"dialog:message", dialog_message},
      {"opener:open_url", opener_open_url},
      {"opener:reveal_item_in_dir", opener_reveal},
      {"deep-link:get_current",
       [](Shell& s, const json&, Responder r) { r(s.launch.links.empty() ? json(nullptr) : json(s.launch.links)); }},
      {"app:version", [](Shell& s, const json&, Responder r) { r(json(s.cfg.version)); }},
      {"app:name", [](Shell& s, const json&, Responder r) { r(json(s.cfg.product_name)); }},
      {"app:identifier", [](Shell& s, const json&, Responder r) { r(json(s.cfg.identifier)); }},
      {"event:emit",
       [](Shell& s, const json& args, Responder r) {
         // Forwards the page's payload, null when absent, as an event under the page's chosen
         // name.
         const auto name = opt_string(args, "event");
         if (!name) return r(std::unexpected(std::string("invalid args for command event:emit: missing event")));
         emit_event(s, *name, args.value("payload", json(nullptr)));
         r(json(nullptr));
       }},
      {"process:restart",
       [](Shell& s, const json&, Responder r) {
         // The flag is set before begin_close so the shutdown can see a restart was asked for, and
         // the reply goes out before closing starts.
         s.restart = true;
         r(json(nullptr));
         begin_close(s);
       }},
  };
  for (const auto& [name, facility] : facilities) add_facility(host, name, facility);
}

}  // namespace vantrel::shell

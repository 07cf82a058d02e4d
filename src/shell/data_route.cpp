// The data route: the program's data handed from the app's own pages to the
// host as a request body of the asset scheme (the whole text, or the changes
// since the last), written on the command thread in order with the bridge's
// commands; the read started as the window opens, and the one each page begins
// as it starts.
#include <libsoup/soup.h>

#include <optional>
#include <string_view>

#include "internal.hpp"
#include "message_limits.hpp"

namespace vantrel::shell {
namespace {

using nlohmann::json;

// Data, never a document: nothing in it runs, and nothing keeps a copy.
void finish(WebKitURISchemeRequest* request, guint status, const char* reason, std::string body, const char* type) {
  finish_scheme_request(request, status, reason, std::move(body), type,
                        {{"Content-Security-Policy", "default-src 'none'; sandbox"},
                         {"X-Content-Type-Options", "nosniff"},
                         {"Cache-Control", "no-store"}});
}

constexpr const char* kText = "text/plain; charset=utf-8";

constexpr const char* kJson = "application/json; charset=utf-8";

// A save: the command's reply as JSON.
void answer_write(WebKitURISchemeRequest* request, Reply r) {
  if (!r) return finish(request, 500, "Internal Server Error", std::move(r.error()), kText);
  finish(request, 200, "OK", r->dump(), kJson);
}

std::expected<Job, std::string> job(const Shell& s, const std::string& command, const json& args) {
  auto resolved = s.cfg.commands(command, args);
  if (!resolved) return std::unexpected("Command " + command + " not found");
  return std::move(*resolved);
}

// The request body, or nullopt when it is larger than a bridge message may be:
// a save is refused alike on both channels, before it exhausts memory.
std::optional<std::string> request_body(WebKitURISchemeRequest* request) {
  const glib::Ptr<GInputStream> held(webkit_uri_scheme_request_get_http_body(request));
  GInputStream* in = held.get();
  std::string out;
  if (!in) return out;
  constexpr gsize kChunk = gsize{1} << 20;
  if (G_IS_SEEKABLE(in) && g_seekable_seek(G_SEEKABLE(in), 0, G_SEEK_END, nullptr, nullptr)) {
    const goffset size = g_seekable_tell(G_SEEKABLE(in));
    g_seekable_seek(G_SEEKABLE(in), 0, G_SEEK_SET, nullptr, nullptr);
    if (size > 0 && static_cast<std::size_t>(size) <= kMaxMessageBytes)
      out.reserve(static_cast<std::size_t>(size) + kChunk);
  }
  bool ok = true;
  for (;;) {
    const std::size_t had = out.size();
    if (had > kMaxMessageBytes) {
      ok = false;
      break;
    }
    out.resize(had + kChunk);
    gsize got = 0;
    if (!g_input_stream_read_all(in, out.data() + had, kChunk, &got, nullptr, nullptr)) ok = false;
    out.resize(had + got);
    if (!ok || got < kChunk) break;
  }
  if (!ok) return std::nullopt;
  return out;
}

// The request comes from the main view while it shows one of the app's pages
// (never as that view's own navigation: the route is no page), and from that
// page's own origin.
bool from_app_page(const Shell& s, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* uri = view == s.view && view ? webkit_web_view_get_uri(view) : nullptr;
  if (!uri || !std::string_view(uri).starts_with(s.origin)) return false;
  const char* requested = webkit_uri_scheme_request_get_uri(request);
  if (requested && std::string_view(uri) == requested) return false;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  if (origin && s.origin != std::string(origin) + "/") return false;
  const char* mode = headers ? soup_message_headers_get_one(headers, "Sec-Fetch-Mode") : nullptr;
  return !mode || std::string_view(mode) != "navigate";
}

}  // namespace

void add_early_read(Shell& s) {
  if (!s.cfg.data_route) return;
  // posted before the page's own code runs, so the host reads and hands the
  // Document over while the page's code loads; the data layer takes the promise
  const std::string script =
      "(() => {\n"
      "  const h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vantrel;\n"
      "  if (!h) return;\n"
      "  const read = h.postMessage({ cmd: " +
      json(s.cfg.data_route->command).dump() +
      ", args: {} });\n"
      "  read.catch(() => {});\n"
      "  Object.defineProperty(window, '" +
      std::string(kEarlyReadGlobal) +
      "', { value: read, configurable: true, writable: true });\n"
      "})();";
  const std::string pages = s.origin + "*";
  const char* allow[] = {pages.c_str(), nullptr};
  WebKitUserScript* us = webkit_user_script_new(script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow, nullptr);
  webkit_user_content_manager_add_script(s.content, us);
  webkit_user_script_unref(us);
}

void preload_data(Shell& s) {
  if (!s.cfg.data_route || !s.cfg.commands) return;
  auto read = job(s, s.cfg.data_route->command, json::object());
  if (!read) return;
  s.preload.start();
  // Copies of a Document (its text, the bridge's conversions) are freed once it
  // has passed: the command thread hands the memory back once it is quiet.
  s.preload.after_answer([&s] { s.commands->quiet_later(); });
  s.commands->submit(std::move(*read), [&s](Reply r) { s.preload.finish(std::move(r)); });
}

bool serve_data(Shell& s, WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!s.cfg.data_route || !s.cfg.commands || !path || *path != '/' ||
      std::string_view(path + 1) != s.cfg.data_route->path)
    return false;
  if (!from_app_page(s, request)) {
    finish(request, 403, "Forbidden", "Only the app's own pages may use this", kText);
    return true;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::string_view(method) != "POST" || s.cfg.data_route->save_command.empty()) {
    finish(request, 405, "Method Not Allowed", "Only saves are answered here", kText);
    return true;
  }
  // held until answered (the answer comes back on the main loop, where the last copy goes)
  const std::shared_ptr<WebKitURISchemeRequest> held = glib::ref(request);
  Responder respond = [&s, held](Reply r) {
    answer_write(held.get(), std::move(r));
    s.commands->quiet_later();
  };
  auto body = request_body(request);
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* patch = headers ? soup_message_headers_get_one(headers, kPatchHeader) : nullptr;
  // an empty body is never a Document: storing it would lose the file (changes may remove only)
  if (!body || (body->empty() && !patch)) {
    respond(std::unexpected(std::string(body ? "Nothing to save" : "The data is too large to save")));
    return true;
  }
  json args;
  const std::string* command = &s.cfg.data_route->save_command;
  if (patch) {
    const std::string_view head(patch);
    if (!json_nests_deeper_than(head, kMaxMessageDepth)) args = json::parse(head, nullptr, false);
    if (!args.is_object() || s.cfg.data_route->patch_command.empty()) {
      respond(std::unexpected(std::string("Malformed changes")));
      return true;
    }
    args["inserted"] = std::move(*body);
    command = &s.cfg.data_route->patch_command;
  } else {
    args = {{"json", std::move(*body)}};
    const char* copy = headers ? soup_message_headers_get_one(headers, kKeepCopyHeader) : nullptr;
    if (copy && std::string_view(copy) == "1") args["keepCopy"] = true;
  }
  auto save = job(s, *command, args);
  if (!save) {
    respond(std::unexpected(save.error()));
    return true;
  }
  // a change from here on is not in the preloaded read
  s.preload.invalidate();
  s.commands->submit(std::move(*save), std::move(respond));
  return true;
}

}  // namespace vantrel::shell

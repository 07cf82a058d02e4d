// The data route: the program's data handed to the app's own pages as a
// response body of the asset scheme, read on the command thread.
#include <libsoup/soup.h>

#include <string_view>

#include "internal.hpp"

namespace vantrel::shell {
namespace {

using nlohmann::json;

void finish(WebKitURISchemeRequest* request, int status, const char* reason, std::string body,
            const char* type) {
  auto* owned = new std::string(std::move(body));
  const gsize size = owned->size();
  GBytes* bytes = g_bytes_new_with_free_func(owned->data(), size,
                                             [](gpointer p) { delete static_cast<std::string*>(p); }, owned);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(size));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), reason);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // Data, never a document: nothing in it runs, and nothing keeps a copy.
  soup_message_headers_append(headers, "Content-Security-Policy", "default-src 'none'; sandbox");
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-store");
  if (type) {
    soup_message_headers_append(headers, "Content-Type", type);
    webkit_uri_scheme_response_set_content_type(response, type);
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

constexpr const char* kText = "text/plain; charset=utf-8";

void answer(WebKitURISchemeRequest* request, Reply r) {
  if (!r) return finish(request, 500, "Internal Server Error", std::move(r.error()), kText);
  if (r->is_null()) return finish(request, 204, "No Content", {}, nullptr);
  if (!r->is_string()) return finish(request, 500, "Internal Server Error", "Unexpected answer from the host", kText);
  finish(request, 200, "OK", std::move(r->get_ref<std::string&>()), "application/json; charset=utf-8");
}

std::expected<Job, std::string> read_job(const Shell& s) {
  auto resolved = s.cfg.commands(s.cfg.data_route->command, json::object());
  if (!resolved) return std::unexpected("Command " + s.cfg.data_route->command + " not found");
  return std::move(*resolved);
}

// The request comes from the main view while it shows one of the app's pages,
// and from that page's own origin (a page sends its Origin on anything but a
// plain same-origin read).
bool from_app_page(const Shell& s, WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* uri = view == s.view && view ? webkit_web_view_get_uri(view) : nullptr;
  if (!uri || !std::string_view(uri).starts_with(s.origin)) return false;
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* origin = headers ? soup_message_headers_get_one(headers, "Origin") : nullptr;
  if (origin && s.origin != std::string(origin) + "/") return false;
  const char* mode = headers ? soup_message_headers_get_one(headers, "Sec-Fetch-Mode") : nullptr;
  return !mode || std::string_view(mode) != "navigate";
}

}  // namespace

void preload_data(Shell& s) {
  if (!s.cfg.data_route || !s.cfg.commands) return;
  auto job = read_job(s);
  if (!job) return;
  s.preload.start();
  s.commands->submit(std::move(*job), [&s](Reply r) { s.preload.finish(std::move(r)); });
}

bool serve_data(Shell& s, WebKitURISchemeRequest* request) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (!s.cfg.data_route || !s.cfg.commands || !path || *path != '/' ||
      std::string_view(path + 1) != s.cfg.data_route->path)
    return false;
  if (!from_app_page(s, request)) {
    finish(request, 403, "Forbidden", "Only the app's own pages may read this", kText);
    return true;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (method && std::string_view(method) != "GET") {
    finish(request, 405, "Method Not Allowed", "Only reads are answered here", kText);
    return true;
  }
  g_object_ref(request);
  Responder respond = [request](Reply r) {
    answer(request, std::move(r));
    g_object_unref(request);
  };
  if (s.preload.take(respond)) return true;
  auto job = read_job(s);
  if (!job) {
    respond(std::unexpected(job.error()));
    return true;
  }
  s.commands->submit(std::move(*job), std::move(respond));
  return true;
}

}  // namespace vantrel::shell

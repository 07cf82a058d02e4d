// A response of the asset scheme: the app's files and the data route's answers.
#include <libsoup/soup.h>

#include "internal.hpp"

namespace vantrel::shell {

void finish_scheme_request(WebKitURISchemeRequest* request, guint status, const char* reason, std::string body,
                           const char* type, std::initializer_list<SchemeHeader> headers) {
  // The body moves to the heap so GBytes can point at its characters without a copy. The free
  // function deletes the string when the bytes are released, which may be after this function
  // returns.
  auto* owned = new std::string(std::move(body));
  const gsize size = owned->size();
  const glib::Ptr<GBytes> bytes(g_bytes_new_with_free_func(
      owned->data(), size, [](gpointer p) { delete static_cast<std::string*>(p); }, owned));
  const glib::Ptr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
  const glib::Ptr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(size)));
  // status and reason form the HTTP status line the page sees, for example 200 with "OK".
  webkit_uri_scheme_response_set_status(response.get(), status, reason);
  webkit_uri_scheme_response_set_content_type(response.get(), type);
  // the response takes these over
  SoupMessageHeaders* fields = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : headers) soup_message_headers_append(fields, name, value);
  // Content-Type is appended after the caller's headers, so it is always present in the header
  // set.
  soup_message_headers_append(fields, "Content-Type", type);
  webkit_uri_scheme_response_set_http_headers(response.get(), fields);
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

}  // namespace vantrel::shell

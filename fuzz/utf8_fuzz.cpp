// The UTF-8 check against GLib's validator: both must agree on every input
// without NUL bytes (GLib refuses those; the store does not).
#include <glib.h>

#include <cstdlib>
#include <cstring>

#include "encoding.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (std::memchr(data, 0, size) != nullptr) return 0;
  const bool ours = !vantrel::store::utf8_error({data, size}).has_value();
  const bool glib = g_utf8_validate_len(reinterpret_cast<const gchar*>(data), size, nullptr);
  if (ours != glib) std::abort();
  return 0;
}

/*
 * Decides whether OpenGL is software-only by reading the Mesa variable as a boolean and by looking
 * for a render node in the DRM folder. The no-argument form feeds in this process's environment
 * and /dev/dri.
 */
#include "software_gl.hpp"

#include <cstdlib>
#include <string_view>
#include <system_error>

namespace vantrel::shell {

namespace {

// Mesa's reading of a boolean variable: these words, else the default (false).
bool truthy(const char* value) {
  if (!value) return false;
  const std::string_view v(value);
  // Only these exact words count, so "TRUE" or "on" reads as false.
  return v == "1" || v == "true" || v == "yes" || v == "y";
}

bool has_render_node(const std::filesystem::path& dri) {
  std::error_code ec;
  // A missing or unreadable folder ends the scan with no render node found, so drawing is judged
  // software-only.
  for (std::filesystem::directory_iterator it(dri, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with("renderD")) return true;
  }
  return false;
}

}  // namespace

bool gl_only_in_software(const char* always_software, const std::filesystem::path& dri) {
  return truthy(always_software) || !has_render_node(dri);
}

bool gl_only_in_software() { return gl_only_in_software(std::getenv("LIBGL_ALWAYS_SOFTWARE"), "/dev/dri"); }

}  // namespace vantrel::shell

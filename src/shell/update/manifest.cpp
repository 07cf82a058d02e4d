/*
 * Turns the release service's JSON manifest into a Release for this platform when it names a newer
 * version. JSON is parsed with exceptions off; bad JSON, a missing or invalid version, or an
 * incomplete platform entry become error messages, while an older or equal version is simply no
 * update.
 */
#include "manifest.hpp"

#include "../permissions.hpp"

namespace vantrel::shell::update {

using nlohmann::json;

std::expected<std::optional<Release>, std::string> read_manifest(std::string_view body, const SemVer& running,
                                                                 std::string_view platform) {
  json m = json::parse(body, nullptr, false);
  if (m.is_discarded() || !m.is_object())
    return std::unexpected(std::string("The update manifest is not a JSON object"));
  const auto v = m.find("version");
  const auto parsed = v != m.end() && v->is_string() ? parse_semver(v->get<std::string>()) : std::nullopt;
  if (!parsed) return std::unexpected(std::string("The update manifest has no valid version"));
  // A version equal to or below the running one is no update: the answer is an empty optional, not
  // an error, and the platforms are never looked at.
  if (std::is_lteq(compare(*parsed, running))) return std::nullopt;

  const std::string version = v->get<std::string>();
  const auto platforms = m.find("platforms");
  const json* entry = nullptr;
  if (platforms != m.end() && platforms->is_object()) {
    // entry stays null when platforms is missing, is not an object, or has no key for this
    // platform.
    if (const auto it = platforms->find(std::string(platform)); it != platforms->end()) entry = &*it;
  }
  if (!entry) {
    return std::unexpected("Version " + version + " is out, but not for this system (" + std::string(platform) + ")");
  }
  const auto text = [&](const char* key) -> const json* {
    // A non-object entry yields end(), so url and signature come back null and the entry counts as
    // incomplete.
    const auto it = entry->is_object() ? entry->find(key) : entry->end();
    return it != entry->end() && it->is_string() ? &*it : nullptr;
  };
  const json* url = text("url");
  const json* sig = text("signature");
  if (!url || !sig) {
    return std::unexpected("The update manifest's entry for " + std::string(platform) + " is incomplete");
  }
  const std::string scheme = url_scheme(url->get<std::string>());
  if (scheme != "https" && scheme != "http") {
    return std::unexpected(std::string("The update's download address is not an http or https URL"));
  }
  Release r;
  r.version = version;
  r.parsed = *parsed;
  // pub_date and notes are copied as whatever JSON value they hold, not only strings.
  r.date = m.contains("pub_date") ? m["pub_date"] : json(nullptr);
  r.notes = m.contains("notes") ? m["notes"] : json(nullptr);
  r.url = url->get<std::string>();
  r.signature = sig->get<std::string>();
  // Moved last because v, url and sig point into m.
  r.raw = std::move(m);
  return r;
}

// Chosen at compile time; any other target fails to build.
std::string_view this_platform() {
#if defined(__linux__) && defined(__x86_64__)
  return "linux-x86_64";
#elif defined(__linux__) && defined(__aarch64__)
  return "linux-aarch64";
#elif defined(__linux__) && defined(__i386__)
  return "linux-i686";
#elif defined(__linux__) && defined(__arm__)
  return "linux-armv7";
#else
#error "no update platform name for this system"
#endif
}

}  // namespace vantrel::shell::update

// The permission set of a window: which facility commands the page may call
// and the scopes those commands are held to. Pure data plus pure checks.
#pragma once

#include <expected>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::shell {

struct Permissions {
  // Facility commands granted, e.g. "http:fetch", "dialog:open".
  std::set<std::string, std::less<>> commands;
  // URL patterns the HTTP facility may reach; "*" matches any run of characters.
  std::vector<std::string> http_allow;
  std::vector<std::string> http_deny;
  // Schemes the opener hands to the system, without ":" (e.g. "https").
  std::vector<std::string> opener_schemes;
};

// "*" matches any run of characters (also none); everything else literally.
bool glob_match(std::string_view pattern, std::string_view text);

// The lower-cased scheme of a URL ("https" of "HTTPS://x"), or "" when it has none.
std::string url_scheme(std::string_view url);

// The refusal text for a command not granted, or nothing when granted.
std::expected<void, std::string> check_command(const Permissions& p, std::string_view cmd);

// Only http and https URLs inside the allow patterns and outside the deny ones.
std::expected<void, std::string> check_http_url(const Permissions& p, std::string_view url);

// A mailto address keeping only the to, subject, body, cc and bcc fields:
// others (attach=, attachment=) make some mail programs attach local files.
// Other addresses are answered as they are.
std::string mailto_without_extra_fields(std::string_view url);

// Only the opener's schemes.
std::expected<void, std::string> check_opener_url(const Permissions& p, std::string_view url);

}  // namespace vantrel::shell

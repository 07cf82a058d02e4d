/*
 * Implements the window's permission checks on plain strings. url_scheme lower-cases and validates
 * the scheme. check_http_url uses that scheme to rebuild the URL, then matches it with glob_match
 * against the allow patterns and then the deny patterns. check_opener_url compares the same scheme
 * with the listed schemes. mailto_without_extra_fields uses url_scheme to pick out mailto
 * addresses before filtering their fields.
 */
#include "permissions.hpp"

#include <algorithm>
#include <cctype>

namespace vantrel::shell {

bool glob_match(std::string_view pattern, std::string_view text) {
  // Iterative wildcard match with one backtrack point.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p, ++t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Stars left at the pattern's end match the empty rest, so "a*" matches "a", while "a*b" fails
  // on "a".
  return p == pattern.size();
}

std::string url_scheme(std::string_view url) {
  const auto colon = url.find(':');
  // A leading colon means an empty scheme, which is answered as none.
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme(url.substr(0, colon));
  if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return {};
  for (char& c : scheme) {
    const auto u = static_cast<unsigned char>(c);
    // The scheme must be a letter followed by letters, digits, '+', '-' or '.'. Any other
    // character means the URL has no scheme, so "ht tp:x" gives "".
    if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return {};
    c = static_cast<char>(std::tolower(u));
  }
  return scheme;
}

std::expected<void, std::string> check_command(const Permissions& p, std::string_view cmd) {
  if (p.commands.contains(cmd)) return {};
  return std::unexpected("Command " + std::string(cmd) + " is not allowed in this window");
}

std::expected<void, std::string> check_http_url(const Permissions& p, std::string_view url) {
  const std::string scheme = url_scheme(url);
  // Patterns are written with lower-case schemes.
  const std::string normalized = scheme + std::string(url.substr(scheme.size()));
  const auto any = [&normalized](const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&normalized](const std::string& pat) { return glob_match(pat, normalized); });
  };
  // A deny match wins over an allow match, and a URL outside every allow pattern is refused even
  // when there are no deny patterns.
  if ((scheme != "http" && scheme != "https") || !any(p.http_allow) || any(p.http_deny)) {
    return std::unexpected("URL not allowed: " + std::string(url));
  }
  return {};
}

std::string mailto_without_extra_fields(std::string_view url) {
  if (url_scheme(url) != "mailto") return std::string(url);
  // The fragment is cut off first, so a '?' or '&' inside it never starts a field.
  url = url.substr(0, url.find('#'));
  const auto q = url.find('?');
  std::string out(url.substr(0, q));
  if (q == std::string_view::npos) return out;
  char sep = '?';
  std::string_view rest = url.substr(q + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string_view field = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    // The field name is the text before '=' (the whole field when there is none) and is compared
    // lower-cased; the field itself is copied unchanged.
    std::string name(field.substr(0, field.find('=')));
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The first kept field gets '?' and later ones '&'. For example,
    // "mailto:a@b?attach=x&subject=y" becomes "mailto:a@b?subject=y". Empty fields from "&&" are
    // dropped.
    if (name == "to" || name == "subject" || name == "body" || name == "cc" || name == "bcc") {
      out += sep;
      out += field;
      sep = '&';
    }
  }
  return out;
}

std::expected<void, std::string> check_opener_url(const Permissions& p, std::string_view url) {
  const std::string scheme = url_scheme(url);
  // The scheme arrives lower-cased, so an entry in opener_schemes with capitals never matches.
  if (scheme.empty() || std::find(p.opener_schemes.begin(), p.opener_schemes.end(), scheme) == p.opener_schemes.end()) {
    return std::unexpected("Not allowed to open " + std::string(url));
  }
  return {};
}

}  // namespace vantrel::shell

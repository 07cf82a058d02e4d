/*
 * Checks three helpers for serving bundled files. normalize_asset_path turns a request path into a
 * table key. resolve_asset picks the existing key that answers a path, given an existence
 * predicate. mime_type maps a file name's extension to a content type. The tables pin the edge
 * cases: percent-decoding runs before the leading slash is stripped, a malformed escape stays as
 * typed, a single trailing slash is dropped, and a path with no match falls back to index.html, or
 * to nothing when even that is absent.
 */
#include "shell/asset_path.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

using vantrel::shell::mime_type;
using vantrel::shell::normalize_asset_path;
using vantrel::shell::resolve_asset;

TEST(AssetPath, Normalises) {
  // Each pair is input and expected key; both "" and "/" become index.html, so the root never
  // yields an empty key.
  const std::pair<const char*, const char*> cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/goals", "goals"},
      {"/goals/", "goals"},
      {"/goals//", "goals/"},  // only one trailing slash goes
      {"/assets/app.js", "assets/app.js"},
      {"/a%20b.html", "a b.html"},
      {"/%2Fgoals", "/goals"},  // decoding happens before the leading slash is removed
      {"/bad%zzescape", "bad%zzescape"},
      {"/trailing%2", "trailing%2"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_asset_path(in), out) << in;
}

TEST(AssetPath, LooksUpInOrder) {
  // "docs" sits beside "docs/index.html" and "both" beside "both.html" so the cases can show that
  // an exact key beats the .html and /index.html forms.
  const std::set<std::string, std::less<>> assets = {"index.html",    "goals.html", "docs/index.html", "docs",
                                                     "assets/app.js", "both",       "both.html"};
  const auto exists = [&](std::string_view n) { return assets.contains(n); };
  const std::pair<const char*, const char*> cases[] = {
      {"/", "index.html"},
      {"/goals", "goals.html"},
      {"/goals/", "goals.html"},
      {"/goals.html", "goals.html"},
      {"/assets/app.js", "assets/app.js"},
      {"/both", "both"},  // the path itself wins over path.html
      {"/docs", "docs"},  // and over path/index.html
      {"/docs/", "docs"},
      {"/nothing/here", "index.html"},
      {"/assets/missing.js", "index.html"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(resolve_asset(in, exists), out) << in;
  // When nothing exists, not even index.html, the fallback fails too and the result is nullopt.
  EXPECT_EQ(resolve_asset("/x", [](std::string_view) { return false; }), std::nullopt);
}

TEST(AssetPath, FindsIndexBelowAFolder) {
  const auto exists = [](std::string_view n) { return n == "index.html" || n == "help/index.html"; };
  EXPECT_EQ(resolve_asset("/help/", exists), "help/index.html");
}

TEST(AssetPath, MimeTypes) {
  EXPECT_EQ(mime_type("index.html"), "text/html; charset=utf-8");
  // The uppercase .JS still maps to JavaScript, so extension matching ignores case.
  EXPECT_EQ(mime_type("assets/app-x1.JS"), "text/javascript; charset=utf-8");
  EXPECT_EQ(mime_type("assets/theme.css"), "text/css; charset=utf-8");
  EXPECT_EQ(mime_type("icon.svg"), "image/svg+xml");
  EXPECT_EQ(mime_type("a.png"), "image/png");
  EXPECT_EQ(mime_type("font.woff2"), "font/woff2");
  EXPECT_EQ(mime_type("no-extension"), "application/octet-stream");
  // The dot belongs to a folder name, not the file, so it gives no extension.
  EXPECT_EQ(mime_type("dir.v2/file"), "application/octet-stream");
}

/*
 * Checks safe_file_name and filter_for. safe_file_name cuts a suggested download name to its last
 * path component, drops control characters, leading dots and surrounding spaces, and falls back to
 * "download" when nothing is left. filter_for builds a file-type filter from the extension with a
 * lowercased pattern, and gives none for a missing, empty or wildcard extension.
 */
#include "shell/download_name.hpp"

#include <gtest/gtest.h>

using vantrel::shell::filter_for;
using vantrel::shell::safe_file_name;

TEST(DownloadName, KeepsOnlyAPlainFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"vantrel_transactions_2026-01-02.csv", "vantrel_transactions_2026-01-02.csv"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b\\c.png", "c.png"},
      {"tab\there.txt", "tabhere.txt"},
      {"...", "download"},
      {"", "download"},
      {"  card.png  ", "card.png"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(safe_file_name(in), out) << in;
}

TEST(DownloadName, FiltersByExtension) {
  const auto csv = filter_for("vantrel_networth_2026-01-02.csv");
  ASSERT_TRUE(csv);
  EXPECT_EQ(csv->name, "CSV");
  EXPECT_EQ(csv->pattern, "*.csv");
  EXPECT_EQ(filter_for("Card.PNG")->pattern, "*.png");
  EXPECT_FALSE(filter_for("notes"));
  EXPECT_FALSE(filter_for("trailing."));
  EXPECT_FALSE(filter_for("odd.c*v"));
}

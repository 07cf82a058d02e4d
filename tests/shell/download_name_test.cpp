#include "shell/download_name.hpp"

#include <gtest/gtest.h>

#include <set>

using vantrel::shell::safe_file_name;
using vantrel::shell::unique_path;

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

TEST(DownloadName, NeverReplacesAFile) {
  std::set<std::filesystem::path> taken = {"/d/card.png", "/d/card (1).png", "/d/notes"};
  const auto exists = [&](const std::filesystem::path& p) { return taken.contains(p); };
  EXPECT_EQ(unique_path("/d", "new.csv", exists), "/d/new.csv");
  EXPECT_EQ(unique_path("/d", "card.png", exists), "/d/card (2).png");
  EXPECT_EQ(unique_path("/d", "notes", exists), "/d/notes (1)");
}

// The packer's output read back through the shell's asset table.
#include "shell/assets.hpp"

#include <gtest/gtest.h>

// Declared only; the table it returns holds the packed fixture files read back below.
const vantrel::shell::AssetTable& fixture_assets();

TEST(Assets, PackedFilesReadBackExactly) {
  const auto& t = fixture_assets();
  EXPECT_EQ(t.read("index.html"), "<!doctype html><title>entry</title>\n");
  EXPECT_EQ(t.read("goals.html"), "<!doctype html><title>goals</title>\n");
  const auto big = t.read("assets/big.txt");
  ASSERT_TRUE(big.has_value());
  EXPECT_EQ(big->size(), 100000u);
  EXPECT_EQ(big->find_first_not_of('x'), 99999u);  // ends with a newline
  const auto* entry = t.find("assets/big.txt");
  ASSERT_NE(entry, nullptr);
  // The 100000-byte body must pack to under 1000 bytes, so the packer compressed this run of 'x'
  // rather than storing it raw.
  EXPECT_LT(entry->packed_size, 1000u);
  EXPECT_FALSE(t.contains("missing.html"));
  EXPECT_EQ(t.read("missing.html"), std::nullopt);
}

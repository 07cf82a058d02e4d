// Splicing a page's changes into the stored text, and refusing changes made
// for another text.
#include "patch.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using vantrel::store::apply_patch;
using vantrel::store::kPatchMismatch;
using vantrel::store::Splice;
using vantrel::store::splice_in_place;
using vantrel::store::text_crc32;

namespace {

// One table row: the stored text, the page's splices in order, the inserted bytes those splices
// take from front to back, and the text the patch should give, left empty where the patch must be
// refused.
struct Case {
  const char* name;
  std::string base;
  std::vector<Splice> splices;
  std::string inserted;
  std::string expected;
};

}  // namespace

// Pins text_crc32 to the common CRC-32 that zlib's crc32 computes: zero for no bytes and the usual
// check value for the nine digits, so the page and the host agree on one checksum.
TEST(Patch, Crc32IsZlibs) {
  EXPECT_EQ(text_crc32(""), 0u);
  EXPECT_EQ(text_crc32("123456789"), 0xcbf43926u);
}

TEST(Patch, SplicesReplaceInsertAndRemove) {
  const std::string base = R"({"at":"1","data":{"t":[{"a":1},{"b":2},{"c":3}]}})";
  // Splice fields are at, remove, insert: {31, 7, 7} takes the seven bytes {"b":2} at offset 31
  // and puts seven inserted bytes there. With two splices the inserted text is their pieces joined
  // in order: "2" goes to the first, {"b":9} to the second.
  const std::vector<Case> cases = {
      {"nothing changed", base, {}, "", base},
      {"a record replaced", base, {{31, 7, 7}}, R"({"b":9})", R"({"at":"1","data":{"t":[{"a":1},{"b":9},{"c":3}]}})"},
      {"the head and a record",
       base,
       {{6, 3, 3}, {31, 7, 7}},
       R"("2"{"b":9})",
       R"({"at":"2","data":{"t":[{"a":1},{"b":9},{"c":3}]}})"},
      {"appended at the end of a list",
       base,
       {{46, 0, 8}},
       R"(,{"d":4})",
       R"({"at":"1","data":{"t":[{"a":1},{"b":2},{"c":3},{"d":4}]}})"},
      {"removed", base, {{30, 8, 0}}, "", R"({"at":"1","data":{"t":[{"a":1},{"c":3}]}})"},
      {"at the very start and end", "abc", {{0, 1, 1}, {3, 0, 2}}, "Xyz", "Xbcyz"},
  };
  for (const auto& c : cases) {
    // The size and CRC-32 of the expected text are passed as the page would send them, so a
    // correct splice must reproduce both.
    auto r = apply_patch(c.base, c.splices, c.inserted, c.expected.size(), text_crc32(c.expected));
    ASSERT_TRUE(r) << c.name << ": " << r.error();
    EXPECT_EQ(*r, c.expected) << c.name;
  }
}

TEST(Patch, ChangesMadeForAnotherTextAreRefused) {
  const std::string meant = R"({"t":[{"a":1},{"b":9}]})";
  const auto size = meant.size();
  const auto crc = text_crc32(meant);
  // Each row fails in its own way: equal size but another CRC, a result of another size, a splice
  // starting past the 23-byte base, a splice starting before the previous one ends, inserted bytes
  // no splice takes, or splices taking more bytes than were sent.
  const std::vector<Case> cases = {
      // the page's base was {"t":[{"a":1},{"b":2}]}, the host holds another text of the same size
      {"another stored text", R"({"t":[{"a":7},{"b":2}]})", {{14, 7, 7}}, R"({"b":9})", ""},
      {"a shorter stored text", R"({"t":[{"b":2}]})", {{6, 7, 7}}, R"({"b":9})", ""},
      {"a splice past the end", R"({"t":[{"a":1},{"b":2}]})", {{30, 0, 7}}, R"({"b":9})", ""},
      {"splices out of order", R"({"t":[{"a":1},{"b":2}]})", {{14, 7, 4}, {13, 0, 3}}, R"({"b":9})", ""},
      {"bytes left over", R"({"t":[{"a":1},{"b":2}]})", {{14, 7, 7}}, R"({"b":9}xx)", ""},
      {"more taken than sent", R"({"t":[{"a":1},{"b":2}]})", {{14, 7, 9}}, R"({"b":9})", ""},
  };
  for (const auto& c : cases) {
    auto r = apply_patch(c.base, c.splices, c.inserted, size, crc);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), kPatchMismatch) << c.name;
  }
  // the right base passes
  EXPECT_EQ(apply_patch(R"({"t":[{"a":1},{"b":2}]})", {{14, 7, 7}}, R"({"b":9})", size, crc), meant);
}

// Splicing where the text is moves the kept stretches forwards and backwards
// in one buffer: held to a plain copy on mixes of growing and shrinking
// splices, including ones that touch or cross each other's old places.
TEST(Patch, SplicingInPlaceGivesWhatACopyGives) {
  // A fixed seed, so a failing round can be repeated by its number.
  std::mt19937 random(20261216);
  // The bound is inclusive: below(n) draws from 0 to n.
  const auto below = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n)(random); };
  for (int round = 0; round < 2000; ++round) {
    std::string base(below(64), ' ');
    for (char& c : base) c = static_cast<char>('a' + below(25));
    std::vector<Splice> splices;
    std::string inserted;
    std::string expected;
    std::size_t cursor = 0;
    // Up to five splices, each starting at or after where the previous one ended, so they stay in
    // order; one may start exactly at the cursor and touch the one before.
    for (std::size_t n = below(5); n > 0 && cursor <= base.size(); --n) {
      // Rounds 0, 3, 6 and so on cap insertions at three bytes, so most splices shrink the text;
      // rounds with remainder 1 cap removals at two, so most splices grow it.
      Splice s{cursor + below(base.size() - cursor), 0, below(round % 3 == 0 ? 3 : 12)};
      s.remove = below(std::min<std::size_t>(base.size() - s.at, round % 3 == 1 ? 2 : 12));
      expected.append(base, cursor, s.at - cursor);
      // One uppercase letter per splice stands out against the lowercase base, so a piece moved to
      // the wrong place or mixed with base bytes shows in the comparison.
      const std::string piece(s.insert, static_cast<char>('A' + splices.size()));
      expected += piece;
      inserted += piece;
      cursor = s.at + s.remove;
      splices.push_back(s);
    }
    // The tail after the last splice is copied unchanged.
    expected.append(base, std::min(cursor, base.size()));
    std::string text = base;
    ASSERT_TRUE(splice_in_place(text, splices, inserted, expected.size())) << round;
    EXPECT_EQ(text, expected) << "round " << round << " base " << base;
  }
}

TEST(Patch, SplicesThatDoNotFitLeaveTheTextAsItWas) {
  const std::string base = R"({"t":[{"a":1},{"b":2}]})";
  // Each pair holds the splices and the declared result size. In the last row {14, 7, 3} gives 23
  // - 7 + 3 = 19 bytes as declared, yet four of the seven inserted bytes are never taken, so a
  // size check alone would not catch it.
  const std::vector<std::pair<std::vector<Splice>, std::size_t>> cases = {
      {{{30, 0, 7}}, base.size() + 7},          // past the end
      {{{14, 7, 4}, {13, 0, 3}}, base.size()},  // out of order
      {{{14, 7, 7}}, base.size() + 1},          // another size
      {{{14, 7, 9}}, base.size() + 2},          // more taken than sent
      {{{14, 7, 3}}, base.size() - 4},          // bytes left over
  };
  for (const auto& [splices, size] : cases) {
    std::string text = base;
    EXPECT_FALSE(splice_in_place(text, splices, R"({"b":9})", size));
    // A refusal leaves the buffer byte for byte as it was.
    EXPECT_EQ(text, base);
  }
}

// Version order, as the updater decides "newer".
#include "shell/update/semver.hpp"

#include <gtest/gtest.h>

using namespace vantrel::shell::update;

namespace {

// A text that does not parse fails the test and yields a default SemVer, so the comparisons still
// run.
SemVer v(const char* text) {
  auto parsed = parse_semver(text);
  EXPECT_TRUE(parsed) << text;
  return parsed.value_or(SemVer{});
}

}  // namespace

TEST(SemVer, OrdersVersionsAsSemverDoes) {
  // Each is lower than the next (semver.org's own example chain, and more).
  const char* ascending[] = {
      "0.6.1",
      "0.6.2-alpha",
      "0.6.2-alpha.1",
      "0.6.2-alpha.beta",
      "0.6.2-beta",
      "0.6.2-beta.2",
      "0.6.2-beta.11",
      "0.6.2-rc.1",
      "0.6.2",
      "0.6.10",
      "0.7.0-0",
      "0.7.0",
      "1.0.0",
      "10.0.0",
      "18446744073709551615.0.0",
  };
  // Each adjacent pair is checked both ways; e.g. "beta.2" below "beta.11" shows numeric
  // identifiers compare as numbers, and "alpha.1" below "alpha.beta" that numbers sort before
  // words.
  for (std::size_t i = 0; i + 1 < std::size(ascending); ++i) {
    EXPECT_TRUE(compare(v(ascending[i]), v(ascending[i + 1])) < 0) << ascending[i] << " < " << ascending[i + 1];
    EXPECT_TRUE(compare(v(ascending[i + 1]), v(ascending[i])) > 0) << ascending[i + 1] << " > " << ascending[i];
  }
}

TEST(SemVer, BuildMetadataAndPrefixDoNotCount) {
  EXPECT_TRUE(compare(v("0.6.2+build.7"), v("0.6.2")) == 0);
  // One leading 'v' is allowed; "vv1.0.0" below is refused.
  EXPECT_TRUE(compare(v("v0.6.2"), v("0.6.2")) == 0);
  EXPECT_EQ(to_string(v("v1.2.3-rc.1+b.5")), "1.2.3-rc.1+b.5");
}

TEST(SemVer, RefusesWhatIsNotAVersion) {
  for (const char* bad :
       {"", "0.6", "0.6.2.1", "00.6.2", "0.6.02", "0.6.2-01", "0.6.2-", "0.6.2-a..b", "0.6.2+", "0.6.2-a/b", "../0.6.2",
        "0.6.2 ", " 0.6.2", "1.-1.0", "0.6.x", "18446744073709551616.0.0", "vv1.0.0"}) {
    // 18446744073709551616 is one past the largest 64-bit unsigned value, which the ascending
    // chain accepts as a major version.
    EXPECT_FALSE(parse_semver(bad)) << '"' << bad << '"';
  }
}

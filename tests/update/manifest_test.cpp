// Reading the release manifest: newer or not, and for this platform or not.
#include "shell/update/manifest.hpp"

#include <gtest/gtest.h>

using namespace vantrel::shell::update;

namespace {

// Dereferenced without a check, so parse_semver must succeed on this literal.
const SemVer kRunning = *parse_semver("0.6.2");

// Only version and platforms vary; notes and pub_date are fixed and checked on the accepted
// release.
std::string manifest(const std::string& version, const std::string& platforms) {
  return R"({"version":")" + version + R"(","notes":"Faster sync.","pub_date":"2026-12-01T10:00:00Z","platforms":)" +
         platforms + "}";
}

// One complete entry, url and signature, for the platform every call asks about.
const std::string kOurs = R"({"linux-x86_64":{"url":"https://r.example/v.tar.gz","signature":"c2ln"}})";

}  // namespace

TEST(Manifest, AnswersOnlyANewerRelease) {
  // Build metadata does not make 0.6.2 newer and a prerelease ranks below its release, so each of
  // these must give a successful but empty answer rather than an error.
  for (const char* same_or_older : {"0.6.2", "0.6.2+rebuild", "0.6.1", "0.6.2-rc.9"}) {
    const auto r = read_manifest(manifest(same_or_older, kOurs), kRunning, "linux-x86_64");
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(*r) << same_or_older;
  }
  // A prerelease of a later version still counts as newer than 0.6.2.
  const auto r = read_manifest(manifest("0.6.3-beta.1", kOurs), kRunning, "linux-x86_64");
  ASSERT_TRUE(r && *r);
  const Release& rel = **r;
  EXPECT_EQ(rel.version, "0.6.3-beta.1");
  EXPECT_EQ(rel.url, "https://r.example/v.tar.gz");
  EXPECT_EQ(rel.signature, "c2ln");
  EXPECT_EQ(rel.notes, "Faster sync.");
  EXPECT_EQ(rel.date, "2026-12-01T10:00:00Z");
  // raw keeps the parsed manifest, so fields beyond those copied into Release stay reachable.
  EXPECT_EQ(rel.raw["platforms"]["linux-x86_64"]["url"], "https://r.example/v.tar.gz");
}

TEST(Manifest, RefusesWhatCannotBeInstalledHere) {
  struct Case {
    std::string body, message;
  } cases[] = {
      {"<html>503</html>", "The update manifest is not a JSON object"},
      {"[1,2]", "The update manifest is not a JSON object"},
      {R"({"platforms":{}})", "The update manifest has no valid version"},
      {manifest("latest", kOurs), "The update manifest has no valid version"},
      {manifest("0.7.0", R"({"windows-x86_64":{"url":"https://r/x.exe","signature":"c2ln"}})"),
       "Version 0.7.0 is out, but not for this system (linux-x86_64)"},
      {R"({"version":"0.7.0"})", "Version 0.7.0 is out, but not for this system (linux-x86_64)"},
      {manifest("0.7.0", R"({"linux-x86_64":{"url":"https://r/x.tar.gz"}})"),
       "The update manifest's entry for linux-x86_64 is incomplete"},
      {manifest("0.7.0", R"({"linux-x86_64":"https://r/x.tar.gz"})"),
       "The update manifest's entry for linux-x86_64 is incomplete"},
      {manifest("0.7.0", R"({"linux-x86_64":{"url":"file:///etc/passwd","signature":"c2ln"}})"),
       "The update's download address is not an http or https URL"},
  };
  for (const auto& c : cases) {
    // Each body must fail with exactly its message, compared whole rather than by substring; a
    // missing platforms member reads the same as one without this platform, and an entry that is a
    // bare string counts as incomplete.
    const auto r = read_manifest(c.body, kRunning, "linux-x86_64");
    ASSERT_FALSE(r) << c.body;
    EXPECT_EQ(r.error(), c.message) << c.body;
  }
}

// vantrel-backup, run as a user would: passphrase on standard input, data in
// the real keyring of the test session.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "backup_file.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

struct Run {
  int exit_code;
  std::string out, err;
};

std::string slurp(const std::filesystem::path& p) {
  auto bytes = testing::read_all(p);
  return {bytes.begin(), bytes.end()};
}

Run run_tool(const std::vector<std::string>& args, const std::string& input,
             const std::filesystem::path& scratch) {
  const auto out = scratch / "stdout", err = scratch / "stderr";
  int in[2];
  if (::pipe(in) != 0) return {-1, {}, "pipe failed"};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::close(in[1]);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    std::vector<char*> argv{const_cast<char*>(VANTREL_BACKUP_TOOL)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VANTREL_BACKUP_TOOL, argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

class BackupTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VANTREL_IN_SESSION")) GTEST_SKIP() << "needs scripts/session.sh";
    set_credential_store(nullptr);
    (void)store_wipe();
  }
  std::string file(const char* name) const { return (home.root() / name).string(); }
  testing::TempDataHome home;
};

TEST_F(BackupTool, ExportsTheStateFileAndDecryptsItBack) {
  const std::string doc = R"({"format":"vantrel-store","version":2,"data":{"n":"Caf\u00e9"}})";
  ASSERT_TRUE(store_save(doc));

  auto exported = run_tool({"export", file("b.vantrel")}, "long passphrase\n", home.root());
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  EXPECT_EQ(*backup_import(file("b.vantrel"), "long passphrase"), doc);
  EXPECT_EQ(exported.out, "");

  auto decrypted = run_tool({"decrypt", file("b.vantrel")}, "long passphrase\n", home.root());
  ASSERT_EQ(decrypted.exit_code, 0) << decrypted.err;
  EXPECT_EQ(decrypted.out, doc);

  // Only the line ending is removed: a trailing space is part of the passphrase.
  auto wrong = run_tool({"decrypt", file("b.vantrel")}, "long passphrase \n", home.root());
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "vantrel-backup: Wrong passphrase (or the file is corrupted).\n");
}

TEST_F(BackupTool, ErrorsUseTheCommandsMessagesAndExitNonZero) {
  auto nothing = run_tool({"export", file("x.vantrel")}, "long passphrase\n", home.root());
  EXPECT_EQ(nothing.exit_code, 1);
  EXPECT_NE(nothing.err.find("no Vantrel data"), std::string::npos) << nothing.err;
  EXPECT_FALSE(std::filesystem::exists(file("x.vantrel")));

  ASSERT_TRUE(store_save("{}"));
  auto short_pass = run_tool({"export", file("x.vantrel")}, "seven77\n", home.root());
  EXPECT_EQ(short_pass.exit_code, 1);
  EXPECT_EQ(short_pass.err, "vantrel-backup: Passphrase must be at least 8 characters.\n");
  EXPECT_FALSE(std::filesystem::exists(file("x.vantrel")));

  testing::write_all(file("plain.txt"), std::vector<std::uint8_t>(100, 'x'));
  auto not_backup = run_tool({"decrypt", file("plain.txt")}, "long passphrase\n", home.root());
  EXPECT_EQ(not_backup.exit_code, 1);
  EXPECT_EQ(not_backup.err, "vantrel-backup: Not a Vantrel backup file.\n");

  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"export"}, {"restore", "f"}, {"decrypt", "f", "passphrase-on-command-line"}}) {
    auto usage = run_tool(args, "", home.root());
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_NE(usage.err.find("usage: vantrel-backup"), std::string::npos);
  }
}

}  // namespace
}  // namespace vantrel::store

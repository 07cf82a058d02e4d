// vantrel-backup, run as a user would: passphrase on standard input, data in
// the real keyring of the test session.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <gtest/gtest.h>

#include "backup_file.hpp"
#include "snapshots.hpp"
#include "store.hpp"
#include "temp_home.hpp"

namespace vantrel::store {
namespace {

// Outcome of one tool run: exit_code is -1 when the process did not exit normally (killed, or
// setup failed). For run_at_terminal, err holds the tail of the terminal transcript instead of
// standard error.
struct Run {
  int exit_code;
  std::string out, err;
};

// Copies the file's bytes unchanged into a string, so output can be compared exactly.
std::string slurp(const std::filesystem::path& p) {
  auto bytes = testing::read_all(p);
  return {bytes.begin(), bytes.end()};
}

// Forks the tool with standard input fed from a pipe, and standard output and standard error sent
// to files in scratch. O_TRUNC empties those files on each run, so each Run sees only its own
// output. The parent writes all of input, then closes the write end, so the tool reads end of file
// after the passphrase line. The files are read only after waitpid returns, so they are complete.
Run run_tool(const std::vector<std::string>& args, const std::string& input, const std::filesystem::path& scratch) {
  const auto out = scratch / "stdout", err = scratch / "stderr";
  int in[2];
  // A failed pipe is reported through err, so an assertion message that prints err shows the
  // cause.
  if (::pipe(in) != 0) return {-1, {}, "pipe failed"};
  const pid_t pid = ::fork();
  // The child's standard input is a pipe, not a terminal, so these runs take the tool's
  // non-interactive paths, such as refusing to replace an existing file without --force.
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::close(in[1]);
    ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
    ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
    // The tool's path comes from the VANTREL_BACKUP_TOOL macro and is also passed as argv[0]. The
    // pointers into args stay valid because args outlives the execv call.
    std::vector<char*> argv{const_cast<char*>(VANTREL_BACKUP_TOOL)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VANTREL_BACKUP_TOOL, argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  (void)!::write(in[1], input.data(), input.size());
  ::close(in[1]);
  // If execv fails, the child exits with 127, which then shows up here as that exit code.
  int status = 0;
  ::waitpid(pid, &status, 0);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), slurp(err)};
}

// Runs the tool at a terminal of its own and answers each prompt as it appears.
Run run_at_terminal(const std::vector<std::string>& args,
                    const std::vector<std::pair<std::string, std::string>>& answers) {
  // forkpty makes the child's standard input, output and error the slave side of a new
  // pseudo-terminal. The tool's prompts and output therefore all arrive, merged, on master.
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  if (pid < 0) return {-1, {}, "forkpty failed"};
  if (pid == 0) {
    std::vector<char*> argv{const_cast<char*>(VANTREL_BACKUP_TOOL)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(VANTREL_BACKUP_TOOL, argv.data());
    ::_exit(127);
  }
  // Terminal output not yet consumed by a matched prompt, with each typed answer inserted in angle
  // brackets so a failure message shows what was typed where.
  std::string seen;
  // Answers are given strictly in order, each only once its own prompt text has appeared.
  std::size_t next = 0;
  // If a prompt's text never appears, the tool would wait for input forever; after 30 seconds it
  // is killed and the run reports -1.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    // The 200 ms poll timeout keeps the loop checking the deadline and pending answers even while
    // the tool prints nothing.
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 200) > 0) {
      char buf[512];
      const ssize_t n = ::read(master, buf, sizeof buf);
      // A read error also ends the loop: on Linux, reading the master gives EIO once the slave
      // side has closed.
      if (n <= 0) break;  // the tool closed the terminal
      seen.append(buf, static_cast<std::size_t>(n));
    }
    if (next < answers.size() && seen.find(answers[next].first) != std::string::npos) {
      // A passphrase prompt turns echo off and flushes what was typed before:
      // answer once it has.
      termios t{};
      // Applies only to prompts containing "assphrase". It polls ECHO on the terminal every 20 ms,
      // at most 100 times, so it waits no more than 2 seconds before answering anyway.
      for (int i = 0; i < 100 && answers[next].first.find("assphrase") != std::string::npos &&
                      ::tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO);
           ++i)
        ::usleep(20000);
      seen += "<" + answers[next].second + ">";
      // The newline ends the line, as Enter would at a terminal.
      const std::string line = answers[next].second + "\n";
      (void)!::write(master, line.data(), line.size());
      // Erases through the end of the matched prompt, so a later answer with the same prompt text
      // waits for that prompt to be printed again.
      seen.erase(0, seen.find(answers[next].first) + answers[next].first.size());
      ++next;
    }
    // After SIGKILL, the waitpid below reaps the child and the exit code becomes -1.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ::close(master);
  // err carries the remaining transcript, which the tests print when an assertion fails.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, seen};
}

// The tool is a separate process that uses the session's real keyring, so these tests share stored
// data with it rather than using a fake.
class BackupTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("VANTREL_IN_SESSION")) GTEST_SKIP() << "needs scripts/session.sh";
    // The store_wipe result is ignored. Tests such as the export-with-no-data case rely on
    // starting without stored data.
    set_credential_store(nullptr);
    (void)store_wipe();
  }
  // Paths inside this test's own temporary home, so files from one test never reach another.
  std::string file(const char* name) const { return (home.root() / name).string(); }
  testing::TempDataHome home;
};

TEST_F(BackupTool, ExportsTheStateFileAndDecryptsItBack) {
  // In the raw string, the JSON escape stays as six characters. The round trip must give back
  // exactly these bytes.
  const std::string doc = R"({"format":"vantrel-store","version":2,"data":{"n":"Caf\u00e9"}})";
  ASSERT_TRUE(store_save(doc));

  auto exported = run_tool({"export", file("b.vantrel")}, "long passphrase\n", home.root());
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // Opens the exported file in-process with the same passphrase, independently of the tool's own
  // decrypt command.
  EXPECT_EQ(*backup_import(file("b.vantrel"), "long passphrase"), doc);
  // A successful export prints nothing to standard output.
  EXPECT_EQ(exported.out, "");

  auto decrypted = run_tool({"decrypt", file("b.vantrel")}, "long passphrase\n", home.root());
  ASSERT_EQ(decrypted.exit_code, 0) << decrypted.err;
  // decrypt prints the stored document exactly, with no added newline.
  EXPECT_EQ(decrypted.out, doc);

  // Only the line ending is removed: a trailing space is part of the passphrase.
  auto wrong = run_tool({"decrypt", file("b.vantrel")}, "long passphrase \n", home.root());
  // Exit code 1 marks a failed operation, while 2 (below) marks a usage error.
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, "vantrel-backup: Wrong passphrase (or the file is corrupted).\n");
}

TEST_F(BackupTool, ErrorsUseTheCommandsMessagesAndExitNonZero) {
  auto nothing = run_tool({"export", file("x.vantrel")}, "long passphrase\n", home.root());
  EXPECT_EQ(nothing.exit_code, 1);
  EXPECT_NE(nothing.err.find("no Vantrel data"), std::string::npos) << nothing.err;
  // A failed export leaves no file behind.
  EXPECT_FALSE(std::filesystem::exists(file("x.vantrel")));

  ASSERT_TRUE(store_save("{}"));
  // "seven77" has 7 characters, one short of the minimum of 8. Data was saved first, so the
  // failure cannot be the no-data one.
  auto short_pass = run_tool({"export", file("x.vantrel")}, "seven77\n", home.root());
  EXPECT_EQ(short_pass.exit_code, 1);
  EXPECT_EQ(short_pass.err, "vantrel-backup: Passphrase must be at least 8 characters.\n");
  EXPECT_FALSE(std::filesystem::exists(file("x.vantrel")));

  // 100 plain bytes that are not a backup.
  testing::write_all(file("plain.txt"), std::vector<std::uint8_t>(100, 'x'));
  auto not_backup = run_tool({"decrypt", file("plain.txt")}, "long passphrase\n", home.root());
  EXPECT_EQ(not_backup.exit_code, 1);
  EXPECT_EQ(not_backup.err, "vantrel-backup: Not a Vantrel backup file.\n");

  // The usage cases are: no arguments, export without a file, an unknown command, and an extra
  // argument such as a passphrase on the command line. Input is empty because each must fail
  // before reading it.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {}, {"export"}, {"restore", "f"}, {"decrypt", "f", "passphrase-on-command-line"}}) {
    auto usage = run_tool(args, "", home.root());
    EXPECT_EQ(usage.exit_code, 2);
    EXPECT_NE(usage.err.find("usage: vantrel-backup"), std::string::npos);
  }
}

TEST_F(BackupTool, NeverWritesOverTheStateFileAndAsksBeforeReplacing) {
  ASSERT_TRUE(store_save("{\"n\":1}"));
  // The state file's bytes are kept so the checks below can prove that neither plain nor --force
  // export touched it.
  const auto state = *store_file_path();
  const auto sealed = testing::read_all(state);
  for (const auto& args :
       std::vector<std::vector<std::string>>{{"export", state.string()}, {"export", "--force", state.string()}}) {
    auto r = run_tool(args, "long passphrase\n", home.root());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find("Vantrel's own data file"), std::string::npos) << r.err;
  }
  EXPECT_EQ(testing::read_all(state), sealed);
  // The store still loads the same document after both refused exports.
  EXPECT_EQ(**store_load(), "{\"n\":1}");

  // An existing file: not replaced from a script without --force.
  testing::write_all(file("old.vantrel"), {7, 7, 7});
  auto refused = run_tool({"export", file("old.vantrel")}, "long passphrase\n", home.root());
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_NE(refused.err.find("already exists; add --force"), std::string::npos) << refused.err;
  EXPECT_EQ(testing::read_all(file("old.vantrel")), (std::vector<std::uint8_t>{7, 7, 7}));
  auto forced = run_tool({"export", "--force", file("old.vantrel")}, "long passphrase\n", home.root());
  ASSERT_EQ(forced.exit_code, 0) << forced.err;
  EXPECT_EQ(*backup_import(file("old.vantrel"), "long passphrase"), "{\"n\":1}");

  // At a terminal the user is asked; no means nothing is written.
  testing::write_all(file("asked.vantrel"), {7, 7, 7});
  // At a terminal, answering n exits with 1 and leaves the old bytes in place.
  auto no = run_at_terminal({"export", file("asked.vantrel")}, {{"Replace it? [y/N]", "n"}});
  EXPECT_EQ(no.exit_code, 1) << no.err;
  EXPECT_EQ(testing::read_all(file("asked.vantrel")), (std::vector<std::uint8_t>{7, 7, 7}));
  // The prompt texts must match the tool's output exactly, or the run waits out its 30-second
  // deadline and fails.
  auto yes = run_at_terminal({"export", file("asked.vantrel")}, {{"Replace it? [y/N]", "y"},
                                                                 {"Passphrase for the backup:", "long passphrase"},
                                                                 {"Repeat the passphrase:", "long passphrase"}});
  ASSERT_EQ(yes.exit_code, 0) << yes.err;
  EXPECT_EQ(*backup_import(file("asked.vantrel"), "long passphrase"), "{\"n\":1}");
}

TEST_F(BackupTool, ListsSnapshotsAndExportsOne) {
  auto none = run_tool({"snapshots"}, "", home.root());
  ASSERT_EQ(none.exit_code, 0) << none.err;
  EXPECT_EQ(none.out, "No snapshots yet: Vantrel keeps one at most every hour, after a change is saved.\n");

  // two saves an hour apart, with a bulk edit's snapshot before the second
  std::int64_t clock = 1797408000000;  // 2026-12-16T08:00:00Z
  // The lambda reads clock by reference, so the increment below takes effect. The clock is reset
  // before the tool runs, since it affects only this process.
  set_snapshot_clock([&clock] { return clock; });
  const std::string morning = R"({"data":{"transactions":[{"id":"a"},{"id":"b"}]}})";
  ASSERT_TRUE(store_save(morning));
  // 3600 × 1000 + 5000 ms moves the clock one hour and five seconds on.
  clock += 3600 * 1000 + 5000;
  ASSERT_TRUE(snapshot_take(SnapshotKind::before_bulk_edit));
  ASSERT_TRUE(store_save(R"({"data":{"transactions":[]}})"));
  set_snapshot_clock(nullptr);

  auto listed = run_tool({"snapshots"}, "", home.root());
  ASSERT_EQ(listed.exit_code, 0) << listed.err;
  std::vector<std::string> lines;
  // Only text ending in a newline becomes a line, so the count of 3 also requires every line to be
  // terminated.
  for (std::size_t at = 0, nl; (nl = listed.out.find('\n', at)) != std::string::npos; at = nl + 1)
    lines.push_back(listed.out.substr(at, nl - at));
  ASSERT_EQ(lines.size(), 3u) << listed.out;
  EXPECT_TRUE(lines[0].starts_with("TIME ")) << lines[0];
  // Newest first, with times printed to the millisecond.
  EXPECT_TRUE(lines[1].starts_with("2026-12-16T09:00:05.000Z")) << lines[1];
  EXPECT_NE(lines[1].find("before a bulk edit"), std::string::npos) << lines[1];
  EXPECT_TRUE(lines[1].ends_with(" 2")) << lines[1];
  EXPECT_TRUE(lines[2].starts_with("2026-12-16T08:00:00.000Z")) << lines[2];
  EXPECT_NE(lines[2].find("hourly"), std::string::npos) << lines[2];

  // a shortened time names one; one that names two, or none, is refused
  auto exported =
      run_tool({"export", "--snapshot", "2026-12-16T08", file("morning.vantrel")}, "long passphrase\n", home.root());
  ASSERT_EQ(exported.exit_code, 0) << exported.err;
  // The snapshot export gives the first save's document, not the current state, whose transactions
  // list is empty.
  EXPECT_EQ(*backup_import(file("morning.vantrel"), "long passphrase"), morning);
  auto ambiguous =
      run_tool({"export", "--snapshot", "2026-12-16", file("x.vantrel")}, "long passphrase\n", home.root());
  EXPECT_EQ(ambiguous.exit_code, 1);
  EXPECT_EQ(ambiguous.err, "vantrel-backup: 2026-12-16 names 2 snapshots; give more of the time.\n");
  auto missing = run_tool({"export", "--snapshot", "2025", file("x.vantrel")}, "long passphrase\n", home.root());
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_EQ(missing.err, "vantrel-backup: There is no snapshot 2025.\n");
  // Neither refused export created the file.
  EXPECT_FALSE(std::filesystem::exists(file("x.vantrel")));
  // A trailing --snapshot with no time is a usage error.
  auto no_time = run_tool({"export", file("x.vantrel"), "--snapshot"}, "", home.root());
  EXPECT_EQ(no_time.exit_code, 2);
}

}  // namespace
}  // namespace vantrel::store

// system: /bin/sh runs the line; its result, the child's PATH and the signals on both sides.
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos.h"
#include "platform/posix_host.h"
#include "temp_dir.h"

namespace {

// Real shell lines are run through dos::system and PosixShell to check the result they return and
// what the child process is given. Where a test needs to know what the child saw, the line writes
// it to a file in a temporary directory, and contents reads it back once the call has returned.
// The signal test uses a counter raised by its own handler instead.
std::string contents(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

struct SystemCase {
  const char* label;
  const char* command_line;
};

// Whatever the command does, the shell ran: the result is 0.
const SystemCase kShellRanCases[] = {
    {"CommandFails", "exit 7"},
    {"ProgramMissing", "no-such-program-for-dulm-tests"},
    {"ShellKilled", "kill -KILL $$"},
};

void PrintTo(const SystemCase& row, std::ostream* out) {
  *out << row.label;
}

class SystemShellRanTest : public testing::TestWithParam<SystemCase> {};

TEST_P(SystemShellRanTest, ReturnsZero) {
  EXPECT_EQ(dos::system(GetParam().command_line), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, SystemShellRanTest, testing::ValuesIn(kShellRanCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(System, ShellThatCannotStartGivesNonZero) {
  platform::PosixShell shell("/nonexistent/sh");
  EXPECT_NE(shell.run("true"), 0);
}

TEST(System, ChildPathStartsWithTheExecutablesDirectory) {
  const TempDir dir;
  const std::filesystem::path out = dir.path() / "path";
  // The child's shell expands PATH, not this process, and printf %s adds no newline, so the whole
  // file can be compared.
  ASSERT_EQ(dos::system(("printf %s \"$PATH\" > '" + out.string() + "'").c_str()), 0);
  const std::string executable_directory =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(contents(out), executable_directory + ":" + std::getenv("PATH"));
}

// The shell's SigIgn mask, from /proc.
unsigned long long ignored_signals_of_shell(const std::filesystem::path& status_copy) {
  std::istringstream lines(contents(status_copy));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("SigIgn:", 0) == 0) {
      // The first 7 characters are the label; stoull skips the blank after it and reads the mask
      // as hexadecimal.
      return std::stoull(line.substr(7), nullptr, 16);
    }
  }
  ADD_FAILURE() << "no SigIgn line";
  return 0;
}

TEST(System, ChildGetsDefaultInterruptActions) {
  const TempDir dir;
  const std::filesystem::path out = dir.path() / "status";
  // The shell puts its own process number in for $$, so the file describes the shell and not cat.
  ASSERT_EQ(dos::system(("cat /proc/$$/status > '" + out.string() + "'").c_str()), 0);
  const unsigned long long ignored = ignored_signals_of_shell(out);
  // Signal n is bit n - 1 of the mask: SIGINT, 2, is tested with 0x2 and SIGQUIT, 3, with 0x4.
  EXPECT_EQ(ignored & (1ULL << (SIGINT - 1)), 0U);
  EXPECT_EQ(ignored & (1ULL << (SIGQUIT - 1)), 0U);
}

volatile std::sig_atomic_t interrupts_seen = 0;

TEST(System, ParentIgnoresInterruptWhileTheChildRunsThenKeepsItsHandler) {
  interrupts_seen = 0;
  auto* previous = std::signal(SIGINT, [](int) { interrupts_seen = interrupts_seen + 1; });
  // PPID is this test process, so the interrupt arrives while run is still waiting and must not
  // reach the handler. The raise afterwards counts 1, which shows that run put the handler back.
  EXPECT_EQ(platform::PosixShell().run("kill -INT $PPID"), 0);
  EXPECT_EQ(interrupts_seen, 0);
  std::raise(SIGINT);
  EXPECT_EQ(interrupts_seen, 1);
  std::signal(SIGINT, previous);
}

}  // namespace

// The shell on its pseudo-terminal, with real /bin/sh commands and the window faked: output on
// the text screen, keys typed in the window reaching the command, the status deciding the key
// wait, the child's environment, a failed start, and a quit request hanging the command up.
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/backends/backends.h"
#include "platform/backends/pty_shell.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/text/text_screen.h"
#include "platform/text/text_view.h"
#include "test_files.h"

namespace platform {
namespace {

using fakes::FakeHost;
using fakes::ProcessExit;

std::string contents(const std::filesystem::path& path) {
  std::ostringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

std::string quoted(const std::filesystem::path& path) {
  return "'" + path.string() + "'";
}

// Text mode as during a play: the window shows the text screen, graphics kept.
class PtyShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int driver = DETECT;
    int mode = 0;
    initgraph(&driver, &mode, "");
    restorecrtmode();
  }

  // The screen's rows joined by line ends, trailing empty rows dropped.
  static std::string screen_text() {
    std::string text;
    for (int row = 0; row < text::kRows; ++row) {
      text += text_screen().row_text(row) + "\n";
    }
    return text.substr(0, text.find_last_not_of('\n') + 1);
  }

  FakeHost fakes;
  TempDir dir;
};

struct StatusCase {
  const char* label;
  const char* command_line;
  const char* our_line;  // empty: no key wait
};

const StatusCase kStatusCases[] = {
    {"Success", "echo fine", ""},
    {"CommandFails", "echo 'not a voice file' >&2; exit 2",
     "The player ended with status 2. Press any key to return to the list."},
    {"ProgramMissing", "no-such-program-for-dulm-tests",
     "The player ended with status 127. Press any key to return to the list."},
    {"ShellKilled", "kill -KILL $$",
     "The player was ended by signal 9. Press any key to return to the list."},
};

class PtyShellStatusTest : public PtyShellTest, public testing::WithParamInterface<StatusCase> {};

// Whatever the command does, the shell ran: the result is 0. A failure stays on the screen
// under our line until a key.
TEST_P(PtyShellStatusTest, TheStatusDecidesTheKeyWait) {
  EXPECT_EQ(PtyShell().run(GetParam().command_line), 0);
  const std::string our_line = GetParam().our_line;
  EXPECT_EQ(fakes.console.key_waits, our_line.empty() ? 0 : 1);
  const std::string shown = screen_text();
  if (our_line.empty()) {
    EXPECT_EQ(shown, "fine");
  } else {
    EXPECT_EQ(shown.substr(shown.rfind('\n') + 1), our_line) << shown;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PtyShellStatusTest, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The title is the program's to set: the shell leaves it alone.
TEST_F(PtyShellTest, TheCommandSeesATerminalOfEightyByTwentyFive) {
  const auto out = dir.path() / "seen";
  const std::string line =
      "{ test -t 0 && test -t 2 && echo tty; stty size; printf '%s\\n' "
      "\"$TERM\"; } > " +
      quoted(out);
  ASSERT_EQ(PtyShell().run(line), 0);
  EXPECT_EQ(contents(out), "tty\n25 80\nxterm-256color\n");
  EXPECT_TRUE(fakes.display.titles.empty());
}

TEST_F(PtyShellTest, ChildPathStartsWithTheExecutablesDirectory) {
  const auto out = dir.path() / "path";
  ASSERT_EQ(PtyShell().run("printf %s \"$PATH\" > " + quoted(out)), 0);
  const std::string executable_directory =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(contents(out), executable_directory + ":" + std::getenv("PATH"));
}

TEST_F(PtyShellTest, KeysTypedInTheWindowReachTheCommand) {
  const auto out = dir.path() / "read";
  fakes.input.type(U"h\u00e9");
  Key enter;
  enter.name = Key::Name::Enter;
  fakes.input.push_key(enter);
  ASSERT_EQ(PtyShell().run("read line; printf '%s' \"$line\" > " + quoted(out)), 0);
  EXPECT_EQ(contents(out), "h\xc3\xa9");
  EXPECT_EQ(text_screen().row_text(0), "h\xc3\xa9") << "the terminal echoes what is typed";
}

TEST_F(PtyShellTest, AShellThatCannotStartGivesNonZero) {
  EXPECT_NE(PtyShell("/nonexistent/sh").run("true"), 0);
  EXPECT_EQ(fakes.console.key_waits, 0);
}

// Answers with one event once the command has written its marker file (a command that has
// started up), nothing before and after.
class OnceReady : public WindowInput {
 public:
  OnceReady(std::filesystem::path marker, InputEvent event)
      : marker_(std::move(marker)), event_(event) {}
  std::optional<InputEvent> wait(int /*timeout_ms*/, int /*readable_fd*/) override {
    if (!given_ && std::filesystem::exists(marker_)) {
      given_ = true;
      return event_;
    }
    timespec pause{0, 10'000'000L};
    nanosleep(&pause, nullptr);
    return std::nullopt;
  }

 private:
  std::filesystem::path marker_;
  InputEvent event_;
  bool given_ = false;
};

// The window's input replaced for the rest of the test, in text mode as in a play.
void use_input(WindowInput& input) {
  Host with_input = host();
  with_input.input = &input;
  install_host(with_input);
  initgraph(nullptr, nullptr, "");
  restorecrtmode();
}

// The marker is written by the command the interrupt must end, once it runs. /bin/sh starts a
// command with vfork: an interrupt between that and the command's exec is lost to the command
// (the shell acts on it only when the command has ended), so a marker written any earlier
// leaves a gap in which the Ctrl+C comes to nothing for 30 s.
TEST_F(PtyShellTest, CtrlCInTheWindowInterruptsTheCommandOnly) {
  const auto marker = dir.path() / "ready";
  Key ctrl_c;
  ctrl_c.character = U'c';
  ctrl_c.ctrl = true;
  OnceReady input(marker, InputEvent{InputEvent::Kind::Key, {}, ctrl_c});
  use_input(input);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(PtyShell().run(quoted(INTERRUPTIBLE_COMMAND) + " " + quoted(marker)), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(fakes.console.key_waits, 1) << "interrupted: a non-zero status";
}

struct HangUpCase {
  const char* label;
  const char* before_marker;  // what the command does before it writes the marker
};

// A quit request while the command runs hangs it up (SIGKILL when it ignores that) and ends
// the program as Quit does: status 0.
class PtyShellHangUpTest : public PtyShellTest, public testing::WithParamInterface<HangUpCase> {};

TEST_P(PtyShellHangUpTest, AQuitRequestEndsTheCommandAndTheProgram) {
  const auto marker = dir.path() / "ready";
  const auto pid_file = dir.path() / "pid";
  OnceReady input(marker, InputEvent{InputEvent::Kind::QuitRequest, {}, {}});
  use_input(input);
  const std::string line = std::string(GetParam().before_marker) + " echo $$ > " +
                           quoted(pid_file) + "; touch " + quoted(marker) + "; sleep 30";
  try {
    PtyShell().run(line);
    ADD_FAILURE() << "the shell returned";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  const pid_t command = std::stoi(contents(pid_file));
  EXPECT_NE(kill(command, 0), 0) << "the command is gone";
}

const HangUpCase kHangUpCases[] = {
    {"HangUp", ""},
    {"HangUpIgnored", "trap '' HUP;"},
};

INSTANTIATE_TEST_SUITE_P(Cases, PtyShellHangUpTest, testing::ValuesIn(kHangUpCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace platform

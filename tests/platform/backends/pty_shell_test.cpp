// The shell on its pseudo-terminal, with real /bin/sh commands and the window faked: output on
// the text screen, keys typed in the window reaching the command, how it ended, the child's
// environment, a failed start, and a quit request ending the command's whole process group.
#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/backends/backends.h"
#include "platform/backends/pty_shell.h"
#include "platform/fakes/fakes.h"
#include "platform/graphics.h"
#include "platform/session/quit.h"
#include "platform/session/wake_pipe.h"
#include "platform/text/text_screen.h"
#include "platform/text/text_view.h"
#include "real_wait.h"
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

// The window's events during a command's run, waiting as the real wait does: scripted events
// first (once the marker file exists, when one is named: the command has started up), and
// otherwise up to timeout_ms for the terminal's output or a wake-up such as the SIGCHLD of the
// command's end; a pending quit request answers every wait. Nothing here counts time: each test
// waits for what it looks at.
class CommandInput : public WindowEvents {
 public:
  CommandInput() { wake_pipe::create(); }

  std::optional<InputEvent> next(int timeout_ms, int readable_fd) override {
    if (quit_pending()) {
      return InputEvent{InputEvent::Kind::QuitRequest, {}, {}};  // as long as it is pending
    }
    const bool ready = marker.empty() || std::filesystem::exists(marker);
    if (!script.empty() && ready) {
      const InputEvent event = script.front();
      script.pop_front();
      return event;
    }
    // While scripted input waits for the marker, the marker is looked at again soon.
    const int wait_ms = script.empty() ? timeout_ms : std::min(timeout_ms, 10);
    return wait_for_input(wait_ms, readable_fd);
  }

  PointerState drop_pending() override { return {}; }
  void set_cursor_visible(bool /*visible*/) override {}

  void push_key(const Key& key) { script.push_back(InputEvent{InputEvent::Kind::Key, {}, key}); }

  std::filesystem::path marker;
  std::deque<InputEvent> script;
};

// Text mode as during a play: the window shows the text screen, graphics kept; the window's
// events are a CommandInput, and time is real, as the command's is.
class PtyShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes.use_events(input);
    fakes.use_clock(real_clock());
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

  // A command line that runs the body in the test's folder.
  std::string in_dir(const std::string& body) const {
    return "cd " + quoted(dir.path()) + " && " + body;
  }

  FakeHost fakes;
  CommandInput input;
  TempDir dir;
};

struct StatusCase {
  const char* label;
  const char* command_line;
  CommandEnd end;
  const char* shown;
};

const StatusCase kStatusCases[] = {
    {"Success", "echo fine", {}, "fine"},
    {"CommandFails", "echo 'not a voice file' >&2; exit 2", {0, false, 2}, "not a voice file"},
    {"ProgramMissing", "no-such-program-for-dulm-tests", {0, false, 127}, nullptr},
    {"ShellKilled", "kill -KILL $$", {0, true, SIGKILL}, ""},
};

class PtyShellStatusTest : public PtyShellTest, public testing::WithParamInterface<StatusCase> {};

// The answer says how the command ended; what it wrote is on the text screen, and the platform
// asks for no key (what follows is the program's to decide).
TEST_P(PtyShellStatusTest, TheAnswerSaysHowTheCommandEnded) {
  const CommandEnd end = PtyShell().run(GetParam().command_line);
  EXPECT_TRUE(end.started());
  EXPECT_EQ(end.by_signal, GetParam().end.by_signal);
  EXPECT_EQ(end.code, GetParam().end.code);
  EXPECT_EQ(fakes.console.key_waits, 0);
  if (GetParam().shown != nullptr) {
    EXPECT_EQ(screen_text(), GetParam().shown);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PtyShellStatusTest, testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Far more output than the terminal and the reader hold: the screen ends on its last lines.
TEST_F(PtyShellTest, LongOutputEndsOnItsLastLines) {
  ASSERT_TRUE(PtyShell().run("seq 200000").succeeded());
  std::string last_lines;
  for (int line = 200000 - text::kRows + 2; line <= 200000; ++line) {
    last_lines += std::to_string(line) + (line < 200000 ? "\n" : "");
  }
  EXPECT_EQ(screen_text(), last_lines);
}

// The title is the program's to set: the shell leaves it alone.
TEST_F(PtyShellTest, TheCommandSeesATerminalOfEightyByTwentyFive) {
  const auto out = dir.path() / "seen";
  const std::string line =
      "{ test -t 0 && test -t 2 && echo tty; stty size; printf '%s\\n' "
      "\"$TERM\"; } > " +
      quoted(out);
  ASSERT_TRUE(PtyShell().run(line).succeeded());
  EXPECT_EQ(contents(out), "tty\n25 80\nxterm-256color\n");
  EXPECT_TRUE(fakes.display.titles.empty());
}

TEST_F(PtyShellTest, ChildPathStartsWithTheExecutablesDirectory) {
  const auto out = dir.path() / "path";
  ASSERT_TRUE(PtyShell().run("printf %s \"$PATH\" > " + quoted(out)).succeeded());
  const std::string executable_directory =
      std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
  EXPECT_EQ(contents(out), executable_directory + ":" + std::getenv("PATH"));
}

// The player is the program folder's, whatever its name holds: PATH cannot name a folder with
// ':' in it, and split there its pieces would be looked for from the current folder, which holds
// a b/vplay of its own here. A folder without a player leaves the choice to the inherited PATH.
TEST_F(PtyShellTest, ThePlayerIsTheProgramFoldersWhateverItsName) {
  const auto player = [&](const std::filesystem::path& folder, const char* tag) {
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "vplay")
        << "#!/bin/sh\nprintf '%s|' " << tag << " \"$@\" > " << quoted(dir.path() / "ran") << "\n";
    std::filesystem::permissions(folder / "vplay", std::filesystem::perms::owner_all);
  };
  player(dir.path() / "b", "relative");
  player(dir.path() / "x" / "a:b", "program");
  player(dir.path() / "x" / "ab", "program");
  std::filesystem::create_directories(dir.path() / "x" / "c:b");
  const struct {
    const char* folder;
    const char* ran;  // nullptr: no player ran
    bool path_first;  // PATH starts with the folder
  } cases[] = {
      {"x/a:b", "program|my 'file'.VOC|/Q|", false},
      {"x/ab", "program|my 'file'.VOC|/Q|", true},
      {"x/c:b", nullptr, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(dir.path() / "ran");
    const auto folder = dir.path() / c.folder;
    PtyShell("/bin/sh", folder)
        .run(in_dir("vplay \"my 'file'.VOC\" /Q; printf %s \"$PATH\" > path"));
    if (c.ran != nullptr) {
      EXPECT_EQ(contents(dir.path() / "ran"), c.ran) << c.folder;
    } else {
      EXPECT_FALSE(std::filesystem::exists(dir.path() / "ran")) << c.folder;
    }
    EXPECT_EQ(contents(dir.path() / "path"),
              (c.path_first ? folder.string() + ":" : "") + std::getenv("PATH"))
        << c.folder;
  }
}

TEST_F(PtyShellTest, KeysTypedInTheWindowReachTheCommand) {
  const auto out = dir.path() / "read";
  for (const char32_t c : std::u32string_view(U"h\u00e9")) {
    input.push_key(Key{Key::Name::Character, c});
  }
  Key enter;
  enter.name = Key::Name::Enter;
  input.push_key(enter);
  ASSERT_TRUE(PtyShell().run("read line; printf '%s' \"$line\" > " + quoted(out)).succeeded());
  EXPECT_EQ(contents(out), "h\xc3\xa9");
  EXPECT_EQ(text_screen().row_text(0), "h\xc3\xa9") << "the terminal echoes what is typed";
}

TEST_F(PtyShellTest, AShellThatCannotStartSaysWhy) {
  const CommandEnd end = PtyShell("/nonexistent/sh").run("true");
  EXPECT_FALSE(end.started());
  EXPECT_EQ(end.start_error, ENOENT);
}

// The marker is written by the command the interrupt must end, once it runs. /bin/sh starts a
// command with vfork: an interrupt between that and the command's exec is lost to the command
// (the shell acts on it only when the command has ended), so a marker written any earlier
// leaves a gap in which the Ctrl+C comes to nothing for 30 s.
TEST_F(PtyShellTest, CtrlCInTheWindowInterruptsTheCommandOnly) {
  input.marker = dir.path() / "ready";
  Key ctrl_c;
  ctrl_c.character = U'c';
  ctrl_c.ctrl = true;
  input.push_key(ctrl_c);
  const auto start = std::chrono::steady_clock::now();
  const CommandEnd end = PtyShell().run(quoted(INTERRUPTIBLE_COMMAND) + " " + quoted(input.marker));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_TRUE(end.started());
  EXPECT_FALSE(end.succeeded()) << "interrupted";
}

// The process has ended: gone, or a zombie its parent has yet to reap.
bool process_ended(pid_t pid) {
  const std::string stat = contents("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t name_end = stat.rfind(')');
  return name_end == std::string::npos || stat.compare(name_end, 3, ") Z") == 0 ||
         stat.compare(name_end, 3, ") X") == 0;
}

struct HangUpCase {
  const char* label;
  // Run in the test's folder: writes the pid of each process it starts into NAME.pid, then the
  // file "ready" once all of them run.
  const char* body;
  int keys_typed = 0;  // F12 keys typed once it is ready, before the quit request
};

const HangUpCase kHangUpCases[] = {
    {"HangUp", "echo $$ > shell.pid; touch ready; sleep 30"},
    {"HangUpIgnored", "trap '' HUP; echo $$ > shell.pid; touch ready; sleep 30"},
    // The interpreter ends on the hang-up; the player it started lives on.
    {"PlayerIgnoresTheEndingSignals",
     "echo $$ > shell.pid; sh -c 'trap \"\" HUP TERM INT; echo $$ > player.pid; touch ready; "
     "sleep 30'"},
    {"PlayersOwnChildOutlivesIt",
     "echo $$ > shell.pid; sh -c '(trap \"\" HUP; exec sleep 30) & echo $! > child.pid; "
     "echo $$ > player.pid; touch ready; wait'"},
    // Keys typed at a command that never reads fill its terminal (five bytes a key: 100 KB,
    // more than a terminal holds); the quit request after them must not wait for room.
    {"TerminalFull", "stty raw -echo; echo $$ > shell.pid; touch ready; sleep 30", 20'000},
    // Output that never stops leaves the window's input looked at all the same.
    // (ready once 3 MB have poured in, so the request comes while they pour).
    {"OutputNeverStops", "echo $$ > shell.pid; yes | head -c 3000000; touch ready; exec yes"},
};

// A quit request while the command runs hangs up its process group (SIGKILL for what outlives
// that) and ends the program as Quit does: status 0, no process of the group left.
class PtyShellHangUpTest : public PtyShellTest, public testing::WithParamInterface<HangUpCase> {};

TEST_P(PtyShellHangUpTest, AQuitRequestEndsTheWholeCommandAndTheProgram) {
  input.marker = dir.path() / "ready";
  Key f12;
  f12.name = Key::Name::Function;
  f12.function_number = 12;
  for (int key = 0; key < GetParam().keys_typed; ++key) {
    input.push_key(f12);
  }
  input.script.push_back(InputEvent{InputEvent::Kind::QuitRequest, {}, {}});
  try {
    PtyShell().run(in_dir(GetParam().body));
    ADD_FAILURE() << "the shell returned";
  } catch (const ProcessExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  int members = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    if (entry.path().extension() == ".pid") {
      ++members;
      const pid_t pid = std::stoi(contents(entry.path()));
      EXPECT_TRUE(process_ended(pid)) << entry.path().stem() << " " << pid << " lives on";
    }
  }
  EXPECT_GE(members, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, PtyShellHangUpTest, testing::ValuesIn(kHangUpCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace platform

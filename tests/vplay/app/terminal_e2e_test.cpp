// vplay on a pseudo-terminal with SDL's disk audio driver: what it shows (the line on what is
// played, the text, the marker, the progress line; quiet, the status line), the keys that
// pause and seek, a key press that stops it with nothing left for the next program, every ending
// signal during playback and during --wav, a file-size limit, a kill while a target
// is replaced, and suspending with Ctrl+Z.
#include <dulm_config.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ending_signals.h"
#include "process.h"
#include "test_files.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using samples::Bytes;
using samples::VocBuilder;
using namespace std::chrono_literals;

bool in_key_mode(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO)) == 0;
}

bool restored(const termios& modes) {
  return (modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO);
}

class TerminalPlayback : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Ten seconds of silence, played by the disk driver in real time.
    long_ = dir_ / "long.voc";
    ASSERT_TRUE(VocBuilder().sound(56, 0, Bytes(10, 0x80)).silence(49999, 56).save(long_.string()));
  }
  ProcessSetup on_terminal(bool job = false) {
    ProcessSetup setup;
    setup.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_ / "disk.raw").string()}};
    setup.terminal = true;
    setup.job = job;
    return setup;
  }
  // Starts playing the long file and waits until it takes keys.
  std::unique_ptr<Process> start_long(bool job = false) {
    auto player = std::make_unique<Process>(
        dir_, std::vector<std::string>{VPLAY_PATH, long_.string()}, on_terminal(job));
    EXPECT_TRUE(wait_for([&] {
      return player->screen().find("Press any key to stop") != std::string::npos;
    })) << player->screen();
    EXPECT_TRUE(wait_for([&] { return in_key_mode(player->modes()); }));
    return player;
  }

  fs::path long_;
};

TEST_F(TerminalPlayback, ShowsWhatIsPlayedTextMarkerAndProgress) {
  Process player(dir_, {VPLAY_PATH, SAMPLES_DIR "/TEXT.VOC"}, on_terminal());
  const Outcome outcome = player.wait();
  EXPECT_EQ(outcome.exit_status, 0);
  const std::string& screen = outcome.out;
  const std::vector<std::string> in_order = {
      SAMPLES_DIR "/TEXT.VOC: 8-bit PCM, 11111 Hz, mono, 0:01.5\r\n",
      "Press any key to stop\r\n",
      "A sample of our own: a text block, then a marker, then a chord.\r\n",
      "Marker 1\r\n",
      "\r0:01.5 / 0:01.5 [##############################]\x1b[K\r\n",
  };
  std::size_t at = 0;
  for (const std::string& part : in_order) {
    const std::size_t found = screen.find(part, at);
    ASSERT_NE(found, std::string::npos) << "missing or out of order: " << part << "\n" << screen;
    at = found + part.size();
  }
  EXPECT_TRUE(restored(player.modes()));
}

TEST_F(TerminalPlayback, TheCommandDulmRunsShowsOneStatusLineAndReallyQuietNothing) {
  // dulm runs "vplay '<dir/name>' /Q" through /bin/sh on a terminal; a name may start with "-".
  const fs::path voc = dir_ / "-A B.VOC";
  fs::copy_file(SAMPLES_DIR "/TONE8.VOC", voc);
  const std::string quoted = "'" + voc.string() + "'";
  const std::string keys = "  Space:pause <-/->:seek other:stop\x1b[K";
  Process quiet(dir_, {"/bin/sh", "-c", std::string(VPLAY_PATH) + " " + quoted + " /Q"},
                on_terminal());
  Outcome outcome = quiet.wait();
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_TRUE(restored(quiet.modes()));
  // Nothing but the one line, redrawn in place, fitting 80 columns, left on the screen whole.
  const std::string& screen = outcome.out;
  ASSERT_TRUE(screen.starts_with("\r-A B.VOC  0:00.")) << screen;
  EXPECT_TRUE(screen.ends_with("\r-A B.VOC  0:01.5 / 0:01.5 [" + std::string(16, '#') + "]" + keys +
                               "\r\n"))
      << screen;
  for (std::size_t at = 0; at < screen.size() - 2;) {
    const std::size_t next = std::min(screen.find('\r', at + 1), screen.size() - 2);
    const std::string line = screen.substr(at, next - at);
    EXPECT_TRUE(line.starts_with("\r-A B.VOC  ") && line.ends_with(keys)) << line;
    EXPECT_LE(line.size() - 1 - std::string_view("\x1b[K").size(), 79u) << line;
    at = next;
  }

  Process really_quiet(dir_, {"/bin/sh", "-c", std::string(VPLAY_PATH) + " -qq " + quoted},
                       on_terminal());
  outcome = really_quiet.wait();
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, "");
}

TEST_F(TerminalPlayback, UpArrowStopsWithNothingLeftQueued) {
  auto player = start_long();
  const auto pressed = std::chrono::steady_clock::now();
  player->type("\x1b[A");
  const Outcome outcome = player->wait(5s);
  EXPECT_LT(std::chrono::steady_clock::now() - pressed, 2s);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(player->queued_input(), 0);
  EXPECT_TRUE(restored(player->modes()));
}

// The elapsed time on the latest status line of the long file, in seconds; -1 before one.
double latest_elapsed(const std::string& screen) {
  const std::size_t at = screen.rfind("\rlong.voc  ");
  int minutes = 0;
  double seconds = 0;
  if (at == std::string::npos ||
      std::sscanf(screen.c_str() + at, "\rlong.voc  %d:%lf", &minutes, &seconds) != 2) {
    return -1;
  }
  return minutes * 60 + seconds;
}

TEST_F(TerminalPlayback, SpacePausesAndArrowsSeekWithinTheFile) {
  ProcessSetup setup = on_terminal();
  Process player(dir_, {VPLAY_PATH, "-q", long_.string()}, setup);
  const auto latest_line = [&] { return player.screen().substr(player.screen().rfind('\r')); };
  ASSERT_TRUE(wait_for([&] { return latest_elapsed(player.screen()) >= 0; })) << player.screen();
  ASSERT_TRUE(wait_for([&] { return in_key_mode(player.modes()); }));
  player.type(" ");
  EXPECT_TRUE(wait_for([&] { return latest_line().find("PAUSED") != std::string::npos; }))
      << player.screen();
  // Paused, the device runs on with silence (5000 Hz, 16-bit mono) while the clock stands.
  const std::string paused = latest_line();
  const auto disk_bytes = [&] {
    std::error_code error;
    const auto size = fs::file_size(dir_ / "disk.raw", error);
    return error ? 0 : size;
  };
  const auto paused_at = disk_bytes();
  EXPECT_TRUE(wait_for([&] { return disk_bytes() > paused_at + 5000; }));
  EXPECT_EQ(latest_line(), paused);
  player.type(" ");
  EXPECT_TRUE(wait_for([&] { return latest_line().find("Space:pause") != std::string::npos; }))
      << player.screen();
  player.type("\x1b[C");
  EXPECT_TRUE(wait_for([&] { return latest_elapsed(player.screen()) >= 5; })) << player.screen();
  player.type("\x1b[D");
  EXPECT_TRUE(wait_for([&] { return latest_elapsed(player.screen()) < 5; })) << player.screen();
  // Back past the start stays at the start; forth past the end ends the file.
  player.type("\x1b[D\x1b[D");
  player.type("\x1b[C\x1b[C\x1b[C");
  const Outcome outcome = player.wait(5s);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_TRUE(outcome.out.ends_with("0:10.0 / 0:10.0 [" + std::string(16, '#') +
                                    "]  Space:pause <-/->:seek other:stop\x1b[K\r\n"))
      << outcome.out;
  EXPECT_TRUE(restored(player.modes()));
}

TEST_F(TerminalPlayback, AVeryLowRateIsQueuedAFewFramesAtATime) {
  // 100 frames at 48 kHz, then 4096 frames at 1 Hz: each of those is a second at the device.
  const fs::path voc = dir_ / "low.voc";
  ASSERT_TRUE(VocBuilder()
                  .sound_new(48000, 16, 1, 4, Bytes(200, 0x10))
                  .sound_new(1, 8, 1, 0, Bytes(4096, 0xC0))
                  .save(voc.string()));
  Process player(dir_, {VPLAY_PATH, voc.string()}, on_terminal());
  // Once the 1 Hz frames play, the queue holds about a second of them, not an hour.
  EXPECT_TRUE(wait_for([&] {
    std::error_code error;
    return fs::file_size(dir_ / "disk.raw", error) > 48000 && !error;
  })) << player.screen();
  EXPECT_LT(player.peak_memory_kb(), 40 * 1024);
  player.type("q");
  EXPECT_EQ(player.wait(5s).exit_status, 0);
}

TEST_F(TerminalPlayback, EveryEndingSignalRestoresTheTerminalAndEndsByItself) {
  for (const int number : ending_signals()) {
    SCOPED_TRACE(strsignal(number));
    auto player = start_long();
    player->signal(number);
    const Outcome outcome = player->wait(5s);
    EXPECT_EQ(outcome.signal, number);
    EXPECT_TRUE(restored(player->modes()));
  }
}

TEST_F(TerminalPlayback, SuspendRestoresTheTerminalAndContinueTakesKeysAgain) {
  auto player = start_long(true);
  player->signal(SIGTSTP);
  ASSERT_TRUE(player->wait_stopped(5s)) << player->screen();
  EXPECT_TRUE(restored(player->modes()));
  player->signal(SIGCONT);
  EXPECT_TRUE(wait_for([&] { return in_key_mode(player->modes()); }));
  player->type("q");
  const Outcome outcome = player->wait(5s);
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(player->queued_input(), 0);
  EXPECT_TRUE(restored(player->modes()));
}

TEST_F(TerminalPlayback, WhereTheJobCannotStopKeysStillWork) {
  // Started without a job-control shell (an orphaned process group), SIGTSTP cannot stop it.
  auto player = start_long();
  player->signal(SIGTSTP);
  EXPECT_TRUE(wait_for([&] { return in_key_mode(player->modes()); }));
  player->type("q");
  EXPECT_EQ(player->wait(5s).exit_status, 0);
  EXPECT_TRUE(restored(player->modes()));
}

class WavSignals : public TempDirTest {
 protected:
  // Writing to the FIFO after the program ended must not end the test.
  void SetUp() override {
    TempDirTest::SetUp();
    signal(SIGPIPE, SIG_IGN);
  }
};

// Starts a conversion from a FIFO that is kept open, so that it waits half-way with its output
// open, into `out` (which may exist already).
class HalfWayConversion {
 public:
  HalfWayConversion(const fs::path& dir, const fs::path& out)
      : fifo_(dir / "in.fifo"),
        made_(mkfifo(fifo_.c_str(), 0600) == 0),
        converter_(dir, {VPLAY_PATH, "--wav", out.string(), fifo_.string()}),
        writer_(fifo_, std::ios::binary) {
    Bytes payload(100000, 0x80);
    payload[0] = 156;  // 10 kHz
    payload[1] = 0;    // 8-bit PCM
    const Bytes start = VocBuilder().block(voc::BlockType::sound, payload, 200000).bytes();
    writer_.write(reinterpret_cast<const char*>(start.data()), std::streamsize(start.size()));
    writer_.flush();
  }
  ~HalfWayConversion() {
    writer_.close();
    fs::remove(fifo_);
  }
  bool made() const { return made_; }
  Process& converter() { return converter_; }
  // True once the output is open: a file in `dir`, named or not, among the program's files.
  bool writing_in(const fs::path& dir) const {
    for (const std::string& file : converter_.open_files()) {
      if (file.rfind(dir.string() + "/", 0) == 0) {
        return true;
      }
    }
    return false;
  }

 private:
  fs::path fifo_;
  bool made_;
  Process converter_;
  std::ofstream writer_;
};

// The names in `dir`, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(WavSignals, EveryEndingSignalLeavesNoFileBehind) {
  const fs::path target = dir_ / "target";
  fs::create_directory(target);
  for (const int number : ending_signals()) {
    SCOPED_TRACE(strsignal(number));
    HalfWayConversion conversion(dir_, target / "out.wav");
    ASSERT_TRUE(conversion.made());
    EXPECT_TRUE(wait_for([&] { return conversion.writing_in(target); }));
    conversion.converter().signal(number);
    const Outcome outcome = conversion.converter().wait(5s);
    EXPECT_EQ(outcome.signal, number) << outcome.err;
    EXPECT_EQ(names_in(target), std::vector<std::string>{});
  }
}

TEST_F(WavSignals, AKillWhileReplacingATargetLeavesNothingBesideIt) {
#if !DULM_HAVE_O_TMPFILE
  GTEST_SKIP() << "no unnamed files here: the named temporary file stays after SIGKILL";
#endif
  const fs::path target = dir_ / "target";
  fs::create_directory(target);
  const fs::path out = target / "out.wav";
  {
    std::ofstream old(out);
    old << "old";
  }
  HalfWayConversion conversion(dir_, out);
  ASSERT_TRUE(conversion.made());
  EXPECT_TRUE(wait_for([&] { return conversion.writing_in(target); }));
  conversion.converter().signal(SIGKILL);
  EXPECT_EQ(conversion.converter().wait(5s).signal, SIGKILL);
  EXPECT_EQ(names_in(target), std::vector<std::string>{"out.wav"});
  EXPECT_EQ(read_file(out), "old");
}

TEST_F(WavSignals, ASignalIgnoredFromTheStartStaysIgnored) {
  const fs::path fifo = dir_ / "in.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ProcessSetup setup;
  setup.ignored_signals = {SIGHUP, SIGUSR1};
  Process converter(dir_, {VPLAY_PATH, "--wav", (dir_ / "out.wav").string(), fifo.string()}, setup);
  EXPECT_TRUE(wait_for([&] { return converter.waiting_in().find("partner") != std::string::npos; }))
      << converter.waiting_in();
  converter.signal(SIGHUP);
  converter.signal(SIGUSR1);
  converter.signal(SIGTERM);
  const Outcome outcome = converter.wait(5s);
  EXPECT_EQ(outcome.signal, SIGTERM) << outcome.err;
}

// Alone, an ignored signal leaves the open of the FIFO waiting, and the conversion goes on.
TEST_F(WavSignals, AnIgnoredSignalArrivingAloneLeavesTheWaitAsItWas) {
  const fs::path fifo = dir_ / "in.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ProcessSetup setup;
  setup.ignored_signals = {SIGHUP};
  const fs::path out = dir_ / "out.wav";
  Process converter(dir_, {VPLAY_PATH, "--wav", out.string(), fifo.string()}, setup);
  const auto waiting_for_a_writer = [&] {
    return converter.waiting_in().find("partner") != std::string::npos;
  };
  ASSERT_TRUE(wait_for(waiting_for_a_writer)) << converter.waiting_in();
  converter.signal(SIGHUP);
  EXPECT_TRUE(wait_for([&] { return !converter.signal_pending() && waiting_for_a_writer(); }))
      << converter.waiting_in();
  // Opened without waiting: a program that ended would leave the open waiting for a reader.
  const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
  EXPECT_GE(writer, 0) << "no reader of the FIFO is left";
  if (writer >= 0) {
    const Bytes voice = VocBuilder().sound(156, 0, Bytes(1000, 0x80)).bytes();
    EXPECT_EQ(write(writer, voice.data(), voice.size()), ssize_t(voice.size()));
    close(writer);
  }
  const Outcome outcome = converter.wait(5s);
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.signal, 0);
  EXPECT_TRUE(fs::exists(out));
}

TEST_F(WavSignals, AFileSizeLimitIsSaidAndEndsBySigxfsz) {
  const fs::path input = dir_ / "in.voc";
  ASSERT_TRUE(VocBuilder().sound(156, 0, Bytes(1 << 20, 0x80)).save(input.string()));
  const fs::path out = dir_ / "out.wav";
  ProcessSetup setup;
  setup.file_size_limit = 64 * 1024;
  const Outcome outcome =
      Process(dir_, {VPLAY_PATH, "--wav", out.string(), input.string()}, setup).wait();
  EXPECT_EQ(outcome.signal, SIGXFSZ);
  EXPECT_EQ(outcome.err, "vplay: " + out.string() + ": larger than the file size limit allows\n");
  EXPECT_FALSE(fs::exists(out));
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_NE(entry.path().filename().string().rfind(".vplay-", 0), 0u) << entry.path();
  }
}

TEST_F(WavSignals, StopWhileTheReaderOfAFifoStallsEndsAtOnce) {
  const fs::path input = dir_ / "in.voc";
  ASSERT_TRUE(VocBuilder().sound(156, 0, Bytes(1 << 20, 0x80)).save(input.string()));
  const fs::path fifo = dir_ / "out.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Process converter(dir_, {VPLAY_PATH, "--wav", fifo.string(), input.string()});
  const int reader = open(fifo.c_str(), O_RDONLY);  // and never reads
  // It waits once the pipe is full.
  EXPECT_TRUE(wait_for([&] {
    const std::string in = converter.waiting_in();
    return in.find("poll") != std::string::npos || in.find("pipe") != std::string::npos;
  })) << converter.waiting_in();
  converter.signal(SIGTERM);
  const Outcome outcome = converter.wait(5s);
  EXPECT_EQ(outcome.signal, SIGTERM) << outcome.err;
  close(reader);
}

TEST_F(WavSignals, InterruptWhileWaitingForAWriterEndsBySigint) {
  const fs::path fifo = dir_ / "in.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  Process converter(dir_, {VPLAY_PATH, "--wav", (dir_ / "out.wav").string(), fifo.string()});
  // The open of a FIFO without a writer blocks, waiting for its partner.
  EXPECT_TRUE(wait_for([&] { return converter.waiting_in().find("partner") != std::string::npos; }))
      << converter.waiting_in();
  converter.signal(SIGINT);
  const Outcome outcome = converter.wait(5s);
  EXPECT_EQ(outcome.signal, SIGINT) << outcome.err;
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace vplay::testing

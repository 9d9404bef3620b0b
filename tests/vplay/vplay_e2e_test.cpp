// The real vplay program: WAV output against ffmpeg's decoding, exit statuses and messages,
// playback through SDL's disk audio driver, and stopping on SIGTERM.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "decode_helpers.h"
#include "temp_dir.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using samples::Bytes;
using samples::VocBuilder;
using voc::Codec;

// Exactly one of the two numbers tells how the program ended: an exit leaves signal at 0, and a
// signal leaves exit_status at -1.
struct Outcome {
  int exit_status = -1;  // -1 when ended by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

// Runs a program with extra environment variables and standard input from /dev/null.
class Process {
 public:
  // args[0] is the path of the program, since execv does not search PATH. Output goes to files and
  // not to pipes, so a program that prints a lot can't block on a full pipe while the test only
  // waits for it. The file names are fixed: a second process in the same directory overwrites the
  // first one's output.
  Process(const fs::path& dir, std::vector<std::string> args,
          std::map<std::string, std::string> env = {})
      : out_(dir / "stdout"), err_(dir / "stderr") {
    pid_ = fork();
    if (pid_ == 0) {
      // This runs in the child, after the fork, so the test program's own environment stays
      // unchanged for later tests.
      for (const auto& [name, value] : env) {
        setenv(name.c_str(), value.c_str(), 1);
      }
      const int in = open("/dev/null", O_RDONLY);
      const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int err = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      // execv wants a null-terminated array of mutable pointers. They point into the strings of
      // args, which must stay unmodified until the call.
      std::vector<char*> argv;
      for (std::string& arg : args) {
        argv.push_back(arg.data());
      }
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv fails. _exit skips the exit handlers and the buffered output
      // copied from the test program, which would otherwise run or appear twice. 127 is the
      // shell's status for a command that can't be run.
      _exit(127);
    }
  }

  // Call this before wait(): once the process has been reaped, its number may belong to another
  // one.
  void signal(int number) { kill(pid_, number); }

  // Waits up to `timeout` for the end; kills the program after it.
  Outcome wait(std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // WNOHANG makes waitpid return 0 while the program still runs, so the loop can watch the
    // deadline between polls.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid_, SIGKILL);
        // Blocks until the killed program is reaped, so no zombie is left and status holds the
        // SIGKILL for the outcome below.
        waitpid(pid_, &status, 0);
        ADD_FAILURE() << "the program did not end in time";
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The output files are read only now, when the program has ended and can write no more.
    Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1,
                    WIFSIGNALED(status) ? WTERMSIG(status) : 0, read_file(out_), read_file(err_)};
    return outcome;
  }

 private:
  pid_t pid_ = -1;
  fs::path out_;
  fs::path err_;
};

bool ffmpeg_installed() {
  return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// Samples over the whole range, none of them 0, so they stand out from silence.
std::vector<std::int16_t> tone(std::size_t count, unsigned channels) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < count * channels; ++i) {
    // Setting the lowest bit makes every sample odd and so never 0. The multiplier scatters
    // neighbouring values: i = 0 gives 1, i = 1 gives 0x9E37, which is -25033.
    samples.push_back(static_cast<std::int16_t>(((i * 2654435761u) >> 16) | 1));
  }
  return samples;
}

// Reads the bytes in the machine's own order, and ignores an odd byte at the end. Copying avoids
// reading 16-bit values through a pointer that may not be aligned for them.
std::vector<std::int16_t> samples_of(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

Bytes every_byte() {
  Bytes all(512);
  for (std::size_t i = 0; i < all.size(); ++i) {
    // 7 has no factor in common with 256, so the low byte takes each value once in 256 steps, and
    // exactly twice in 512. Every code of an 8-bit codec is thus decoded.
    all[i] = static_cast<std::uint8_t>(i * 7);
  }
  return all;
}

class VplayProgram : public TempDirTest {
 protected:
  fs::path save(const std::string& name, const VocBuilder& voc) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(voc.save(path.string()));
    return path;
  }
  // Puts the program's path in front as argv[0] and waits for the end. A test that has to act
  // while the program runs must use Process directly.
  Outcome run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), VPLAY_PATH);
    return Process(dir_, args, env).wait();
  }
};

struct FfmpegCase {
  const char* name;
  VocBuilder voc;
};

TEST_F(VplayProgram, WavOutputMatchesFfmpegSampleForSample) {
  if (!ffmpeg_installed()) {
    GTEST_SKIP() << "ffmpeg is not installed";
  }
  const auto stereo16 = samples::encode(Codec::pcm_s16, tone(3000, 2));
  // The last row takes its format from the extended block, which overrides the rate and codec of
  // the sound block after it. Its 16-bit constant is 65536 - 256000000 / (channels * rate): 5804
  // stands for about 22050 Hz in stereo.
  const std::vector<FfmpegCase> cases = {
      {"pcm8", VocBuilder().sound(166, 0, every_byte()).continuation(every_byte())},
      {"pcm16",
       VocBuilder().sound_new(22050, 16, 1, 4, samples::encode(Codec::pcm_s16, tone(4000, 1)))},
      {"alaw", VocBuilder().sound_new(8000, 8, 1, 6, every_byte())},
      {"mulaw", VocBuilder().sound_new(8000, 8, 1, 7, every_byte())},
      {"stereo_new_format", VocBuilder().sound_new(44100, 16, 2, 4, stereo16)},
      {"stereo_extended", VocBuilder().extended(65536 - 5804, 0, 1).sound(0, 0, every_byte())},
  };
  for (const FfmpegCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path voc = save(std::string(c.name) + ".voc", c.voc);
    const fs::path wav = dir_ / (std::string(c.name) + ".wav");
    const fs::path raw = dir_ / (std::string(c.name) + ".raw");
    ASSERT_EQ(run({"--wav", wav.string(), voc.string()}).exit_status, 0);
    // s16le is bare samples without a header, the same layout as the data after the WAV header.
    // The quotes let the shell take paths with spaces.
    const std::string ffmpeg =
        "ffmpeg -v error -i '" + voc.string() + "' -f s16le - > '" + raw.string() + "'";
    ASSERT_EQ(std::system(ffmpeg.c_str()), 0);
    const std::string ours = read_file(wav);
    const std::string theirs = read_file(raw);
    // A file with only a header must not pass, and the subtraction below needs at least 44 bytes.
    ASSERT_GT(ours.size(), 44u);
    EXPECT_EQ(ours.substr(0, 4), "RIFF");
    EXPECT_EQ(ours.size() - 44, theirs.size());
    // Compared as a bool so that a mismatch doesn't print both files' binary data.
    EXPECT_TRUE(ours.substr(44) == theirs) << "the samples differ";
  }
}

TEST_F(VplayProgram, WavFailuresLeaveNoFile) {
  // A well-formed voice file with a text block alone: the failure shows only after the header was
  // accepted.
  const fs::path silent = save("text.voc", VocBuilder().text("no sound here"));
  const fs::path good = save("good.voc", VocBuilder().sound(166, 0, every_byte()));
  const fs::path wav = dir_ / "out.wav";

  Outcome outcome = run({"--wav", wav.string(), silent.string()});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, "vplay: " + silent.string() + ": no sound data\n");
  outcome = run({"--wav", (dir_ / "missing" / "out.wav").string(), good.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_NE(outcome.err.find("No such file or directory"), std::string::npos) << outcome.err;
  // The directory rightly holds the voice files and the captured output, so the check looks for
  // the extension and not for an empty directory.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().extension().string().find(".wav"), std::string::npos) << entry.path();
  }
}

TEST_F(VplayProgram, ExitStatusesAndMessages) {
  const fs::path not_voice = dir_ / "plain.voc";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // program starts.
  std::ofstream(not_voice) << "this is not a voice file at all";
  const fs::path voc = save("tone.voc", VocBuilder().sound(166, 0, every_byte()));

  EXPECT_EQ(run({}).exit_status, 1);
  EXPECT_EQ(run({"a.voc", "b.voc"}).exit_status, 1);
  const Outcome help = run({"--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_NE(help.out.find("usage: vplay FILE [/Q]"), std::string::npos);
  const Outcome bad = run({not_voice.string(), "/q"});
  EXPECT_EQ(bad.exit_status, 2);
  EXPECT_EQ(bad.err, "vplay: " + not_voice.string() + ": not a voice file\n");
  EXPECT_EQ(run({(dir_ / "none.voc").string()}).exit_status, 2);
  // SDL can't start a driver of this name, so the failure is the same on machines with and without
  // a sound card. The end of the message is SDL's own, so only the part before it is compared.
  const Outcome no_device = run({voc.string(), "/Q"}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  EXPECT_EQ(no_device.exit_status, 3);
  EXPECT_NE(no_device.err.find(voc.string() + ": no audio device: "), std::string::npos)
      << no_device.err;
}

TEST_F(VplayProgram, DiskDriverGetsTheDecodedSamplesThenSilence) {
  const std::uint32_t rate_hz = 22050;
  // A quarter of a second, 5512 samples. The file plays it twice with a marker between, which must
  // neither lose nor change samples.
  const Bytes data = samples::encode(Codec::pcm_s16, tone(rate_hz / 4, 1));
  const fs::path voc = save(
      "disk.voc",
      VocBuilder().sound_new(rate_hz, 16, 1, 4, data).marker(5).sound_new(rate_hz, 16, 1, 4, data));
  const fs::path disk = dir_ / "disk.raw";
  const Outcome outcome = run({voc.string(), "-Q"},
                              {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", disk.string()}});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");  // standard error carries the disk driver's own notice

  // What SDL wrote is the decoded samples, with silence only before them (the device runs
  // before the first frames come, and a starved queue would add some) and at least 100 ms of
  // it after them.
  const std::vector<std::int16_t> written = samples_of(read_file(disk));
  std::vector<std::int16_t> sound;
  // Dropping the zeros removes exactly the silence, because tone() makes no sample of 0. Other
  // test data would lose samples of its own here.
  std::copy_if(written.begin(), written.end(), std::back_inserter(sound),
               [](std::int16_t sample) { return sample != 0; });
  const std::vector<std::int16_t> block = samples_of(std::string(data.begin(), data.end()));
  std::vector<std::int16_t> decoded = block;
  decoded.insert(decoded.end(), block.begin(), block.end());
  EXPECT_TRUE(sound == decoded) << sound.size() << " samples written, " << decoded.size()
                                << " decoded";
  const auto last = std::find_if(written.rbegin(), written.rend(),
                                 [](std::int16_t sample) { return sample != 0; });
  // The distance from the reverse start is the number of zeros at the end; 22050 / 10 = 2205 mono
  // samples last 100 ms.
  EXPECT_GE(last - written.rbegin(), rate_hz / 10) << "at least 100 ms of silence follows";
}

TEST_F(VplayProgram, SigtermStopsPlaybackAtOnce) {
  // Ten seconds of silence, played through the disk driver in real time.
  const fs::path voc =
      save("long.voc", VocBuilder().sound(56, 0, Bytes(10, 0x80)).silence(49999, 56));
  Process player(
      dir_, {VPLAY_PATH, voc.string(), "/Q"},
      {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_ / "disk.raw").string()}});
  // Gives the program time to start and reach playback before the signal.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto stop_sent = std::chrono::steady_clock::now();
  player.signal(SIGTERM);
  const Outcome outcome = player.wait(std::chrono::seconds(5));
  EXPECT_LT(std::chrono::steady_clock::now() - stop_sent, std::chrono::seconds(2));
  // Holds only if the signal itself ended the process; a handler that exits with a status would
  // leave 0 here.
  EXPECT_EQ(outcome.signal, SIGTERM);
}

}  // namespace
}  // namespace vplay::testing

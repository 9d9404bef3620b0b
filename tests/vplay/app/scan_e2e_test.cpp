// The real vplay on files that once hung or misled it: a stream's header for a count beyond
// what WAV holds, an input cut while it is converted, and a stop signal while a loop of text
// alone is walked pass after pass.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "process.h"
#include "test_files.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using samples::Bytes;
using samples::VocBuilder;

std::uint32_t u32_at(const std::string& bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return std::uint32_t(std::uint8_t(bytes[at + i])); };
  return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

// Reads up to `count` bytes from `fd` (fewer at its end).
std::string read_some(int fd, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, bytes.data() + got, count - got);
    if (n <= 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

class VplayScan : public TempDirTest {
 protected:
  fs::path save(const std::string& name, const VocBuilder& voc) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(voc.save(path.string()));
    return path;
  }
  // A FIFO for `--wav`: a stream that the test reads at its own pace.
  fs::path fifo() {
    const fs::path path = dir_ / "out.wav";
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
  }
};

TEST_F(VplayScan, AStreamOfMoreThanWavHoldsSaysUnknownLength) {
  // 65535 passes of 281,483,567 frames at 1 MHz: counted times the rate, past 64 bits.
  const fs::path input = save("overflow.voc", samples::overflow_voice_file());
  const fs::path out = fifo();
  Process vplay(dir_, {VPLAY_PATH, "--wav", out.string(), input.string()});
  const int fd = open(out.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  const std::string header = read_some(fd, 44);
  ::close(fd);  // the player ends by SIGPIPE at its next write
  ASSERT_EQ(header.size(), 44u);
  EXPECT_EQ(u32_at(header, 4), 0xFFFFFFFFu);
  EXPECT_EQ(u32_at(header, 40), 0xFFFFFFFFu);
  EXPECT_EQ(vplay.wait().signal, SIGPIPE);
}

TEST_F(VplayScan, AnInputCutWhileConvertedIsAnErrorAndTheStreamIsNotPadded) {
  constexpr std::size_t kCutTo = 1 << 20;
  const fs::path input = save("long.voc", VocBuilder().sound(156, 0, Bytes(8 << 20, 0x81)));
  const fs::path out = fifo();
  Process vplay(dir_, {VPLAY_PATH, "--wav", out.string(), input.string()});
  const int fd = open(out.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  // The player waits on the full pipe, well before the first MB of its input.
  std::string wav = read_some(fd, 64 * 1024);
  fs::resize_file(input, kCutTo);
  wav += read_some(fd, 32 << 20);
  ::close(fd);
  const Outcome outcome = vplay.wait();
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_NE(outcome.err.find("warning: truncated block at byte 26"), std::string::npos)
      << outcome.err;
  EXPECT_NE(outcome.err.find("file got shorter while it was read"), std::string::npos);
  // Every sample that was there (8-bit PCM stays 8-bit), the last included, and no silence
  // after them.
  EXPECT_EQ(wav.size(), 44 + (kCutTo - 32));
  EXPECT_EQ(wav.back(), '\x81');
}

TEST_F(VplayScan, AStopSignalEndsALoopOfTextAlone) {
  VocBuilder voc;
  voc.sound(156, 0, Bytes(1, 0x80)).repeat_start(65534);
  for (int i = 0; i < 200; ++i) {
    voc.text("looping");
  }
  const fs::path input = save("texts.voc", voc.repeat_end());
  Process vplay(
      dir_, {VPLAY_PATH, input.string()},
      {{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_ / "disk.raw").string()}}});
  // Past the first pass: the loop is being walked again.
  ASSERT_TRUE(wait_for([&] { return read_file(dir_ / "stdout").size() > 300 * 8; }));
  vplay.signal(SIGINT);
  // Walked to its end, the loop would print for a long while yet.
  EXPECT_EQ(vplay.wait(std::chrono::seconds(5)).signal, SIGINT);
}

}  // namespace
}  // namespace vplay::testing

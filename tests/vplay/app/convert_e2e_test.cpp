// The real vplay converting: markers and texts as cue points that our reader finds and that
// leave sox, ffmpeg and libsndfile reading the same samples; whole folders with a bad file
// among them and their progress line; the guards against a mistaken order of the names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "output/wav_cues.h"
#include "process.h"
#include "test_files.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using output::CuePoint;
using samples::Bytes;
using samples::VocBuilder;
using namespace std::chrono_literals;

constexpr std::uint8_t kTc10kHz = 156;
constexpr std::uint8_t kTc5kHz = 56;

Bytes ramp(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<std::uint8_t>(i * 5 + 1);
  }
  return bytes;
}

std::vector<CuePoint> cues_in(const fs::path& wav) {
  const std::string file = read_file(wav);
  voc::MemoryReader reader({reinterpret_cast<const std::uint8_t*>(file.data()), file.size()});
  return output::read_cue_points(reader);
}

// The samples of a WAV's data chunk, which our writer puts first, at byte 44.
std::string data_of(const fs::path& wav) {
  const std::string file = read_file(wav);
  std::uint32_t bytes = 0;
  std::memcpy(&bytes, file.data() + 40, 4);
  return file.substr(44, bytes);
}

class Converting : public TempDirTest {
 protected:
  fs::path save(const fs::path& path, const VocBuilder& voc) {
    EXPECT_TRUE(voc.save(path.string()));
    return path;
  }
  Outcome run(std::vector<std::string> args, ProcessSetup setup = {}) {
    args.insert(args.begin(), VPLAY_PATH);
    return Process(dir_, args, setup).wait();
  }
  // Each reader's 16-bit samples of `wav`, by its command line writing raw samples to the file
  // named last; "" for a reader that is not installed.
  std::string read_by(const std::string& reader, const fs::path& wav) {
    const fs::path raw = dir_ / "read.raw";
    fs::remove(raw);
    const std::string in = "'" + wav.string() + "'";
    const std::string out = "'" + raw.string() + "'";
    const std::string command = reader == "sox" ? "sox " + in + " -t raw -e signed -b 16 " + out
                                : reader == "ffmpeg"
                                    ? "ffmpeg -v error -i " + in + " -f s16le -y " + out
                                    : "sndfile-convert -pcm16 " + in + " " + out + " >/dev/null";
    const std::string program = reader == "libsndfile" ? "sndfile-convert" : reader;
    if (std::system(("command -v " + program + " >/dev/null").c_str()) != 0) {
      return "";
    }
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return read_file(raw);
  }
};

TEST_F(Converting, MarkersAndTextsBecomeCuePointsThatReadersStepOver) {
  // A marker before the sound, a change of rate, a text, and a marker in a loop played twice:
  // each lies at the frames before it, counted at the WAV's rate (10 kHz).
  const fs::path voc = save(dir_ / "marks.voc", VocBuilder()
                                                    .marker(1)
                                                    .sound(kTc10kHz, 0, ramp(101))
                                                    .marker(2)
                                                    .sound(kTc5kHz, 0, ramp(50))
                                                    .text("half speed")
                                                    .repeat_start(1)
                                                    .sound(kTc10kHz, 0, ramp(10))
                                                    .marker(3)
                                                    .repeat_end());
  const std::vector<CuePoint> expected = {
      {1, 0, "marker 1", ""},   {2, 101, "marker 2", ""},       {0x10000, 201, "", "half speed"},
      {3, 211, "marker 3", ""}, {0x10001, 221, "marker 3", ""},
  };
  const fs::path file = dir_ / "marks.wav";
  ASSERT_EQ(run({"--wav", file.string(), voc.string()}).exit_status, 0);
  // A stream carries them after the data too.
  const Outcome streamed = run({"--wav", "-", voc.string()});
  ASSERT_EQ(streamed.exit_status, 0) << streamed.err;
  const fs::path stream = dir_ / "stream.wav";
  std::ofstream(stream, std::ios::binary) << streamed.out;
  for (const fs::path& wav : {file, stream}) {
    SCOPED_TRACE(wav.filename().string());
    EXPECT_EQ(cues_in(wav), expected);
    const std::string samples = data_of(wav);
    ASSERT_EQ(samples.size(), 2u * 221);
    for (const std::string reader : {"sox", "ffmpeg", "libsndfile"}) {
      const std::string theirs = read_by(reader, wav);
      EXPECT_TRUE(theirs.empty() || theirs == samples) << reader << " reads other samples";
    }
  }
  // Back into a voice file, from a file or from a pipe, the cue points are markers and texts
  // at their frames again.
  for (const bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "pipe" : "file");
    const fs::path back = dir_ / "back.voc";
    const fs::path again = dir_ / "again.wav";
    const std::string pipe =
        "cat '" + file.string() + "' | '" VPLAY_PATH "' --voc '" + back.string() + "' -";
    ASSERT_EQ(piped ? std::system(pipe.c_str())
                    : run({"--voc", back.string(), file.string()}).exit_status,
              0);
    ASSERT_EQ(run({"--wav", again.string(), back.string()}).exit_status, 0);
    EXPECT_EQ(cues_in(again), expected);
    EXPECT_TRUE(data_of(again) == data_of(file));
  }
}

TEST_F(Converting, AFolderTakesEveryFileAndABadOneStopsNoOther) {
  const Bytes sound = ramp(64);
  const VocBuilder good = VocBuilder().sound(kTc10kHz, 0, sound);
  fs::create_directories(dir_ / "x");
  fs::create_directories(dir_ / "y");
  const std::vector<fs::path> inputs = {
      save(dir_ / "x" / "a.voc", good),        dir_ / "x" / "b.voc",
      save(dir_ / "x" / "c.VOC", good),        save(dir_ / "x" / "plain", good),
      save(dir_ / "x" / "two.dots.voc", good), save(dir_ / "y" / "a.voc", good)};
  std::ofstream(inputs[1]) << "not a voice file";
  struct Row {
    const char* name;
    std::string out;
  };
  for (const Row& row : {Row{"ending in a slash", "out/"}, Row{"an existing folder", "out"}}) {
    SCOPED_TRACE(row.name);
    fs::remove_all(dir_ / "out");
    fs::create_directory(dir_ / "out");
    std::vector<std::string> args = {"--wav", (dir_ / row.out).string()};
    for (const fs::path& input : inputs) {
      args.push_back(input.string());
    }
    const Outcome outcome = run(args);
    // The worst status: a file refused as an output of this run (4) over the bad input (2).
    EXPECT_EQ(outcome.exit_status, 4);
    EXPECT_NE(outcome.err.find("b.voc: not a voice file"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("a.wav: is the output of another file"), std::string::npos)
        << outcome.err;
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(dir_ / "out")) {
      written.push_back(entry.path().filename().string());
    }
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, (std::vector<std::string>{"a.wav", "c.wav", "plain.wav", "two.dots.wav"}));
    EXPECT_TRUE(data_of(dir_ / "out" / "c.wav") == std::string(sound.begin(), sound.end()));
    EXPECT_TRUE(outcome.out.empty()) << "no progress line off a terminal: " << outcome.out;
  }
  // Voice files go into a folder alike, from a voice file and from a WAV.
  fs::create_directory(dir_ / "vocs");
  EXPECT_EQ(run({"--voc", (dir_ / "vocs").string(), inputs[0].string(),
                 (dir_ / "out" / "c.wav").string()})
                .exit_status,
            0);
  EXPECT_TRUE(fs::exists(dir_ / "vocs" / "a.voc"));
  EXPECT_TRUE(fs::exists(dir_ / "vocs" / "c.voc"));
  // Without a folder, several files are a usage error and nothing is written.
  for (const std::string option : {"--wav", "--voc"}) {
    const Outcome several =
        run({option, (dir_ / "one").string(), inputs[0].string(), inputs[2].string()});
    EXPECT_EQ(several.exit_status, 1) << option;
    EXPECT_FALSE(fs::exists(dir_ / "one")) << option;
  }
}

TEST_F(Converting, TheProgressLineShowsOnATerminalUnlessQuiet) {
  const VocBuilder good = VocBuilder().sound(kTc10kHz, 0, ramp(64));
  const fs::path a = save(dir_ / "a.voc", good);
  // A name's control characters never reach the terminal as themselves.
  const fs::path b = save(dir_ / "b\x1b[2J.voc", good);
  fs::create_directory(dir_ / "out");
  for (const bool quiet : {false, true}) {
    SCOPED_TRACE(quiet ? "quiet" : "not quiet");
    std::vector<std::string> args = {VPLAY_PATH, "--wav", (dir_ / "out").string(), a.string(),
                                     b.string()};
    if (quiet) {
      args.push_back("-q");
    }
    ProcessSetup setup;
    setup.terminal = true;
    Process vplay(dir_, args, setup);
    EXPECT_EQ(vplay.wait().exit_status, 0);
    const std::string screen = vplay.screen();
    EXPECT_EQ(screen.find("1/2 a.voc") != std::string::npos, !quiet) << screen;
    EXPECT_EQ(screen.find("2/2 b?[2J.voc") != std::string::npos, !quiet) << screen;
    EXPECT_EQ(screen.find("\x1b[2J"), std::string::npos) << screen;
  }
}

TEST_F(Converting, NeitherOutputReplacesAFileOfTheOtherKind) {
  const fs::path a = save(dir_ / "a.voc", VocBuilder().sound(kTc10kHz, 0, ramp(64)));
  const fs::path b = save(dir_ / "b.voc", VocBuilder().sound(kTc10kHz, 0, ramp(32)));
  ASSERT_EQ(run({"--wav", (dir_ / "b.wav").string(), b.string()}).exit_status, 0);
  const std::string a_before = read_file(a);
  const std::string wav_before = read_file(dir_ / "b.wav");
  fs::create_symlink(a, dir_ / "link.wav");
  std::ofstream(dir_ / "old.wav") << "an old WAV";
  save(dir_ / "old.voc", VocBuilder().sound(kTc10kHz, 0, ramp(8)));
  struct Row {
    const char* option;
    const char* out;
    int status;
  };
  const Row rows[] = {
      {"--wav", "a.voc", 4}, {"--wav", "link.wav", 4}, {"--wav", "old.wav", 0},
      {"--voc", "b.wav", 4}, {"--voc", "old.voc", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.option) + " " + row.out);
    const Outcome outcome = run({row.option, (dir_ / row.out).string(), b.string()});
    EXPECT_EQ(outcome.exit_status, row.status) << outcome.err;
    if (row.status != 0) {
      const std::string hint =
          std::string("the output's name comes first: vplay ") + row.option + " OUT FILE";
      EXPECT_NE(outcome.err.find(hint), std::string::npos) << outcome.err;
    }
  }
  // The input's fault is the one reported, before the output is looked at.
  std::ofstream(dir_ / "bad.voc") << "not a voice file";
  EXPECT_EQ(run({"--wav", a.string(), (dir_ / "bad.voc").string()}).exit_status, 2);
  EXPECT_EQ(read_file(a), a_before);
  EXPECT_EQ(read_file(dir_ / "b.wav"), wav_before);
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.wav"));
  EXPECT_EQ(data_of(dir_ / "old.wav").size(), 32u);
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".vplay-")) << "left behind";
  }
}

}  // namespace
}  // namespace vplay::testing

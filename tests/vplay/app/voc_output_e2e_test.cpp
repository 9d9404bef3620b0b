// The real `vplay --voc`: WAV to voice file to WAV keeps every sample, the peers (sox, ffmpeg,
// libsndfile) read our files with our samples, a voice file keeps its structure, --classic,
// the input is checked before the output is touched, each kind of target is written as --wav
// writes it, and a signal leaves nothing behind.
#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ending_signals.h"
#include "process.h"
#include "test_files.h"
#include "voc/decode_helpers.h"
#include "voc/scan.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using samples::Bytes;
using samples::VocBuilder;

// Appends the low `bytes` bytes of `value`, lowest first, as RIFF fields are stored: 8000 (0x1F40)
// in two bytes becomes 40 1F. `bytes` must not exceed 4, since a shift by 32 or more is undefined
// for a 32-bit value.
void put(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out.push_back(static_cast<char>(value >> (8 * i)));
  }
}

// A PCM WAV of `data` (8-bit unsigned or 16-bit little-endian samples).
std::string wav_file(std::uint32_t rate, unsigned channels, unsigned bits,
                     const std::string& data) {
  // Bytes per frame, one sample for each channel: 2 channels of 16 bits give 4. The byte rate
  // below is this times the sample rate.
  const unsigned align = channels * bits / 8;
  std::string wav = "RIFF";
  // The RIFF size leaves out its own 8 bytes: 44 bytes of header less 8 is 36, plus the data. The
  // layout is fixed, with the format tag at byte 20 and the data size at byte 40, and two tests
  // below patch those places directly.
  put(wav, 36 + std::uint32_t(data.size()), 4);
  wav += "WAVEfmt ";
  put(wav, 16, 4);
  // Format tag 1 is PCM. The test of floating point samples overwrites it afterwards.
  put(wav, 1, 2);
  put(wav, channels, 2);
  put(wav, rate, 4);
  put(wav, rate * align, 4);
  put(wav, align, 2);
  put(wav, bits, 2);
  wav += "data";
  put(wav, std::uint32_t(data.size()), 4);
  return wav + data;
}

// Bytes over the whole range in no simple order.
std::string noise(std::size_t count) {
  // Each byte depends on its index alone, so a failure repeats exactly and a shorter call returns
  // the start of a longer one. Byte 0 is 0x00; byte 1 is bits 13 to 20 of 0x9E3779B1, which is
  // 0xBB.
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i) {
    bytes.push_back(static_cast<char>((i * 2654435761u) >> 13));
  }
  return bytes;
}

// The samples of a WAV's data chunk, wherever the chunks before it end.
std::string wav_data(const std::string& wav) {
  // The chunks start after the 12 bytes of "RIFF", size and "WAVE". The loop needs a whole 8-byte
  // chunk header to remain, so a truncated tail ends it instead of being read past.
  for (std::size_t at = 12; at + 8 <= wav.size();) {
    std::uint32_t size = 0;
    std::memcpy(&size, wav.data() + at + 4, 4);
    if (wav.compare(at, 4, "data") == 0) {
      // substr stops at the end of the string, so a data size larger than what follows yields the
      // bytes that are there.
      return wav.substr(at + 8, size);
    }
    // A chunk of odd size is followed by a pad byte that its size does not count: a chunk of 5
    // bytes moves the position by 8 + 5 + 1 = 14.
    at += 8 + size + size % 2;
  }
  // No data chunk gives an empty string, which the caller sees as a difference in size from our
  // samples.
  return "";
}

// Asks the shell whether it can find the tool, with the output discarded; exit status 0 means
// found. `tool` goes into the command line unquoted, so it has to be a plain word.
bool installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// What the listing walk sees of a file: one line per block that carries structure or sound,
// continuations counted into the sound before them.
class Structure final : public voc::BlockObserver {
 public:
  void on_header(const voc::BlockWalker::Header& header) override { version = header.version; }
  void on_block(const voc::Block& block, std::uint64_t frames, std::string_view text) override {
    using voc::BlockKind;
    // Called where a line is made, so silence and sound show the format of their own block and
    // other lines carry none.
    const auto format = [&] {
      return std::to_string(block.format.stream.rate_hz) + " Hz " +
             std::to_string(block.format.stream.channels) + " ch";
    };
    switch (block.kind) {
      case BlockKind::sound:
        // A continuation extends the last line only if that line is a sound. Sound of 3000 frames
        // and a continuation of 1000 become one line of 4000, but with a marker between them the
        // second part starts a line of its own. The test for empty guards back().
        if (block.continuation && !lines.empty() && lines.back().starts_with("sound")) {
          sound_frames += frames;
          lines.back() = "sound " + format() + " " + std::to_string(sound_frames);
          return;
        }
        // A new sound restarts the total, so later continuations add to this block and not to an
        // earlier one.
        sound_frames = frames;
        lines.push_back("sound " + format() + " " + std::to_string(frames));
        return;
      case BlockKind::silence:
        lines.push_back("silence " + format() + " " + std::to_string(frames));
        return;
      case BlockKind::marker:
        lines.push_back("marker " + std::to_string(block.value));
        return;
      case BlockKind::text:
        // The text is copied, because the view need not outlive this call.
        lines.push_back("text " + std::string(text));
        return;
      case BlockKind::repeat_start:
        lines.push_back("repeat " + std::to_string(block.value));
        return;
      case BlockKind::repeat_end:
        lines.push_back("repeat end");
        return;
      // Block kinds without a case leave no line, so a comparison of lines cannot notice them.
      default:
        return;
    }
  }
  // Faults are kept apart from the lines, so a test can ask for the right structure and for the
  // absence of faults separately.
  void on_fault(const voc::Fault& fault) override { faults.push_back(voc::describe(fault)); }

  std::uint16_t version = 0;
  std::vector<std::string> lines;
  std::vector<std::string> faults;
  // Running total behind the last sound line. It goes stale once another kind of line follows,
  // which does no harm because on_block adds to it only while a sound line is last.
  std::uint64_t sound_frames = 0;
};

// Walks a whole file held in memory and returns what was seen by value. The result owns its
// strings, so it stays valid after the bytes and the reader are gone.
Structure structure_of(const std::string& file) {
  const Bytes bytes(file.begin(), file.end());
  voc::MemoryReader reader(bytes);
  Structure structure;
  voc::list_blocks(reader, structure);
  return structure;
}

// The tests work in dir_: they save inputs there, run the real program on them and read its files
// back. The two save() overloads take raw bytes, for WAVs and malformed files, or a builder's
// voice file.
class VocOutput : public TempDirTest {
 protected:
  fs::path save(const std::string& name, const std::string& bytes) {
    const fs::path path = dir_ / name;
    // The stream is a temporary, destroyed at the end of this statement. The bytes are therefore
    // flushed and the file closed before the path is returned and a child process reads it.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  fs::path save(const std::string& name, const VocBuilder& voc) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(voc.save(path.string()));
    return path;
  }
  Outcome run(std::vector<std::string> args) {
    // The program path goes in front as argv[0], so callers list just the options and files.
    // wait() returns after the program has ended, so its output can be read at once.
    args.insert(args.begin(), VPLAY_PATH);
    return Process(dir_, args).wait();
  }
  // The decoder's 16-bit samples of a voice file.
  static std::string decoded(const std::string& voc) {
    // Decodes in this process, not through the program, so a test can look at the samples without
    // relying on --wav.
    const Decoded all = decode_all(Bytes(voc.begin(), voc.end()));
    std::string bytes;
    for (const testing::Run& run : all.runs) {
      // Runs are joined end to end in the machine's byte order. A change of rate or channels
      // between runs leaves no trace here; tests that care about it compare the structure too.
      bytes.append(reinterpret_cast<const char*>(run.samples.data()), 2 * run.samples.size());
    }
    return bytes;
  }
};

TEST_F(VocOutput, WavToVoiceFileToWavKeepsEverySample) {
  struct Row {
    unsigned bits;
    unsigned channels;
    std::uint32_t rate;
    std::uint8_t block_type;  // where the sound went: type 1, type 8 before 1, type 9
  };
  // 10000 Hz fits a type 1 block exactly, as 256 - 1000000 / 10000 = 156. 16000 Hz stereo fits
  // type 8 exactly, as 65536 - 256000000 / (16000 * 2) = 57536. 11025 Hz divides evenly in
  // neither, and 16-bit samples need type 9 whatever the rate.
  const std::vector<Row> rows = {
      {8, 1, 10000, 1}, {8, 2, 16000, 8}, {8, 1, 11025, 9}, {16, 1, 10000, 9}, {16, 2, 44100, 9},
  };
  for (const Row& row : rows) {
    const std::string name = std::to_string(row.bits) + "bit_" + std::to_string(row.channels) +
                             "ch_" + std::to_string(row.rate);
    SCOPED_TRACE(name);
    // The extra 2 * channels bytes keep the length off a round number while still giving whole
    // frames: 16-bit stereo gets 16004 bytes, 4001 frames of 4. The length is even in every row,
    // so the data chunk needs no pad byte.
    const std::string data = noise(4000 * row.channels * row.bits / 8 + 2 * row.channels);
    const fs::path wav = save(name + ".wav", wav_file(row.rate, row.channels, row.bits, data));
    const fs::path voc = dir_ / (name + ".voc");
    const fs::path back = dir_ / (name + "-back.wav");
    Outcome outcome = run({"--voc", voc.string(), wav.string()});
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    // Empty error output also shows that no rate was moved, since that would print a note.
    EXPECT_EQ(outcome.err, "");
    const std::string file = read_file(voc);
    ASSERT_GT(file.size(), 27u);
    // A voice file header takes 26 bytes, so byte 26 is the type of the first block. The size
    // check above keeps this index inside the file.
    EXPECT_EQ(std::uint8_t(file[26]), row.block_type);
    outcome = run({"--wav", back.string(), voc.string()});
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    // Whole files are compared, header included, so --wav must write the same plain 44-byte header
    // as wav_file() and not just the same samples.
    EXPECT_TRUE(read_file(back) == read_file(wav)) << "the WAVs differ";
  }
}

// Full scale is 32768, so 0.5 becomes 16384 and -0.25 becomes -8192. 1.0 would be 32768, one more
// than 16 bits hold, and clips to 32767 just as 1.5 does.
TEST_F(VocOutput, WideAndFloatSamplesBecome16BitRoundedAndClipped) {
  struct Row {
    std::string name;
    unsigned bits;
    std::uint8_t format;  // of the WAV: 1 PCM, 3 floating point
    std::string data;
    std::vector<std::int16_t> samples;
  };
  const std::vector<float> floats = {0.5f, 1.5f, -1.5f, -0.25f, 0.0f, 1.0f};
  const std::vector<Row> rows = {
      {"float",
       32,
       3,
       std::string(reinterpret_cast<const char*>(floats.data()), 4 * floats.size()),
       {16384, 32767, -32768, -8192, 0, 32767}},
      // Three quarters of a 16-bit step round up; 0x7FFFC0 rounds past the top and clips.
      {"24_bit", 24, 1, std::string("\xC0\x00\x00\x40\x12\x00\xC0\xFF\x7F", 9), {1, 18, 32767}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::string wav = wav_file(8000, 1, row.bits, row.data);
    // Replaces the low byte of the format tag that wav_file() set to 1. The high byte is already
    // 0, so 3 here makes the tag floating point.
    wav[20] = static_cast<char>(row.format);
    const fs::path in = save(row.name + ".wav", wav);
    const fs::path voc = dir_ / (row.name + ".voc");
    const Outcome outcome = run({"--voc", voc.string(), in.string()});
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    const std::string samples = decoded(read_file(voc));
    std::vector<std::int16_t> values(samples.size() / 2);
    // The bytes are copied into a vector of 16-bit values, which gives them proper alignment and
    // lets gtest print the numbers when they differ.
    std::memcpy(values.data(), samples.data(), samples.size());
    EXPECT_EQ(values, row.samples);
  }
}

// The peers are compared with our decoder's samples and not with the input, because A-law and
// mu-law lose precision: the check is that both sides decode the same file alike.
TEST_F(VocOutput, PeersReadOurFilesWithOurSamples) {
  const std::string mono16 = noise(6000);
  const std::string stereo16 = noise(8000);
  struct File {
    std::string name;
    std::string wav;
    std::vector<std::string> options;
  };
  const std::vector<File> files = {
      {"pcm8_type_1", wav_file(10000, 1, 8, noise(3000)), {}},
      {"pcm8_stereo_type_8", wav_file(16000, 2, 8, noise(3000)), {}},
      {"pcm8_type_9", wav_file(11025, 1, 8, noise(3000)), {}},
      {"pcm16_mono", wav_file(22050, 1, 16, mono16), {}},
      {"pcm16_stereo", wav_file(22050, 2, 16, stereo16), {}},
      {"alaw", wav_file(8000, 1, 16, mono16), {"--codec", "alaw"}},
      {"mulaw_stereo", wav_file(22050, 2, 16, stereo16), {"--codec", "mulaw"}},
  };
  struct Reader {
    std::string tool;
    std::string command;  // IN, OUT: a WAV or raw 16-bit samples
    bool raw;
  };
  // The raw readers are told their output format outright and give bare samples. The third writes
  // a WAV, whose samples wav_data() has to take out first.
  const std::vector<Reader> readers = {
      {"sox", "sox IN -t s16 -e signed OUT", true},
      {"ffmpeg", "ffmpeg -v error -y -i IN -f s16le -c:a pcm_s16le OUT", true},
      {"sndfile-convert", "sndfile-convert -pcm16 IN OUT", false},
  };
  int compared = 0;
  for (const File& file : files) {
    const fs::path wav = save(file.name + ".wav", file.wav);
    const fs::path voc = dir_ / (file.name + ".voc");
    std::vector<std::string> args = {"--voc", voc.string()};
    args.insert(args.end(), file.options.begin(), file.options.end());
    args.push_back(wav.string());
    const Outcome outcome = run(args);
    ASSERT_EQ(outcome.exit_status, 0) << file.name << ": " << outcome.err;
    const std::string ours = decoded(read_file(voc));
    // An empty decoding would equal an empty output from a peer and prove nothing.
    ASSERT_FALSE(ours.empty());
    for (const Reader& reader : readers) {
      if (!installed(reader.tool)) {
        continue;
      }
      SCOPED_TRACE(file.name + " read by " + reader.tool);
      // The tool's name is part of the file name, so one reader's output cannot be mistaken for
      // another's.
      const fs::path out = dir_ / (file.name + "." + reader.tool + (reader.raw ? ".raw" : ".wav"));
      std::string command = reader.command;
      command.replace(command.find("IN"), 2, "'" + voc.string() + "'");
      // OUT ends each command, so the redirection can be attached to its replacement. The single
      // quotes keep a path with spaces one word for the shell.
      command.replace(command.find("OUT"), 3, "'" + out.string() + "' >/dev/null 2>&1");
      ASSERT_EQ(std::system(command.c_str()), 0) << command;
      const std::string theirs = reader.raw ? read_file(out) : wav_data(read_file(out));
      EXPECT_EQ(theirs.size(), ours.size());
      // A plain truth check, so a failure prints one line and not thousands of binary bytes.
      EXPECT_TRUE(theirs == ours) << "the samples differ";
      ++compared;
    }
  }
  // The test counts as skipped when no peer compared anything, so a machine without the tools does
  // not report a pass. The conversions above have still been checked by then.
  if (compared == 0) {
    GTEST_SKIP() << "none of sox, ffmpeg and sndfile-convert is installed";
  }
}

TEST_F(VocOutput, VoiceFileKeepsItsStructureWhateverTheCodec) {
  const fs::path source = save("source.voc", VocBuilder()
                                                 .text("a line of text")
                                                 .marker(1)
                                                 .sound(156, 0, Bytes(3000, 0x90))
                                                 .continuation(Bytes(1000, 0x70))
                                                 .silence(499, 156)
                                                 .repeat_start(2)
                                                 .sound_new(22050, 16, 2, 4, Bytes(4000, 0x11))
                                                 .marker(2)
                                                 .repeat_end()
                                                 .extended(65536 - 8000, 0, 1)
                                                 .sound(0, 0, Bytes(2000, 0xA0))
                                                 .repeat_start(0xFFFF)
                                                 .sound(131, 0, Bytes(800, 0x60))
                                                 .repeat_end());
  // Rates follow from the stored constants: 156 gives 1000000 / (256 - 156) = 10000 Hz and 131
  // gives 8000 Hz. A silence stored as 499 lasts 500 frames. 4000 bytes of 16-bit stereo are 1000
  // frames. The extended block gives 256000000 / 8000 / 2 = 16000 Hz stereo and overrides the
  // constant 0 in the sound block after it.
  const std::vector<std::string> expected = {
      "text a line of text",
      "marker 1",
      "sound 10000 Hz 1 ch 4000",
      "silence 10000 Hz 1 ch 500",
      "repeat 2",
      "sound 22050 Hz 2 ch 1000",
      "marker 2",
      "repeat end",
      "sound 16000 Hz 2 ch 1000",
      "repeat 65535",
      "sound 8000 Hz 1 ch 800",
      "repeat end",
  };
  // Checks the source first, so a mistake in the builder or the walker fails here and is not
  // blamed on the conversion.
  ASSERT_EQ(structure_of(read_file(source)).lines, expected);
  const std::vector<std::vector<std::string>> codecs = {
      {}, {"--codec", "pcm16"}, {"--codec", "mulaw"}, {"--codec", "adpcm4"}, {"--codec", "adpcm16"},
  };
  for (const auto& codec : codecs) {
    SCOPED_TRACE(codec.empty() ? "each block's own codec" : codec[1]);
    const fs::path out = dir_ / "out.voc";
    std::vector<std::string> args = {"--voc", out.string()};
    args.insert(args.end(), codec.begin(), codec.end());
    args.push_back(source.string());
    const Outcome outcome = run(args);
    ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
    const std::string file = read_file(out);
    const Structure structure = structure_of(file);
    // The message is evaluated only on failure, when the list has an element, so front() is never
    // called on an empty list.
    EXPECT_TRUE(structure.faults.empty()) << structure.faults.front();
    // ADPCM fills its last byte with codes that hold the sound: up to 3 frames more.
    const bool adpcm = !codec.empty() && codec[1].starts_with("adpcm");
    // Fatal on purpose: the loop below indexes both lists with the same i.
    ASSERT_EQ(structure.lines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      if (!adpcm || !expected[i].starts_with("sound")) {
        EXPECT_EQ(structure.lines[i], expected[i]);
        continue;
      }
      // Splits before the frame count, the last word: "sound 10000 Hz 1 ch" must match exactly,
      // while " 4000" may come back as up to 4003. stoi skips the leading space.
      const std::size_t cut = expected[i].rfind(' ');
      EXPECT_EQ(structure.lines[i].substr(0, cut), expected[i].substr(0, cut));
      const int extra =
          std::stoi(structure.lines[i].substr(cut)) - std::stoi(expected[i].substr(cut));
      EXPECT_TRUE(extra >= 0 && extra <= 3) << structure.lines[i];
    }
    // Samples are compared only where each block keeps its codec. The other runs recode at least
    // one block, some of them with loss.
    if (codec.empty()) {
      EXPECT_TRUE(decoded(file) == decoded(read_file(source))) << "the samples differ";
      // The high byte is the major version and the low byte the minor one: 0x14 is 20.
      EXPECT_EQ(structure.version, 0x0114) << "the 16-bit block needs version 1.20";
    }
  }
}

TEST_F(VocOutput, ClassicMovesTheRateToTheGridAndRefusesWhatItCannotHold) {
  const fs::path wav = save("in.wav", wav_file(22050, 1, 16, noise(8820)));
  const fs::path voc = dir_ / "out.voc";
  Outcome outcome = run({"--voc", voc.string(), "--classic", "--codec", "adpcm2", wav.string()});
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  // A version 1.10 block stores 256 - 1000000 / rate as a whole number. 1000000 / 22050 is about
  // 45.35, so the nearest divisor is 45, and 1000000 / 45 gives 22222 Hz.
  EXPECT_EQ(outcome.err, "vplay: " + wav.string() +
                             ": note: 22050 Hz written as 22222 Hz, the nearest rate version 1.10 "
                             "holds (--classic)\n");
  const Structure structure = structure_of(read_file(voc));
  EXPECT_EQ(structure.version, 0x010A);
  ASSERT_EQ(structure.lines.size(), 1u);
  // The frame count is left out of the comparison, because 2-bit ADPCM packs several codes into a
  // byte.
  EXPECT_TRUE(structure.lines[0].starts_with("sound 22222 Hz 1 ch")) << structure.lines[0];
  EXPECT_EQ(std::uint8_t(read_file(voc)[26]), 1);
  outcome = run({"--info", voc.string()});
  EXPECT_NE(outcome.out.find("voice file version 1.10"), std::string::npos) << outcome.out;
  EXPECT_NE(outcome.out.find("22222 Hz, mono, 2-bit ADPCM"), std::string::npos) << outcome.out;

  // The same move of the rate happens here, so the empty error output shows that -q suppresses the
  // note.
  outcome = run({"--voc", voc.string(), "--classic", "-q", "--codec", "pcm8", wav.string()});
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.err, "") << "quiet";

  // Removes the file of the earlier runs; otherwise the last check could not tell a refused run
  // that wrote nothing from one that left the old file.
  fs::remove(voc);
  // Without --codec the 16-bit input asks for 16-bit PCM, which these blocks have no code for. The
  // run is refused with status 4, not the 2 that faulty input gives.
  outcome = run({"--voc", voc.string(), "--classic", wav.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err, "vplay: " + wav.string() +
                             ": version 1.10 blocks cannot hold 16-bit PCM: choose --codec pcm8, "
                             "adpcm4, adpcm3 or adpcm2\n");
  EXPECT_FALSE(fs::exists(voc));
}

TEST_F(VocOutput, TheInputIsCheckedBeforeTheOutputIsTouched) {
  const fs::path text = save("notes.txt", std::string("not a sound at all\n"));
  // 23 bytes, the literal's own terminator among them, while a whole header takes 26. The
  // signature is intact, so the file is recognised as a voice file and then found too short.
  const fs::path bad_voc = save("bad.voc", std::string("Creative Voice File\x1A\x05\x00", 23));
  const fs::path old = save("old.out", std::string("old data"));
  struct Row {
    std::string name;
    std::vector<std::string> args;
    std::string message;
  };
  // The parent folder does not exist, so opening this output must fail. A message about the input
  // therefore shows that the input was looked at first.
  const std::string missing_folder = (dir_ / "missing" / "out").string();
  const auto entries = [&] {
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      names.push_back(entry.path().filename());
    }
    // A directory is listed in no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
  };
  // The captured output of the first run included.
  const std::vector<fs::path> listed = (run({"--version"}), entries());
  // Each bad input is paired with an output that would be harmed or would fail by itself: a
  // missing folder, or a file whose contents must survive.
  const std::vector<Row> rows = {
      {"wav_of_a_text_into_a_missing_folder",
       {"--wav", missing_folder, text.string()},
       text.string() + ": not a voice file"},
      {"wav_of_a_bad_header_over_a_file",
       {"--wav", old.string(), bad_voc.string()},
       bad_voc.string() + ": truncated header"},
      {"voc_of_a_text_into_a_missing_folder",
       {"--voc", missing_folder, text.string()},
       text.string() + ": not a voice file, nor a sound file libsndfile reads"},
      {"voc_of_a_bad_header_over_a_file",
       {"--voc", old.string(), bad_voc.string()},
       bad_voc.string() + ": truncated header"},
      {"voc_of_a_missing_input",
       {"--voc", old.string(), (dir_ / "gone.wav").string()},
       (dir_ / "gone.wav").string() + ": No such file or directory"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const Outcome outcome = run(row.args);
    EXPECT_EQ(outcome.exit_status, 2);
    EXPECT_TRUE(outcome.err.starts_with("vplay: " + row.message)) << outcome.err;
    EXPECT_EQ(read_file(old), "old data");
    // Compares the names in the whole folder, so a stray temporary file fails the test whatever it
    // is called.
    EXPECT_EQ(entries(), listed) << "nothing left";
  }
  // The input named as the output is refused, and stays as it was.
  const fs::path voc = save("self.voc", VocBuilder().sound(156, 0, Bytes(100, 0x90)));
  // Read before the run, because opening the file for output would empty it before its sound had
  // been read.
  const std::string before = read_file(voc);
  const Outcome outcome = run({"--voc", voc.string(), "--codec", "pcm16", voc.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err, "vplay: " + voc.string() + ": is the input file\n");
  EXPECT_EQ(read_file(voc), before);
}

TEST_F(VocOutput, TargetsGetTheVoiceFileAndKeepWhatTheyAre) {
  const fs::path in = save("in.wav", wav_file(22050, 1, 16, noise(4000)));
  const fs::path made = dir_ / "made.voc";
  ASSERT_EQ(run({"--voc", made.string(), in.string()}).exit_status, 0);
  // The result of writing to a new name; every target below must end up with these same bytes.
  const std::string reference = read_file(made);
  const auto mode_of = [](const fs::path& path) {
    struct stat info {};
    // lstat reports on a link itself and not on what it points to. The mask drops the file type
    // and keeps the permission bits.
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
  };
  struct Row {
    std::string name;
    std::function<fs::path()> make;  // prepares the target; returns OUT
    std::function<void()> check;
  };
  // What each target held: an old voice file, the only kind of file --voc replaces.
  const VocBuilder old = VocBuilder().marker(1);
  // make and check refer to the test's own variables, so the rows must be used while those live.
  // `old`, a single marker, differs from the reference, so an unwritten target cannot pass.
  const std::vector<Row> rows = {
      {"existing_0600_file",
       [&] {
         save("old.voc", old);
         chmod((dir_ / "old.voc").c_str(), 0600);
         return dir_ / "old.voc";
       },
       [&] {
         EXPECT_TRUE(read_file(dir_ / "old.voc") == reference);
         EXPECT_EQ(mode_of(dir_ / "old.voc"), 0600u);
       }},
      {"symbolic_link",
       [&] {
         save("target.voc", old);
         // The link holds a relative name, which is resolved in the link's own folder, dir_.
         fs::create_symlink("target.voc", dir_ / "link.voc");
         return dir_ / "link.voc";
       },
       [&] {
         EXPECT_TRUE(fs::is_symlink(dir_ / "link.voc"));
         EXPECT_TRUE(read_file(dir_ / "target.voc") == reference);
       }},
      {"hard_link",
       [&] {
         save("first.voc", old);
         fs::create_hard_link(dir_ / "first.voc", dir_ / "second.voc");
         return dir_ / "first.voc";
       },
       [&] {
         // The program was given first.voc. The new bytes show up under the second name only if
         // the shared file itself was rewritten, not if a new file was renamed over the first
         // name.
         EXPECT_TRUE(read_file(dir_ / "second.voc") == reference);
         EXPECT_TRUE(fs::equivalent(dir_ / "first.voc", dir_ / "second.voc"));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // make() runs while the arguments are built, so the target is in place before the program
    // starts.
    const Outcome outcome = run({"--voc", row.make().string(), in.string()});
    EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
    row.check();
    for (const auto& entry : fs::directory_iterator(dir_)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".vplay-")) << entry.path();
    }
  }
}

TEST_F(VocOutput, StandardInputAndOutputWorkAndAStreamKeepsWhatCameBeforeAFault) {
  // Larger than what libsndfile reads of its header, which it seeks past and back.
  const std::string wav = wav_file(22050, 2, 16, noise(3000000));
  const fs::path in = save("in.wav", wav);
  const fs::path file_out = dir_ / "file.voc";
  ASSERT_EQ(run({"--voc", file_out.string(), in.string()}).exit_status, 0);
  ProcessSetup setup;
  setup.standard_input = in.string();
  const Outcome outcome = Process(dir_, {VPLAY_PATH, "--voc", "-", "-"}, setup).wait();
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_TRUE(outcome.out == read_file(file_out)) << "a pipe and a file give the same voice file";

  // A fault in a later block: a file is not written, a stream gets a whole voice file of the
  // sound before it.
  const fs::path faulty =
      save("faulty.voc", VocBuilder()
                             .sound(156, 0, Bytes(500, 0x90))
                             .block(voc::BlockType::sound, Bytes{156, 9, 1, 2}));
  // The first block is good and the fault lies in the second, so passing the header check is not
  // enough for a file to be kept.
  Outcome failed = run({"--voc", (dir_ / "no.voc").string(), faulty.string()});
  EXPECT_EQ(failed.exit_status, 2);
  EXPECT_FALSE(fs::exists(dir_ / "no.voc"));
  failed = run({"--voc", "-", faulty.string()});
  EXPECT_EQ(failed.exit_status, 2);
  // The faulty block starts after the 26-byte header and a sound block of 4 + 2 + 500 bytes: 26 +
  // 506 = 532.
  EXPECT_EQ(failed.err,
            "vplay: " + faulty.string() + ": unknown codec 9 in the block at byte 532\n");
  const Structure structure = structure_of(failed.out);
  EXPECT_EQ(structure.lines, (std::vector<std::string>{"sound 10000 Hz 1 ch 500"}));
  // No faults means that the stream was finished properly and not just cut off where the reading
  // stopped.
  EXPECT_TRUE(structure.faults.empty());
}

TEST_F(VocOutput, EveryEndingSignalLeavesNoFileBehind) {
  signal(SIGPIPE, SIG_IGN);  // writing to the FIFO after the program ended must not end the test
  Bytes payload(100000, 0x80);
  payload[0] = 156;  // 10 kHz
  payload[1] = 0;    // 8-bit PCM
  const Bytes voice = VocBuilder().block(voc::BlockType::sound, payload, 200000).bytes();
  std::string wav = wav_file(22050, 2, 16, noise(100000));
  // Byte 40 holds the data size. The new value is 0x00100000, or 1048576 bytes, while 100000
  // follow, so the reader keeps waiting for more. The explicit length keeps the zero bytes in the
  // string.
  wav.replace(40, 4, std::string("\x00\x00\x10\x00", 4));  // more data than comes
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"voice_file", std::string(voice.begin(), voice.end())}, {"wav", wav}};
  // Looks for the prefix of the program's temporary files, since the rest of such a name is not
  // known here.
  const auto temporary_exists = [&] {
    for (const auto& entry : fs::directory_iterator(dir_)) {
      if (entry.path().filename().string().starts_with(".vplay-")) {
        return true;
      }
    }
    return false;
  };
  for (const auto& [name, start] : inputs) {
    for (const int number : ending_signals()) {
      SCOPED_TRACE(name + ", " + strsignal(number));
      // The input comes from a FIFO that is kept open, so the conversion waits half-way.
      const fs::path fifo = dir_ / "in.fifo";
      ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
      Process converter(dir_, {VPLAY_PATH, "--voc", (dir_ / "out.voc").string(), fifo.string()});
      // Opening a FIFO for writing blocks until someone opens it for reading, so the converter has
      // to be started first.
      std::ofstream writer(fifo, std::ios::binary);
      // The input is larger than a 64 KiB pipe, so the flush can finish only after the converter
      // has read part of it. The writer then stays open, and the converter waits for more instead
      // of seeing the end of the file.
      writer << start << std::flush;
      // All but the pipe's last 64 KiB were read: the voice file's output is open, the sound
      // file is being copied.
      EXPECT_TRUE(wait_for([&] {
        return converter.waiting_in().find("poll") != std::string::npos;
      })) << converter.waiting_in();
      converter.signal(number);
      const Outcome outcome = converter.wait(std::chrono::seconds(5));
      // The program must end by the signal itself, so its parent sees what stopped it; cleaning up
      // and then exiting with a status would fail here.
      EXPECT_EQ(outcome.signal, number) << outcome.err;
      EXPECT_FALSE(temporary_exists());
      EXPECT_FALSE(fs::exists(dir_ / "out.voc"));
      writer.close();
      // The next round calls mkfifo with the same name, which fails if the old one is still there.
      fs::remove(fifo);
    }
  }
}

}  // namespace
}  // namespace vplay::testing

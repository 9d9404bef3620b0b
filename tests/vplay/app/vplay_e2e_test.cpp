// The real vplay program: WAV output against ffmpeg's decoding, exit statuses and messages,
// playback through SDL's disk audio driver, several files joined on one device, and the
// listing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "process.h"
#include "test_files.h"
#include "voc_builder.h"

namespace vplay::testing {
namespace {

namespace fs = std::filesystem;
using samples::Bytes;
using samples::VocBuilder;
using voc::Codec;

// The shell exits with a non-zero status when it cannot find the command, so a missing ffmpeg and
// one that fails to start both give false. The caller then skips its comparison instead of
// failing.
bool ffmpeg_installed() {
  return std::system("ffmpeg -version >/dev/null 2>&1") == 0;
}

// Samples over the whole range, none of them 0, so they stand out from silence.
std::vector<std::int16_t> tone(std::size_t count, unsigned channels) {
  std::vector<std::int16_t> samples;
  for (std::size_t i = 0; i < count * channels; ++i) {
    // Bits 16 to 31 of the product become the sample, and setting the lowest bit keeps it from
    // being 0: i = 0 gives 1, and i = 1 gives 40503, which is -25033 as a signed value. The values
    // depend on i alone, so a shorter tone equals the beginning of a longer one.
    samples.push_back(static_cast<std::int16_t>(((i * 2654435761u) >> 16) | 1));
  }
  return samples;
}

// Takes the bytes as 16-bit samples in the host's byte order. Halving the size drops an odd last
// byte, and copying avoids any alignment demand on the string's buffer.
std::vector<std::int16_t> samples_of(const std::string& bytes) {
  std::vector<std::int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// 7 shares no factor with 256, so 256 successive multiples, cut to 8 bits, hit each byte value
// once, and the 512 entries hold each value twice. For example, i = 37 gives 259, stored as 3.
Bytes every_byte() {
  Bytes all(512);
  for (std::size_t i = 0; i < all.size(); ++i) {
    all[i] = static_cast<std::uint8_t>(i * 7);
  }
  return all;
}

// The tests run the built program as a child process, mostly on files made in the test's own
// folder, and judge it from outside: by exit status, output, messages and the files it leaves.
class VplayProgram : public TempDirTest {
 protected:
  // A failed save is recorded without stopping the test, so the path comes back either way.
  fs::path save(const std::string& name, const VocBuilder& voc) {
    const fs::path path = dir_ / name;
    EXPECT_TRUE(voc.save(path.string()));
    return path;
  }
  // The program's path goes in front as the first argument, and wait() returns the exit status and
  // the captured output. Only the environment can be set here; tests that need standard input or a
  // file size limit build a Process themselves.
  Outcome run(std::vector<std::string> args, std::map<std::string, std::string> env = {}) {
    args.insert(args.begin(), VPLAY_PATH);
    return Process(dir_, args, {env}).wait();
  }
  // SDL's disk driver writes the raw samples a sound card would have been given to a file. Runs
  // whose results are compared need different names, or the second would overwrite the first.
  std::map<std::string, std::string> disk_driver(const std::string& name = "disk.raw") {
    return {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", (dir_ / name).string()}};
  }
};

// One input and the form ffmpeg is asked to decode it to. The defaults describe 16-bit output, so
// an 8-bit case must set both the format and the bits.
struct FfmpegCase {
  const char* name;
  VocBuilder voc;
  // The WAV's sample form: 8-bit PCM of one format stays 8-bit, everything else is 16-bit.
  const char* ffmpeg_format = "s16le";
  unsigned bits = 16;
};

TEST_F(VplayProgram, WavOutputMatchesFfmpegSampleForSample) {
  if (!ffmpeg_installed()) {
    GTEST_SKIP() << "ffmpeg is not installed";
  }
  const auto stereo16 = samples::encode(Codec::pcm_s16, tone(3000, 2));
  // A rate byte of 166 stands for 1000000 / (256 - 166) = 11111 Hz. In the extended case the rate
  // is 256000000 / (2 * 5804), about 22054 Hz for two channels, and it replaces the rate byte of 0
  // in the sound block after it.
  const std::vector<FfmpegCase> cases = {
      {"pcm8", VocBuilder().sound(166, 0, every_byte()).continuation(every_byte()), "u8", 8},
      {"pcm16",
       VocBuilder().sound_new(22050, 16, 1, 4, samples::encode(Codec::pcm_s16, tone(4000, 1)))},
      {"alaw", VocBuilder().sound_new(8000, 8, 1, 6, every_byte())},
      {"mulaw", VocBuilder().sound_new(8000, 8, 1, 7, every_byte())},
      {"stereo_new_format", VocBuilder().sound_new(44100, 16, 2, 4, stereo16)},
      {"stereo_extended", VocBuilder().extended(65536 - 5804, 0, 1).sound(0, 0, every_byte()), "u8",
       8},
  };
  for (const FfmpegCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path voc = save(std::string(c.name) + ".voc", c.voc);
    const fs::path wav = dir_ / (std::string(c.name) + ".wav");
    const fs::path raw = dir_ / (std::string(c.name) + ".raw");
    // This stops the test on failure, since the comparison below would otherwise read a file that
    // may not exist.
    ASSERT_EQ(run({"--wav", wav.string(), voc.string()}).exit_status, 0);
    // The quotes keep each path one word for the shell. The -f names select headerless samples, so
    // ffmpeg's output can be compared directly with what follows the WAV header.
    const std::string ffmpeg = "ffmpeg -v error -i '" + voc.string() + "' -f " + c.ffmpeg_format +
                               " - > '" + raw.string() + "'";
    ASSERT_EQ(std::system(ffmpeg.c_str()), 0);
    const std::string ours = read_file(wav);
    const std::string theirs = read_file(raw);
    // 44 bytes are the RIFF, fmt and data headers of a plain PCM WAV: 12 + 24 + 8. This has to
    // stop the test, because the index and substr() calls below rely on that many bytes.
    ASSERT_GT(ours.size(), 44u);
    EXPECT_EQ(ours.substr(0, 4), "RIFF");
    // Offset 34 holds the low byte of the little-endian bits-per-sample field, which is enough for
    // both 8 and 16.
    EXPECT_EQ(static_cast<unsigned>(ours[34]), c.bits);
    EXPECT_EQ(ours.size() - 44, theirs.size());
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing kilobytes of binary data.
    EXPECT_TRUE(ours.substr(44) == theirs) << "the samples differ";
  }
}

// One failure on each side: an input without sound ends with status 2, an output that cannot be
// created with status 4.
TEST_F(VplayProgram, WavFailuresLeaveNoFile) {
  const fs::path silent = save("text.voc", VocBuilder().text("no sound here"));
  const fs::path good = save("good.voc", VocBuilder().sound(166, 0, every_byte()));
  const fs::path wav = dir_ / "out.wav";

  Outcome outcome = run({"--wav", wav.string(), silent.string()});
  EXPECT_EQ(outcome.exit_status, 2);
  EXPECT_EQ(outcome.err, "vplay: " + silent.string() + ": no sound data\n");
  outcome = run({"--wav", (dir_ / "missing" / "out.wav").string(), good.string()});
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_NE(outcome.err.find("No such file or directory"), std::string::npos) << outcome.err;
  // Searching within the extension also catches a leftover whose name continues after ".wav", as
  // with an added suffix.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().extension().string().find(".wav"), std::string::npos) << entry.path();
  }
}

// The statuses told apart here are 0 for help, 1 for wrong usage, 2 for an input that cannot be
// read as a voice file and 3 for a missing audio device.
TEST_F(VplayProgram, ExitStatusesAndMessages) {
  const fs::path not_voice = dir_ / "plain.voc";
  // The unnamed stream is closed at the end of this statement, so the text is in the file before
  // vplay runs.
  std::ofstream(not_voice) << "this is not a voice file at all";
  const fs::path voc = save("tone.voc", VocBuilder().sound(166, 0, every_byte()));

  EXPECT_EQ(run({}).exit_status, 1);
  const Outcome unknown = run({"-x", voc.string()});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_EQ(unknown.err.substr(0, unknown.err.find('\n')), "vplay: unknown option -x");
  EXPECT_NE(unknown.err.find("usage: vplay"), std::string::npos);
  // Help goes to standard output with status 0, and a quiet switch beside it must not suppress it.
  for (const auto& args : {std::vector<std::string>{"--help"}, {"--help", "/Q"}}) {
    const Outcome help = run(args);
    EXPECT_EQ(help.exit_status, 0) << help.err;
    EXPECT_NE(help.out.find("usage: vplay [-q] FILE... [/Q]"), std::string::npos);
  }
  // The switch is accepted in lower case too, and being quiet does not silence errors.
  const Outcome bad = run({not_voice.string(), "/q"});
  EXPECT_EQ(bad.exit_status, 2);
  EXPECT_EQ(bad.err, "vplay: " + not_voice.string() + ": not a voice file\n");
  EXPECT_EQ(run({(dir_ / "none.voc").string()}).exit_status, 2);
  // Without a device: our one line and nothing from the audio libraries, whichever driver
  // SDL tries (the default ones find no sound card on a test machine).
  for (const char* driver : {"no-such-driver", "alsa"}) {
    const Outcome no_device = run({voc.string(), "/Q"}, {{"SDL_AUDIODRIVER", driver}});
    EXPECT_EQ(no_device.exit_status, 3);
    // rfind() from position 0 can match only at the start, so this is a prefix test. The reason
    // that follows may differ with the driver and is not compared.
    EXPECT_EQ(no_device.err.rfind("vplay: " + voc.string() + ": no audio device: ", 0), 0u)
        << no_device.err;
    // Exactly one newline is allowed: a line that ALSA or SDL printed by itself would raise the
    // count.
    EXPECT_EQ(std::count(no_device.err.begin(), no_device.err.end(), '\n'), 1) << no_device.err;
  }
}

TEST_F(VplayProgram, SeveralFilesPlayInTurnAndTheFirstFailureDecides) {
  const fs::path a =
      save("a.voc",
           VocBuilder().sound_new(8000, 16, 1, 4, samples::encode(Codec::pcm_s16, tone(800, 1))));
  const fs::path b =
      save("b.voc",
           VocBuilder().sound_new(8000, 16, 1, 4, samples::encode(Codec::pcm_s16, tone(400, 1))));
  const fs::path bad = dir_ / "bad.voc";
  std::ofstream(bad) << "not a voice file";
  Outcome outcome = run({a.string(), bad.string(), (dir_ / "none.voc").string(), b.string(), "/Q"},
                        disk_driver());
  EXPECT_EQ(outcome.exit_status, 2);
  // Each failed file gets its own line, in command-line order, and neither failure stops the run:
  // b, which comes after both, is still found in the disk file below.
  EXPECT_EQ(outcome.err, "vplay: " + bad.string() + ": not a voice file\nvplay: " +
                             (dir_ / "none.voc").string() + ": No such file or directory\n");
  // One device for all: the disk driver's file holds a, then b, with no gap between them.
  std::vector<std::int16_t> written = samples_of(read_file(dir_ / "disk.raw"));
  // The device may write zeros before the first frames arrive. A tone holds no 0, so the first
  // other value is where a begins.
  const auto first = std::find_if(written.begin(), written.end(), [](auto s) { return s != 0; });
  ASSERT_NE(first, written.end());
  std::vector<std::int16_t> joined = tone(800, 1);
  const std::vector<std::int16_t> second = tone(400, 1);
  joined.insert(joined.end(), second.begin(), second.end());
  // std::equal() below gets no end for its second range, so it would read past the written data if
  // this did not hold.
  ASSERT_GE(written.end() - first, std::ptrdiff_t(joined.size()));
  EXPECT_TRUE(std::equal(joined.begin(), joined.end(), first)) << "not a, then b at once";
  // After the 1200 joined samples (800 + 400) nothing but silence may follow.
  EXPECT_TRUE(std::all_of(first + std::ptrdiff_t(joined.size()), written.end(),
                          [](auto s) { return s == 0; }));
  // A last file that cannot be played still lets the one before it play out.
  ASSERT_EQ(run({a.string(), bad.string()}, disk_driver("played_out.raw")).exit_status, 2);
  written = samples_of(read_file(dir_ / "played_out.raw"));
  // No tone sample is 0, so a count of 800 means that a was played to its end and nothing else was
  // heard.
  EXPECT_EQ(std::count_if(written.begin(), written.end(), [](auto s) { return s != 0; }), 800);
  // Standard input as "-", streamed.
  ProcessSetup from_file;
  // The default name is free to be written again, as its earlier content has been checked by now.
  from_file.env = disk_driver();
  from_file.standard_input = a.string();
  outcome = Process(dir_, {VPLAY_PATH, "-"}, from_file).wait();
  EXPECT_EQ(outcome.exit_status, 0);
  EXPECT_EQ(outcome.out, "-: 8000 Hz, mono, duration unknown\n");
}

TEST_F(VplayProgram, AChangeOfFormatBetweenFilesPlaysAsWithinOneFile) {
  // A tone at 8 kHz, then a steady level at 16 kHz stereo: as two files and as one.
  const Bytes tone_data = samples::encode(Codec::pcm_s16, tone(800, 1));
  // 3200 interleaved values are 1600 stereo frames, or 0.1 s at 16 kHz. With every value at 1000,
  // mixing and resampling leave the level as it is, and since it is not 0, trimming the silence
  // cannot eat into it.
  const Bytes level_data =
      samples::encode(Codec::pcm_s16, std::vector<std::int16_t>(2 * 1600, 1000));
  const fs::path a = save("a.voc", VocBuilder().sound_new(8000, 16, 1, 4, tone_data));
  const fs::path b = save("b.voc", VocBuilder().sound_new(16000, 16, 2, 4, level_data));
  const fs::path both = save(
      "both.voc",
      VocBuilder().sound_new(8000, 16, 1, 4, tone_data).sound_new(16000, 16, 2, 4, level_data));
  ASSERT_EQ(run({a.string(), b.string()}, disk_driver("two.raw")).exit_status, 0);
  ASSERT_EQ(run({both.string()}, disk_driver("one.raw")).exit_status, 0);
  // What the device got, without the silence around it.
  const auto sound = [&](const char* name) {
    std::vector<std::int16_t> written = samples_of(read_file(dir_ / name));
    const auto first = std::find_if(written.begin(), written.end(), [](auto s) { return s != 0; });
    // Searching backwards finds the last sample that is not 0; base() of that reverse iterator
    // points one past it, which is the end the copied range needs.
    const auto last = std::find_if(written.rbegin(), written.rend(), [](auto s) { return s != 0; });
    // For pure silence both searches fail, and first and last.base() would be end() and begin(), a
    // reversed range, so that case returns an empty vector.
    return first == written.end() ? std::vector<std::int16_t>{}
                                  : std::vector<std::int16_t>(first, last.base());
  };
  const std::vector<std::int16_t> two = sound("two.raw");
  EXPECT_EQ(two.size(), 800u + 800u);  // at the first file's 8 kHz, mono
  EXPECT_TRUE(two == sound("one.raw"));
}

TEST_F(VplayProgram, InfoListsEveryBlockWithoutADevice) {
  const Outcome text =
      run({"--info", SAMPLES_DIR "/TEXT.VOC"}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  EXPECT_EQ(text.exit_status, 0) << text.err;
  // Each block starts 4 header bytes plus its length after the one before: 26 + 4 + 64 = 94, then
  // 94 + 4 + 2 = 100. The sound block's length includes 2 bytes for rate and codec, leaving 16666
  // frames, which at 11111 Hz last 1.500 s.
  EXPECT_EQ(text.out, SAMPLES_DIR
            "/TEXT.VOC:\n"
            "voice file version 1.10, first block at byte 26\n"
            "      byte  type               length\n"
            "        26  5 text                 64  \"A sample of our own: a text "
            "block, then a marker, then a chord.\"\n"
            "        94  4 marker                2  marker 1\n"
            "       100  1 sound             16668  11111 Hz, mono, 8-bit PCM, 1.500 s\n"
            "total 0:01.5\n"
            "as WAV: 8-bit PCM, 11111 Hz, mono\n");
  // Three files are listed in one run. The lines below are looked for anywhere in the joined
  // output, so neither their order nor the file they belong to is tested.
  const Outcome all = run(
      {"-i", SAMPLES_DIR "/REPEAT.VOC", SAMPLES_DIR "/STEREO.VOC", SAMPLES_DIR "/ARPEG16A.VOC"});
  EXPECT_EQ(all.exit_status, 0);
  for (const char* line :
       {"  6 repeat start          2  repeat 3 more times\n",
        "  3 silence               3  silence, 11111 Hz, mono, 0.150 s\n",
        "  7 repeat end            0  \n", "total 0:01.2\n",
        "  8 extended              4  11035 Hz, stereo, 8-bit PCM for the next sound block\n",
        "version 1.20", "22050 Hz, mono, 16-bit ADPCM", "as WAV: 16-bit PCM, 22050 Hz, mono\n"}) {
    EXPECT_NE(all.out.find(line), std::string::npos) << line << "\n" << all.out;
  }
  // The header has version 1.05 and a check word of 0, which does not match that version. The
  // block of type 42 fills 4 + 3 bytes from byte 26, so the one with codec 9 begins at byte 33,
  // the offset the error must name.
  const fs::path odd = save("odd.voc", VocBuilder(samples::HeaderFields{0x0105, 26, 0})
                                           .block(42, Bytes(3, 0))
                                           .sound_new(8000, 7, 1, 9, Bytes(2, 0)));
  const Outcome faults = run({"-i", odd.string()});
  // A codec that cannot be decoded makes the status 2, yet the warnings and the blocks before it
  // are still listed on standard output.
  EXPECT_EQ(faults.exit_status, 2);
  EXPECT_NE(faults.out.find("warning: wrong check word\nwarning: unknown version 1.05\n"),
            std::string::npos)
      << faults.out;
  EXPECT_NE(faults.out.find("        26  42 unknown              3  skipped\n"), std::string::npos)
      << faults.out;
  EXPECT_EQ(faults.err, "vplay: " + odd.string() + ": unknown codec 9 in the block at byte 33\n");
}

TEST_F(VplayProgram, InfoKeepsEachBlockOnOneLineAndRoundsTheTotal) {
  // 19444 frames at 11111 Hz: 1.74998 s, listed as 1.750 s.
  const fs::path voc = save(
      "text\n\x9b"
      "2J.voc",
      VocBuilder().text("two\nlines\t\x1b[2J \\ \"quoted\"").sound(166, 0, Bytes(19444, 0x80)));
  const Outcome outcome = run({"--info", voc.string()});
  EXPECT_EQ(outcome.exit_status, 0) << outcome.err;
  // The newline and the byte 0x9b in the file's name must appear escaped, so that a name can
  // neither break the line nor send control codes to a terminal.
  EXPECT_EQ(outcome.out.rfind((dir_ / "text\\n\\x9b2J.voc:\n").string(), 0), 0u) << outcome.out;
  // The text's length of 26 is its 25 characters and a closing zero byte. The total of 1.8 agrees
  // with rounding the listed 1.750; rounding 1.74998 directly would give 1.7.
  for (const char* line :
       {"  5 text                 26  \"two\\nlines\\t\\x1b[2J \\\\ \\\"quoted\\\"\"\n",
        "  11111 Hz, mono, 8-bit PCM, 1.750 s\n", "total 0:01.8\n"}) {
    EXPECT_NE(outcome.out.find(line), std::string::npos) << line << "\n" << outcome.out;
  }
}

TEST_F(VplayProgram, AudioTooLongForWavIsRefusedBeforeAnythingIsWritten) {
  // 65535 times 128 Ki frames of 8-bit PCM: 8 GiB of audio in its 8-bit WAV.
  const fs::path voc =
      save("long.voc",
           VocBuilder().repeat_start(65534).sound(156, 0, Bytes(128 * 1024, 0x90)).repeat_end());
  const fs::path wav = dir_ / "out.wav";
  ProcessSetup setup;
  setup.file_size_limit = 1 << 20;  // writing first would end by SIGXFSZ
  const Outcome outcome =
      Process(dir_, {VPLAY_PATH, "--wav", wav.string(), voc.string()}, setup).wait();
  // 65535 * 131072 is 8589803520 bytes, slightly under 8 GiB, which the message shows as 8.00
  // after rounding.
  EXPECT_EQ(outcome.exit_status, 4);
  EXPECT_EQ(outcome.err.rfind("vplay: " + wav.string() + ": too long for a WAV file: ", 0), 0u)
      << outcome.err;
  // Counted as the 8-bit WAV it would be.
  EXPECT_NE(outcome.err.find(": 8.00 GiB of audio, 4 GiB at most\n"), std::string::npos)
      << outcome.err;
  // Not even an empty file may be left.
  EXPECT_FALSE(fs::exists(wav));
}

TEST_F(VplayProgram, DiskDriverGetsTheDecodedSamplesThenSilence) {
  const std::uint32_t rate_hz = 22050;
  // 22050 / 4 is cut to 5512 frames, about a quarter of a second. The block is used twice with a
  // marker between, which must add no sound.
  const Bytes data = samples::encode(Codec::pcm_s16, tone(rate_hz / 4, 1));
  const fs::path voc = save(
      "disk.voc",
      VocBuilder().sound_new(rate_hz, 16, 1, 4, data).marker(5).sound_new(rate_hz, 16, 1, 4, data));
  const fs::path disk = dir_ / "disk.raw";
  const Outcome outcome = run({voc.string(), "-Q"}, disk_driver());
  ASSERT_EQ(outcome.exit_status, 0) << outcome.err;
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.err, "");

  // What SDL wrote is the decoded samples, with silence only before them (the device runs
  // before the first frames come, and a starved queue would add some) and at least 40 ms of
  // it after them.
  const std::vector<std::int16_t> written = samples_of(read_file(disk));
  std::vector<std::int16_t> sound;
  // Zeros can be dropped without losing sound because the tone has none. This also lets silence in
  // the middle pass, which a slow machine could cause.
  std::copy_if(written.begin(), written.end(), std::back_inserter(sound),
               [](std::int16_t sample) { return sample != 0; });
  // The encoded bytes go through the same conversion as the disk file, so both sides are read
  // alike.
  const std::vector<std::int16_t> block = samples_of(std::string(data.begin(), data.end()));
  std::vector<std::int16_t> decoded = block;
  decoded.insert(decoded.end(), block.begin(), block.end());
  EXPECT_TRUE(sound == decoded) << sound.size() << " samples written, " << decoded.size()
                                << " decoded";
  const auto last = std::find_if(written.rbegin(), written.rend(),
                                 [](std::int16_t sample) { return sample != 0; });
  // The distance from rbegin() is the number of zeros at the end: 22050 / 25 = 882 mono frames, or
  // 40 ms.
  EXPECT_GE(last - written.rbegin(), rate_hz / 25) << "at least 40 ms of silence follows";
}

}  // namespace
}  // namespace vplay::testing

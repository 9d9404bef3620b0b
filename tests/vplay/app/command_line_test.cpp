// The command line as a table: the peers' option forms, "/Q" in any case, files, "-", "--",
// and the usage errors.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace vplay::testing {
namespace {

using app::Command;
using Action = Command::Action;
using Files = std::vector<std::string>;

// One command line and what parsing it must give. Fields a row leaves out keep the defaults here,
// so they are still compared as "not set". Rows may write true or false for quiet, which convert
// to 1 and 0.
struct Row {
  std::vector<std::string_view> args;
  std::optional<Action> action;  // nullopt: a usage error
  Files files = {};
  unsigned quiet = 0;  // 1: a status line only, 2: nothing but errors
  std::string wav = {};
  std::string voc = {};
  // Values follow the order codec, rate, channels, classic, dither: the long row below expects
  // true for --classic and false for --no-dither. A rate or channel count that was not asked for
  // is nullopt.
  app::VocChoices choices = {};
};

TEST(CommandLine, ParsesEachForm) {
  // The rows also fix rules that are easy to break. A long option may be shortened, as --he and
  // --really are. Quiet requests add up but stop at 2, so -qqq gives 2 and so does --really-quiet
  // with /q. After "--" even -q and /Q are files. An output option takes its value as the next
  // argument, after "=", or, for -w, directly attached. Two different actions together, such as
  // --wav with --info or with --voc, are refused, as are conversion choices without --voc, a rate
  // of 0 or 1000001, and an output with no input file.
  const std::vector<Row> rows = {
      {{"a.voc"}, Action::play, {"a.voc"}},
      // The form dulm runs, with "/Q" in any case and any place.
      {{"/home/me/vocs/Q.VOC", "/Q"}, Action::play, {"/home/me/vocs/Q.VOC"}, true},
      {{"/q", "a.voc"}, Action::play, {"a.voc"}, true},
      // In that form the file may start with "-" (an empty VOC and a name such as "-A.VOC").
      {{"-A.VOC", "/Q"}, Action::play, {"-A.VOC"}, true},
      {{"-dir/--help", "/q"}, Action::play, {"-dir/--help"}, true},
      // A request for the help or the version is one in that form too.
      {{"--help", "/Q"}, Action::help},
      {{"--he", "/q"}, Action::help},
      {{"-h", "/Q"}, Action::help},
      {{"--version", "/Q"}, Action::version},
      {{"-V", "/q"}, Action::version},
      {{"a.voc", "-q"}, Action::play, {"a.voc"}, true},
      {{"-Q", "a.voc"}, Action::play, {"a.voc"}, true},
      {{"--quiet", "a.voc", "b.voc", "c.voc"}, Action::play, {"a.voc", "b.voc", "c.voc"}, true},
      // Twice quiet, or --really-quiet, prints nothing but errors; more stays at that.
      {{"-qq", "a.voc"}, Action::play, {"a.voc"}, 2},
      {{"-q", "a.voc", "-Q", "/Q"}, Action::play, {"a.voc"}, 2},
      {{"-qqq", "a.voc"}, Action::play, {"a.voc"}, 2},
      {{"--really-quiet", "a.voc", "/q"}, Action::play, {"a.voc"}, 2},
      {{"--really", "a.voc"}, Action::play, {"a.voc"}, 2},
      {{"-"}, Action::play, {"-"}},
      {{"--", "-q", "/Q"}, Action::play, {"-q", "/Q"}},
      {{"-q", "--", "-name.voc"}, Action::play, {"-name.voc"}, true},
      {{"--wav", "out.wav", "in.voc"}, Action::write_wav, {"in.voc"}, false, "out.wav"},
      {{"--wav=out.wav", "in.voc"}, Action::write_wav, {"in.voc"}, false, "out.wav"},
      {{"in.voc", "-w", "out.wav"}, Action::write_wav, {"in.voc"}, false, "out.wav"},
      {{"-wout.wav", "-q", "in.voc"}, Action::write_wav, {"in.voc"}, true, "out.wav"},
      {{"-w", "-", "-"}, Action::write_wav, {"-"}, false, "-"},
      {{"-i", "a.voc", "b.voc"}, Action::info, {"a.voc", "b.voc"}},
      {{"--info", "a.voc"}, Action::info, {"a.voc"}},
      {{"--help"}, Action::help},
      {{"-h", "a.voc"}, Action::help},
      {{"a.voc", "--version"}, Action::version},
      {{"-V"}, Action::version},
      {{}, std::nullopt},
      {{"/Q"}, std::nullopt},
      {{"-x", "a.voc"}, std::nullopt},
      {{"--bogus", "a.voc"}, std::nullopt},
      {{"a.voc", "--wav"}, std::nullopt},
      {{"-w", "out.wav"}, std::nullopt},
      // Several files go into a folder; whether OUT is one the program finds out.
      {{"-w", "out/", "a.voc", "b.voc"}, Action::write_wav, {"a.voc", "b.voc"}, false, "out/"},
      {{"-w", "out.wav", "-i", "a.voc"}, std::nullopt},
      {{"--voc", "out.voc", "in.wav"}, Action::write_voc, {"in.wav"}, false, "", "out.voc"},
      {{"--voc=-", "-"}, Action::write_voc, {"-"}, false, "", "-"},
      {{"in.wav", "--voc", "o.voc", "--codec", "adpcm3", "--rate=8000", "--channels", "2",
        "--classic", "--no-dither", "-q"},
       Action::write_voc,
       {"in.wav"},
       true,
       "",
       "o.voc",
       {voc::Codec::adpcm3, 8000, 2, true, false}},
      {{"--voc", "o.voc", "--codec=adpcm16", "in.wav"},
       Action::write_voc,
       {"in.wav"},
       false,
       "",
       "o.voc",
       {voc::Codec::adpcm16, std::nullopt, std::nullopt}},
      {{"--voc", "o.voc", "--codec", "mp3", "in.wav"}, std::nullopt},
      {{"--voc", "o.voc", "--rate", "0", "in.wav"}, std::nullopt},
      {{"--voc", "o.voc", "--rate", "1000001", "in.wav"}, std::nullopt},
      {{"--voc", "o.voc", "--rate", "8k", "in.wav"}, std::nullopt},
      {{"--voc", "o.voc", "--channels", "3", "in.wav"}, std::nullopt},
      {{"--voc", "vocs/", "a.wav", "b.wav"},
       Action::write_voc,
       {"a.wav", "b.wav"},
       false,
       "",
       "vocs/"},
      {{"--voc", "o.voc", "--wav", "o.wav", "in.wav"}, std::nullopt},
      {{"--codec", "pcm8", "in.voc"}, std::nullopt},
      {{"-w", "o.wav", "--classic", "in.voc"}, std::nullopt},
  };
  for (const Row& row : rows) {
    std::string trace;
    for (const std::string_view arg : row.args) {
      trace += std::string(arg) + " ";
    }
    // The loop runs many rows through the same checks, so the joined arguments are what tells a
    // failing row from the others.
    SCOPED_TRACE(trace);
    std::string error;
    const auto command = app::parse_command_line(row.args, error);
    // This must be an ASSERT: the lines below dereference both optionals, which is valid only once
    // they are known to agree. A mismatch therefore ends the test and leaves the later rows
    // unchecked.
    ASSERT_EQ(command.has_value(), row.action.has_value()) << error;
    if (!command) {
      // Here a refused command line only has to give some message; UsageErrorsSayWhat compares the
      // exact words.
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(command->action, *row.action);
    // For help and version the other fields are left unchecked: the row "-h a.voc" names a file in
    // its arguments but lists none as expected.
    if (row.action != Action::help && row.action != Action::version) {
      EXPECT_EQ(command->files, row.files);
      EXPECT_EQ(command->quiet, row.quiet);
      EXPECT_EQ(command->wav_path, row.wav);
      EXPECT_EQ(command->voc_path, row.voc);
      EXPECT_TRUE(command->voc == row.choices);
    }
  }
}

TEST(CommandLine, UsageErrorsSayWhat) {
  // Each row but "-q" also names a file, so the fault under test is not hidden behind "no file
  // given". Where an option comes last, it is the missing value that is reported: --codec at the
  // end needs a value, --wav and --voc need an output file. A conversion option without --voc gets
  // one shared message that names all five, whichever was given.
  const std::vector<std::pair<std::vector<std::string_view>, std::string>> rows = {
      {{"-x", "f"}, "unknown option -x"},
      {{"--bogus", "f"}, "unknown option --bogus"},
      {{"f", "--wav"}, "option --wav needs an output file"},
      {{"-q"}, "no file given"},
      {{"f", "--voc"}, "option --voc needs an output file"},
      {{"--voc", "o", "f", "--codec"}, "option --codec needs a value"},
      {{"--voc", "o", "--codec", "pcm24", "f"},
       "unknown codec pcm24 (pcm8, pcm16, alaw, mulaw, adpcm4, adpcm3, adpcm2, adpcm16)"},
      {{"--voc", "o", "--channels", "0", "f"}, "--channels takes 1 or 2"},
      {{"--rate", "8000", "f"},
       "--codec, --rate, --channels, --classic and --no-dither go with --voc"},
  };
  for (const auto& [args, message] : rows) {
    // A new string for each row, so a message left by the row before cannot satisfy the
    // comparison.
    std::string error;
    EXPECT_FALSE(app::parse_command_line(args, error));
    EXPECT_EQ(error, message);
  }
}

}  // namespace
}  // namespace vplay::testing

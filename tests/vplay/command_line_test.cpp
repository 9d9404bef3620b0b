// The command line as a table: switches in any case, -q, --wav, and the usage errors.
#include <gtest/gtest.h>

#include "app/command_line.h"

namespace vplay::testing {
namespace {

using app::Command;
using Action = Command::Action;

// Feeds argument lists, without the program's name, to parse_command_line and compares the result
// with the table. A row without an action must give no command and a message. Rows that play or
// write a WAV also compare the file, the quiet flag and the WAV path; for help and version only
// the action counts.
struct Row {
  std::vector<std::string_view> args;
  std::optional<Action> action;  // nullopt: a usage error
  std::string file = {};
  bool quiet = false;
  std::string wav = {};
};

TEST(CommandLine, ParsesEachForm) {
  // Fields left out of a row keep their defaults and are still compared, so {"a.voc"} alone also
  // expects quiet to be off and no WAV path.
  const std::vector<Row> rows = {
      {{"a.voc"}, Action::play, "a.voc"},
      {{"a.voc", "/Q"}, Action::play, "a.voc", true},
      {{"/q", "a.voc"}, Action::play, "a.voc", true},
      {{"a.voc", "-q"}, Action::play, "a.voc", true},
      {{"a.voc", "-Q"}, Action::play, "a.voc", true},
      // An absolute path is a file, never a switch.
      {{"/home/me/Q.VOC", "/Q"}, Action::play, "/home/me/Q.VOC", true},
      {{"--", "-q"}, Action::play, "-q"},
      {{"--wav", "out.wav", "in.voc"}, Action::write_wav, "in.voc", false, "out.wav"},
      {{"in.voc", "--WAV", "out.wav"}, Action::write_wav, "in.voc", false, "out.wav"},
      {{"--help"}, Action::help},
      {{"a.voc", "--version"}, Action::version},
      {{}, std::nullopt},
      {{"/Q"}, std::nullopt},
      {{"a.voc", "b.voc"}, std::nullopt},
      {{"-name.voc", "/Q"}, Action::play, "-name.voc", true},
      {{"a.voc", "-x"}, std::nullopt},
      {{"a.voc", "--wav"}, std::nullopt},
  };
  for (const Row& row : rows) {
    std::string error;
    const auto command = app::parse_command_line(row.args, error);
    const std::string trace = row.args.empty() ? "(none)" : std::string(row.args[0]);
    SCOPED_TRACE(trace + " … " + std::to_string(row.args.size()) + " arguments");
    // Fatal, because the code below dereferences both values once the command is known to exist.
    ASSERT_EQ(command.has_value(), row.action.has_value()) << error;
    if (!command) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(command->action, *row.action);
    if (row.action == Action::play || row.action == Action::write_wav) {
      EXPECT_EQ(command->file, row.file);
      EXPECT_EQ(command->quiet, row.quiet);
      EXPECT_EQ(command->wav_path, row.wav);
    }
  }
}

}  // namespace
}  // namespace vplay::testing

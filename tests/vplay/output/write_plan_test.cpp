// How each kind of output path is written, as a table over what the file system says of it.
#include "output/write_plan.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace vplay::testing {
namespace {

using output::plan_write;
using output::TargetFacts;
using output::WriteMode;
using output::WritePlan;
using Kind = TargetFacts::Kind;

// Gives plan_write() made-up facts about a target and compares the plan it returns, so no file is
// touched and cases such as a read-only file system need no set-up. Each row pairs the facts with
// the expected mode, error number and place of the temporary file.
TEST(WritePlan, EachKindOfTarget) {
  struct Row {
    std::string name;
    TargetFacts facts;
    WritePlan plan;
  };
  // Fields a row leaves out keep their defaults. A refusal with error 0 has no system error behind
  // it: the target is the input itself. A second hard link rules out replacing the file, since the
  // other name would keep the old data; with the folder locked as well, the temporary file cannot
  // go beside the target, so the last field turns from true to false.
  const std::vector<Row> rows = {
      {"standard_output", {Kind::standard_output}, {WriteMode::stream, 0}},
      {"standard_output_appending_to_the_input",
       {Kind::standard_output, true},
       {WriteMode::refuse, 0}},
      {"fifo_or_device", {Kind::other}, {WriteMode::stream, 0}},
      {"new_name", {Kind::missing}, {WriteMode::replace, 0}},
      {"new_name_in_a_locked_folder",
       {.kind = Kind::missing, .directory_error = EACCES},
       {WriteMode::refuse, EACCES}},
      {"new_name_in_a_missing_folder",
       {.kind = Kind::missing, .directory_error = ENOENT},
       {WriteMode::refuse, ENOENT}},
      {"directory", {Kind::directory}, {WriteMode::refuse, EISDIR}},
      {"the_input", {Kind::regular, true}, {WriteMode::refuse, 0}},
      {"the_input_through_a_second_name",
       {.kind = Kind::regular, .is_input = true, .links = 2},
       {WriteMode::refuse, 0}},
      {"file", {Kind::regular}, {WriteMode::replace, 0}},
      {"read_only_file",
       {.kind = Kind::regular, .write_error = EACCES},
       {WriteMode::refuse, EACCES}},
      {"file_on_a_read_only_file_system",
       {.kind = Kind::regular, .write_error = EROFS, .directory_error = EROFS},
       {WriteMode::refuse, EROFS}},
      {"file_with_a_second_hard_link",
       {.kind = Kind::regular, .links = 2},
       {WriteMode::fill_in_place, 0, true}},
      {"writable_file_in_a_locked_folder",
       {.kind = Kind::regular, .directory_error = EACCES},
       {WriteMode::fill_in_place, 0, false}},
      {"hard_link_in_a_locked_folder",
       {.kind = Kind::regular, .links = 3, .directory_error = EACCES},
       {WriteMode::fill_in_place, 0, false}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const WritePlan plan = plan_write(row.facts);
    // Compared as int so that a mismatch prints as numbers.
    EXPECT_EQ(int(plan.mode), int(row.plan.mode));
    EXPECT_EQ(plan.error, row.plan.error);
    // Only these two modes use a temporary file. The replace rows leave the field out, so they are
    // checked against its default.
    if (plan.mode == WriteMode::replace || plan.mode == WriteMode::fill_in_place) {
      EXPECT_EQ(plan.temporary_beside, row.plan.temporary_beside);
    }
  }
}

}  // namespace
}  // namespace vplay::testing

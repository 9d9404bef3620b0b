// The catalogue: the scan of VOC's directory, its limits, and the ordering.
#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "catalogue/catalogue.h"
#include "platform/graphics.h"
#include "program_state.h"

namespace {

using dulm_test::ScopedEnv;
using dulm_test::VoiceDir;

// The fake host is a member, so it is built before SetUp runs, and the reset and the entry into
// graphics already meet it. The catalogue lives in globals, so without the reset a test would
// start from the table, hold and num_recs of the one before.
class CatalogueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  platform::fakes::FakeHost fakes;
};

// num_recs counts the names and one trailing entry, so the names are hold[0] to hold[num_recs -
// 2]. At 1, and at the 0 of a catalogue not yet read, the result is empty.
std::vector<std::string> listed() {
  std::vector<std::string> names;
  for (int i = 0; i < num_recs - 1; i++) {
    names.emplace_back(hold[i]);
  }
  return names;
}

// Stands in for the scan, so that Sort_Table can be tested without files. The caller passes the
// trailing entry as the last element: {""} makes num_recs 1, a list with no names. Nothing is
// checked here, so each name must fit its entry and the count must fit the table.
void fill_table(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); i++) {
    std::strcpy(table[i], names[i].c_str());
  }
  num_recs = static_cast<std::int16_t>(names.size());
}

// hold_out is one shorter than table_in, because the trailing entry is not listed.
struct OrderCase {
  const char* label;
  std::vector<std::string> table_in;  // names then the trailing entry
  std::vector<std::string> hold_out;
};

class SortTableTest : public CatalogueTest, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SortTableTest, ListsNamesInAscendingByteOrder) {
  fill_table(GetParam().table_in);
  Sort_Table();
  EXPECT_EQ(listed(), GetParam().hold_out);
  // For z_a_m num_recs is 4: hold[0] to hold[2] take the names and hold[3] must stay as the reset
  // left it. A sort that ran one entry too far would write there.
  EXPECT_STREQ(hold[num_recs - 1], "") << "entries past the names stay untouched";
  EXPECT_EQ(table[num_recs - 1], GetParam().table_in.back()) << "trailing entry unchanged";
}

// The order is that of the bytes: '-' (0x2D), '.' (0x2E), '1' (0x31), 'B' (0x42), which puts
// A-B.VOC before A.VOC and A1.VOC before AB.VOC. bytes_above_ascii needs the bytes compared as
// unsigned: 0xC3 then follows 'z' (0x7A), while as a signed char it would be negative and come
// first.
INSTANTIATE_TEST_SUITE_P(
    Cases, SortTableTest,
    ::testing::Values(
        OrderCase{"empty", {""}, {}}, OrderCase{"one", {"A.VOC", "A.VOC"}, {"A.VOC"}},
        OrderCase{"descending_pair", {"B.VOC", "A.VOC", "A.VOC"}, {"A.VOC", "B.VOC"}},
        OrderCase{"ascending_pair", {"A.VOC", "B.VOC", "B.VOC"}, {"A.VOC", "B.VOC"}},
        OrderCase{"z_a_m", {"Z.VOC", "A.VOC", "M.VOC", "M.VOC"}, {"A.VOC", "M.VOC", "Z.VOC"}},
        OrderCase{"punctuation_and_digits",
                  {"AB.VOC", "B.VOC", "A.VOC", "A-B.VOC", "A1.VOC", "A1.VOC"},
                  {"A-B.VOC", "A.VOC", "A1.VOC", "AB.VOC", "B.VOC"}},
        OrderCase{
            "capitals_first", {"alpha.voc", "ZETA.VOC", "ZETA.VOC"}, {"ZETA.VOC", "alpha.voc"}},
        OrderCase{
            "bytes_above_ascii", {"\xC3\x9C.voc", "z.voc", "z.voc"}, {"z.voc", "\xC3\x9C.voc"}},
        OrderCase{
            "equal_names_stay", {"A.VOC", "B.VOC", "A.VOC", "A.VOC"}, {"A.VOC", "A.VOC", "B.VOC"}}),
    [](const auto& info) { return std::string(info.param.label); });

// hold is ascending, but table itself ends up descending. The trailing M.VOC shows that the sort
// stops before it: sorting all four entries would give Z, M, M, A and fail at table[2].
TEST_F(CatalogueTest, SortLeavesTableDescendingWithTrailingEntryInPlace) {
  fill_table({"Z.VOC", "A.VOC", "M.VOC", "M.VOC"});
  Sort_Table();
  EXPECT_STREQ(table[0], "Z.VOC");
  EXPECT_STREQ(table[1], "M.VOC");
  EXPECT_STREQ(table[2], "A.VOC");
  EXPECT_STREQ(table[3], "M.VOC");
}

TEST_F(CatalogueTest, ScanListsMatchingOrdinaryFilesOnly) {
  // M.voc must match in spite of its small letters. The other extension, the name with a leading
  // dot and the directory SUB.VOC must all be left out, which leaves three names and num_recs at
  // 4.
  VoiceDir dir({"Z.VOC", "A.VOC", "M.voc", "notes.txt", ".HIDDEN.VOC"});
  std::filesystem::create_directory(dir.path() / "SUB.VOC");
  ScopedEnv voc("VOC", dir.prefix());
  Read_Files();
  EXPECT_EQ(listed(), (std::vector<std::string>{"A.VOC", "M.voc", "Z.VOC"}));
  EXPECT_EQ(num_recs, 4);
  EXPECT_STREQ(hold_path, dir.prefix().c_str());
  // Which name is found last depends on the order the file system gives, so the test asks only
  // that the entry is not empty.
  EXPECT_NE(std::string(table[3]), "") << "the trailing entry copies the last name found";
  EXPECT_EQ(std::string(dos::getenv("VOC")), dir.prefix()) << "VOC stays as it was";
}

// With one file the last name found is known, so here the trailing copy can be compared exactly.
TEST_F(CatalogueTest, TrailingEntryOfASingleFileIsItsName) {
  VoiceDir dir({"ONLY.VOC"});
  ScopedEnv voc("VOC", dir.prefix());
  Read_Files();
  EXPECT_EQ(num_recs, 2);
  EXPECT_STREQ(table[0], "ONLY.VOC");
  EXPECT_STREQ(table[1], "ONLY.VOC");
}

TEST_F(CatalogueTest, EmptyOrMissingDirectoryGivesAnEmptyList) {
  VoiceDir empty;
  for (const std::string& where : {empty.prefix(), empty.prefix() + "missing/"}) {
    // The second pass must not inherit the first one's result, since both expect the same values.
    // The 1 in num_recs is the trailing entry alone.
    dulm_test::reset_program_state();
    ScopedEnv voc("VOC", where);
    Read_Files();
    EXPECT_EQ(num_recs, 1) << where;
    EXPECT_STREQ(table[0], "");
    EXPECT_STREQ(hold[0], "");
  }
}

// Both paths are appended to the voice directory's prefix, which is known only when the test runs.
struct VocCase {
  const char* label;
  std::string voc;        // relative to the voice directory
  std::string hold_path;  // relative to the voice directory
  std::vector<std::string> listed;
};

class VocValueTest : public CatalogueTest, public ::testing::WithParamInterface<VocCase> {};

// A value naming a directory is that directory; any other value is a prefix of the names, and
// the player's directory is the one the prefix searched, so what is listed can be played.
TEST_P(VocValueTest, ListsWhatThePlayerPathCanReach) {
  // "sounds" is both a directory and the beginning of soundsA.voc. The directory has to win, so
  // that case lists IN.VOC and not soundsA.voc.
  VoiceDir dir({"soundsA.voc", "other.voc"});
  std::filesystem::create_directory(dir.path() / "sounds");
  dir.add("sounds/IN.VOC");
  ScopedEnv voc("VOC", dir.prefix() + GetParam().voc);
  Read_Files();
  EXPECT_EQ(listed(), GetParam().listed);
  EXPECT_EQ(hold_path, dir.prefix() + GetParam().hold_path);
  // hold_path followed by the name is the path Play_File hands to the player, so each listed name
  // must lead to a real file this way.
  for (const auto& name : listed()) {
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(hold_path) + name)) << name;
  }
}

// In the two prefix cases hold_path is the value cut after its last separator: "gone/so" leaves
// "gone/", even though that directory does not exist and nothing is listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, VocValueTest,
    ::testing::Values(VocCase{"directory_with_separator", "sounds/", "sounds/", {"IN.VOC"}},
                      VocCase{"directory_without_separator", "sounds", "sounds/", {"IN.VOC"}},
                      VocCase{"prefix_of_names", "so", "", {"soundsA.voc"}},
                      VocCase{"prefix_in_a_missing_directory", "gone/so", "gone/", {}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CatalogueTest, PrefixWithoutADirectoryPartPlaysFromTheCurrentDirectory) {
  VoiceDir dir({"soundsA.voc", "other.voc"});
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  ScopedEnv voc("VOC", "sound");
  Read_Files();
  // The working directory belongs to the whole process, so it is put back right after the scan,
  // before the checks and before another test can run in it.
  std::filesystem::current_path(previous);
  EXPECT_EQ(listed(), (std::vector<std::string>{"soundsA.voc"}));
  // With no directory part the player's path is the bare name, which the system looks up in the
  // current directory.
  EXPECT_STREQ(hold_path, "");
}

TEST_F(CatalogueTest, EmptyValueSearchesTheCurrentDirectory) {
  VoiceDir dir({"HERE.VOC"});
  auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  // An empty value is still a set variable, unlike the std::nullopt of
  // MissingVocExplainsAndEndsWithZero, so the scan goes ahead instead of ending the program.
  ScopedEnv voc("VOC", std::string());
  Read_Files();
  std::filesystem::current_path(previous);
  EXPECT_EQ(listed(), (std::vector<std::string>{"HERE.VOC"}));
  EXPECT_STREQ(hold_path, "");
}

// The same names create the files and serve as the expected list, so they must already be in
// ascending byte order.
std::vector<std::string> numbered_names(int count) {
  return dulm_test::numbered_names("F", count, 3);
}

// A full page is the screen's four columns of 24 rows. The trailing entry comes on top, at
// table[96], so the table needs room for 97.
TEST_F(CatalogueTest, NinetySixFilesFillEveryEntry) {
  VoiceDir dir(numbered_names(96));
  ScopedEnv voc("VOC", dir.prefix());
  Read_Files();
  EXPECT_EQ(num_recs, 97);
  EXPECT_EQ(listed(), numbered_names(96));
  EXPECT_NE(std::string(table[96]), "");
  EXPECT_EQ(fakes.console.errors, "");
}

// The further names are on the pages after the first, so nothing needs saying.
TEST_F(CatalogueTest, MoreThanNinetySixListsTheFirstPageQuietly) {
  auto names = numbered_names(100);
  VoiceDir dir(names);
  ScopedEnv voc("VOC", dir.prefix());
  Read_Files();
  EXPECT_EQ(num_recs, 97);
  // The page must hold the 96 lowest names in order, not the first 96 the directory happens to
  // give. The other 4 make the second page.
  EXPECT_EQ(listed(), std::vector<std::string>(names.begin(), names.begin() + 96));
  EXPECT_EQ(page_count, 2);
  EXPECT_EQ(fakes.console.errors, "");
}

TEST_F(CatalogueTest, LongNamesAreKeptWhole) {
  // 244 bytes, far wider than a list column. The catalogue must still keep them all, since the
  // player needs the real name; Fit_Name shortens only what is drawn.
  std::string long_name = std::string(240, 'n') + ".voc";
  VoiceDir dir({long_name});
  ScopedEnv voc("VOC", dir.prefix());
  Read_Files();
  EXPECT_EQ(listed(), (std::vector<std::string>{long_name}));
}

TEST_F(CatalogueTest, MissingVocExplainsAndEndsWithZero) {
  ScopedEnv voc("VOC", std::nullopt);
  // exit_status_of catches the end of the program, so the test can go on and look at the console
  // and the globals. It gives std::nullopt when the function simply returns.
  auto status = dulm_test::exit_status_of([] { Read_Files(); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(fakes.console.output,
            "<CLS>"
            "Please set an environment variable 'VOC' to your\n"
            "path where the Soundblaster *.VOC sound files are.\n"
            "\n"
            "Example line in the autoexec.bat file or command line:\n"
            "set voc=e:\\sb\\voxkit\\voc\\\n"
            "The program will then be able to find the VOC files.\n"
            "Or run 'dulm DIR' or 'dulm --last'; in the list, Ctrl+O opens another folder.\n");
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_EQ(getgraphmode(), grNoInitGraph) << "graphics closed before the explanation";
  // A search that finds nothing leaves 1, so 0 shows that the scan was not reached.
  EXPECT_EQ(num_recs, 0) << "nothing was searched";
}

// Shared by two refusals: a value too long in itself, and a directory that becomes too long only
// with its added separator.
constexpr char kTooLongMessage[] =
    "<CLS>"
    "The environment variable 'VOC' is longer than the 4095 characters\n"
    "this program can hold. Please set it to a shorter path.\n"
    "Press any key to halt:";

TEST_F(CatalogueTest, TooLongVocIsRefusedWithStatusOne) {
  // One character too many: the buffer has kHoldPathBytes bytes and the terminating null needs one
  // of them.
  ScopedEnv voc("VOC", std::string(kHoldPathBytes, 'd'));
  auto status = dulm_test::exit_status_of([] { Read_Files(); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(fakes.console.output, kTooLongMessage) << "the text screen is cleared first";
  EXPECT_EQ(fakes.console.key_waits, 1);
  EXPECT_STREQ(hold_path, "") << "nothing is written past the buffer, nor into it";
}

TEST_F(CatalogueTest, LongestVocThatFitsIsTaken) {
  // The directory, with its final '/', takes kHoldPathBytes - 2 characters and the "x" one more,
  // so with the null the value fills the buffer exactly. No such directory exists, so "x" counts
  // as a prefix: hold_path keeps the part up to the '/' and the list is empty.
  std::string directory(kHoldPathBytes - 2, 'd');
  directory.back() = '/';
  ScopedEnv voc("VOC", directory + "x");
  Read_Files();
  EXPECT_EQ(hold_path, directory);
  EXPECT_EQ(num_recs, 1);
}

// A directory path of exactly `length` characters below `base`, made of components short
// enough for the file system.
std::string make_directory_of_length(const std::filesystem::path& base, std::size_t length) {
  constexpr std::size_t kLongestComponent = 200;
  std::string path = base.string();
  while (path.size() < length) {
    const std::size_t left = length - path.size() - 1;  // after the separator
    std::size_t part = std::min(left, kLongestComponent);
    // With 202 characters to go, left is 201 and a part of 200 would leave one, room for a bare
    // '/' at the end. Cut to 199, it leaves two, which the next round fills with "/d". A base
    // exactly one character short of length is not covered by this, and a base already that long
    // is returned as it is.
    if (left - part == 1) {
      part--;  // never leave room for a separator alone
    }
    path += '/' + std::string(part, 'd');
  }
  std::filesystem::create_directories(path);
  return path;
}

struct LimitCase {
  const char* label;
  std::size_t length;  // of the directory, without its separator
  bool taken;
};

class VocDirectoryLimitTest : public CatalogueTest,
                              public ::testing::WithParamInterface<LimitCase> {};

// A directory named without its separator gets one: it must fit hold_path as well, or the value
// is refused (run under the sanitizers, one byte too many is an overflow).
TEST_P(VocDirectoryLimitTest, SeparatorCountsTowardsTheLimit) {
  VoiceDir base;
  const std::string directory = make_directory_of_length(base.path(), GetParam().length);
  // The two cases differ by a single character, so a path of any other length would make the
  // result meaningless; the test stops here instead.
  ASSERT_EQ(directory.size(), GetParam().length);
  ScopedEnv voc("VOC", directory);
  auto status = dulm_test::exit_status_of([] { Read_Files(); });
  if (GetParam().taken) {
    // No status means that Read_Files returned. The directory exists but is empty, hence the 1 in
    // num_recs.
    EXPECT_EQ(status, std::nullopt);
    EXPECT_EQ(hold_path, directory + "/");
    EXPECT_EQ(num_recs, 1);
  } else {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fakes.console.output, kTooLongMessage);
    EXPECT_STREQ(hold_path, "");
  }
}

// kHoldPathBytes - 2 characters, the separator and the null fill hold_path exactly. The refused
// value is one longer: it would fit as it stands, and only the added separator takes it over the
// limit.
INSTANTIATE_TEST_SUITE_P(Limits, VocDirectoryLimitTest,
                         ::testing::Values(LimitCase{"longest_taken", kHoldPathBytes - 2, true},
                                           LimitCase{"one_more_refused", kHoldPathBytes - 1,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace

// The catalogue's pages: 96 names to a page in catalogue order, turned forward and back, and
// the page that holds a given name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>

#include "catalogue/catalogue.h"
#include "program_state.h"

namespace {

using dulm_test::ScopedEnv;
using dulm_test::VoiceDir;

// The count num_recs is one more than the names found, because a trailing entry follows them, so
// the loop stops one short. With no names num_recs is 1 and the result is empty.
std::vector<std::string> listed() {
  std::vector<std::string> names;
  for (int i = 0; i < num_recs - 1; i++) {
    names.emplace_back(hold[i]);
  }
  return names;
}

// F000.VOC … F199.VOC: catalogue order is the numbers' order.
const std::vector<std::string>& two_hundred() {
  // Built once and kept: ranked() takes iterators from two separate calls, which only form a valid
  // range because both calls return the same vector.
  static const auto names = dulm_test::numbered_names("F", 200, 3);
  return names;
}

// Both ends are included, hence the + 1: ranked(96, 191) holds 96 names. The last index may be at
// most 199.
std::vector<std::string> ranked(int first, int last) {
  return {two_hundred().begin() + first, two_hundred().begin() + last + 1};
}

// The files are made in a scrambled order, so the directory's own order is not the list's.
std::vector<std::string> scrambled(std::vector<std::string> names) {
  // A fixed seed repeats the same order from run to run, so a failure can be reproduced.
  std::mt19937 random(14);
  std::shuffle(names.begin(), names.end(), random);
  return names;
}

// Member order matters: voc takes its value from dir, so dir has to be built first. SetUp does not
// read the folder; each test calls Read_Files itself and can add files before that.
class PagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  platform::fakes::FakeHost fakes;
  VoiceDir dir{scrambled(two_hundred())};
  ScopedEnv voc{"VOC", dir.prefix()};
};

// What the tables hold is what the scan of a folder of the page's names alone would give.
void expect_page(int page, const std::vector<std::string>& names) {
  EXPECT_EQ(page_number, page);
  // Ties this helper to the folder of 200 names; a test that changes the number of pages has to
  // check the tables by itself.
  EXPECT_EQ(page_count, 3);
  EXPECT_EQ(listed(), names);
  // A full page gives 97 and the last page, with its 8 names, gives 9.
  EXPECT_EQ(num_recs, static_cast<int>(names.size()) + 1);
  EXPECT_NE(std::string(table[num_recs - 1]), "") << "the trailing entry copies a found name";
  EXPECT_STREQ(hold[num_recs - 1], "") << "nothing of a longer page stays behind";
  // The guard keeps the index inside the table. After a turn from page 2 to page 3, table[9] must
  // be empty although page 2 had a name there.
  if (num_recs < kCatalogueEntries) {
    EXPECT_STREQ(table[num_recs], "");
  }
}

TEST_F(PagesTest, TurnsForwardToTheLastPageAndBackToTheFirst) {
  Read_Files();
  expect_page(1, ranked(0, 95));
  ASSERT_TRUE(Read_Adjacent_Page(+1));
  expect_page(2, ranked(96, 191));
  ASSERT_TRUE(Read_Adjacent_Page(+1));
  expect_page(3, ranked(192, 199));
  // A refused turn must change nothing, so the same page is checked again after it.
  EXPECT_FALSE(Read_Adjacent_Page(+1)) << "no page after the last";
  expect_page(3, ranked(192, 199));
  ASSERT_TRUE(Read_Adjacent_Page(-1));
  expect_page(2, ranked(96, 191));
  ASSERT_TRUE(Read_Adjacent_Page(-1));
  expect_page(1, ranked(0, 95));
  EXPECT_FALSE(Read_Adjacent_Page(-1)) << "no page before the first";
  // Refused even though page 3 exists two pages on from page 1.
  EXPECT_FALSE(Read_Adjacent_Page(2)) << "pages turn one at a time";
  expect_page(1, ranked(0, 95));
  EXPECT_EQ(fakes.console.errors, "");
}

struct HoldingCase {
  const char* name;
  int page;
};

class PageHoldingTest : public PagesTest, public ::testing::WithParamInterface<HoldingCase> {};

TEST_P(PageHoldingTest, ListsThePageThatHoldsTheName) {
  Read_Files();
  const int page = GetParam().page;
  ASSERT_EQ(Read_Page_Holding(GetParam().name), page);
  // Page 2 gives 96 to 191. For page 3 the end would be 288, so it is cut to the 200 names there
  // are: 192 to 199.
  expect_page(page, ranked(96 * (page - 1), std::min(96 * page, 200) - 1));
  // Pages 1 and 2 turn forward; page 3 has nothing after it and turns back to 2.
  ASSERT_EQ(Read_Adjacent_Page(page < 3 ? +1 : -1), true) << "and turns on from there";
  EXPECT_EQ(page_number, page < 3 ? page + 1 : 2);
}

// The names sit on both sides of each page cut (F095 and F096, F191 and F192), at both ends of the
// list and once in the middle of a page.
INSTANTIATE_TEST_SUITE_P(Cases, PageHoldingTest,
                         ::testing::Values(HoldingCase{"F000.VOC", 1}, HoldingCase{"F095.VOC", 1},
                                           HoldingCase{"F096.VOC", 2}, HoldingCase{"F150.VOC", 2},
                                           HoldingCase{"F191.VOC", 2}, HoldingCase{"F192.VOC", 3},
                                           HoldingCase{"F199.VOC", 3}),
                         [](const auto& info) {
                           // Test names may not contain a dot, so only the four characters before
                           // it are used.
                           return std::string(info.param.name).substr(0, 4);
                         });

TEST_F(PagesTest, NameTheFolderDoesNotListLeavesTheTablesAsTheyWere) {
  // Added before the read, so the file is in the folder during the scan and is still left out of
  // the list.
  dir.add("notes.txt");
  Read_Files();
  // In turn: a number past the last file, a file that is present but not listed, the mere
  // beginning of listed names, and a name of 300 characters.
  for (const std::string& name :
       std::vector<std::string>{"F200.VOC", "notes.txt", "F00", std::string(300, 'n')}) {
    EXPECT_EQ(Read_Page_Holding(name.c_str()), 0) << name;
  }
  expect_page(1, ranked(0, 95));
}

TEST_F(PagesTest, NameMayBeOneTheTablesHold) {
  Read_Files();
  ASSERT_TRUE(Read_Adjacent_Page(+1));
  // The argument points into hold, the very table a page read fills. On page 2 hold[3] is
  // F099.VOC.
  EXPECT_EQ(Read_Page_Holding(hold[3]), 2);
  expect_page(2, ranked(96, 191));
}

// Files removed while the program runs: a turn that finds nothing beyond the cut starts over.
TEST_F(PagesTest, FolderEmptiedBeyondThePageStartsOver) {
  Read_Files();
  // Leaves exactly 96 files, one full page, so page 2 no longer exists when the turn asks for it.
  for (const auto& name : ranked(96, 199)) {
    std::filesystem::remove(dir.path() / name);
  }
  // The turn reports success although it lands on page 1, since the tables were read anew. The
  // page count drops to 1, which is why expect_page is not used here.
  ASSERT_TRUE(Read_Adjacent_Page(+1));
  EXPECT_EQ(page_number, 1);
  EXPECT_EQ(page_count, 1);
  EXPECT_EQ(listed(), ranked(0, 95));
}

struct CountCase {
  int names;
  int pages;
  int last_page_names;
};

// The folder depends on the parameter, so the test body makes it, not the fixture.
class PageCountTest : public ::testing::TestWithParam<CountCase> {
 protected:
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
  }
  platform::fakes::FakeHost fakes;
};

TEST_P(PageCountTest, PagesHoldNinetySixNamesEach) {
  const auto names = dulm_test::numbered_names("N", GetParam().names, 3);
  VoiceDir dir(names);
  ScopedEnv voc("VOC", dir.prefix());
  Read_Files();
  EXPECT_EQ(page_count, GetParam().pages);
  // Turns until a turn is refused, which leaves the last page in the tables for the checks below.
  while (Read_Adjacent_Page(+1)) {
  }
  EXPECT_EQ(page_number, GetParam().pages);
  EXPECT_EQ(num_recs - 1, GetParam().last_page_names);
}

// An empty folder still counts as one page, and a full page brings no empty one after it: 96 names
// make one page, 97 make two with a single name on the second.
INSTANTIATE_TEST_SUITE_P(Cases, PageCountTest,
                         ::testing::Values(CountCase{0, 1, 0}, CountCase{1, 1, 1},
                                           CountCase{96, 1, 96}, CountCase{97, 2, 1},
                                           CountCase{192, 2, 96}, CountCase{193, 3, 1}),
                         [](const auto& info) { return "n" + std::to_string(info.param.names); });

}  // namespace

// The window titles: the list's with its page, and the one while a file plays.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"
#include "titles/titles.h"

namespace {

// Holds two title functions to their exact text: List_Title, given a page and a page count, and
// Playing_Title, given a file's path. The first is compared directly. The second runs through a
// table whose rows each become a test of their own, where the title is compared and then walked by
// is_valid_utf8, so bytes that are not UTF-8 in a file name must come out replaced.
TEST(TitlesTest, PageIsNamedOnlyWhenThereIsMoreThanOne) {
  EXPECT_EQ(List_Title(1, 1), "Sound Blaster VOC Player");
  EXPECT_EQ(List_Title(1, 2), "Sound Blaster VOC Player \u2014 page 1 of 2");
  EXPECT_EQ(List_Title(12, 1042), "Sound Blaster VOC Player \u2014 page 12 of 1042");
}

// True when every character of the text is a valid UTF-8 sequence.
bool is_valid_utf8(std::string_view text) {
  bool valid = true;
  platform::utf8::for_each_character(text, [&](std::string_view character) {
    // A valid character of one byte is below 0x80, so a lone 0xFC clears the flag, while 0xC3 0xBC
    // handed over as one piece of two bytes keeps it. Empty text counts as valid.
    valid = valid && !(character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80);
  });
  return valid;
}

// The label becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores.
struct PlayingCase {
  const char* label;
  std::string path;
  std::string title;
};

class PlayingTitleTest : public ::testing::TestWithParam<PlayingCase> {};

TEST_P(PlayingTitleTest, NamesTheFileAndHowToStopIt) {
  const std::string title = Playing_Title(GetParam().path);
  EXPECT_EQ(title, GetParam().title);
  EXPECT_TRUE(is_valid_utf8(title));
}

// Some literals are split before "e.voc" because a hex escape takes every hex digit that follows:
// \x9Fe would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayingTitleTest,
    ::testing::Values(PlayingCase{"folder_left_out", "/home/u/sounds/BIRD.VOC",
                                  "BIRD.VOC \u2014 playing (any key stops)"},
                      PlayingCase{"no_folder", "BIRD.VOC",
                                  "BIRD.VOC \u2014 playing (any key stops)"},
                      PlayingCase{"quote_and_spaces_as_they_are", "/s/it's a bird.voc",
                                  "it's a bird.voc \u2014 playing (any key stops)"},
                      PlayingCase{"valid_utf8_kept",
                                  "/s/Gr\xC3\xBC\xC3\x9F"
                                  "e.voc",
                                  "Gr\xC3\xBC\xC3\x9F"
                                  "e.voc \u2014 playing (any key stops)"},
                      PlayingCase{"latin1_byte_replaced",
                                  "/s/Gr\xFC\xDF"
                                  "e.voc",
                                  "Gr\uFFFD\uFFFD"
                                  "e.voc \u2014 playing (any key stops)"},
                      PlayingCase{"cut_sequence_replaced_byte_by_byte", "/s/x\xE2\x82.voc",
                                  "x\uFFFD\uFFFD.voc \u2014 playing (any key stops)"},
                      PlayingCase{"surrogate_replaced", "/s/\xED\xA0\x80.voc",
                                  "\uFFFD\uFFFD\uFFFD.voc \u2014 playing (any key stops)"},
                      PlayingCase{"invalid_folder_left_out", "/\xFF/a.voc",
                                  "a.voc \u2014 playing (any key stops)"},
                      PlayingCase{"nothing_listed", "", "Sound Blaster VOC Player"},
                      PlayingCase{"folder_alone", "/s/", "Sound Blaster VOC Player"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

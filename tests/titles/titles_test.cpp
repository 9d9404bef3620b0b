// The window titles, every state: the list's with the name chosen and its page, an empty folder,
// the one while a file plays, and a player that ended badly.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8.h"
#include "titles/titles.h"

namespace {

TEST(TitlesTest, PageIsNamedOnlyWhenThereIsMoreThanOne) {
  // The number of pages decides, not the page shown: page 1 of 1 gets no suffix, while page 1 of 2
  // does.
  EXPECT_EQ(List_Title(1, 1), "Sound Blaster VOC Player");
  EXPECT_EQ(List_Title(1, 2), "Sound Blaster VOC Player \u2014 page 1 of 2");
  EXPECT_EQ(List_Title(12, 1042), "Sound Blaster VOC Player \u2014 page 12 of 1042");
}

// The chosen name in full, whatever its length and script; bytes that are no UTF-8 as U+FFFD.
TEST(TitlesTest, TheChosenNameComesBeforeThePage) {
  // 200 characters, so that a title which shortened the name would fail the comparison below.
  const std::string long_name(200, 'x');
  EXPECT_EQ(List_Title(1, 1, "BIRD.VOC"), "Sound Blaster VOC Player \u2014 BIRD.VOC");
  EXPECT_EQ(List_Title(2, 3, "Interview_2024_part_two.voc"),
            "Sound Blaster VOC Player \u2014 Interview_2024_part_two.voc \u2014 page 2 of 3");
  EXPECT_EQ(List_Title(1, 1, long_name), "Sound Blaster VOC Player \u2014 " + long_name);
  EXPECT_EQ(List_Title(1, 1, "\u58F0\u97F3.voc"),
            "Sound Blaster VOC Player \u2014 \u58F0\u97F3.voc");
  // The byte E9 opens a three-byte sequence in UTF-8, but a dot follows it, so that single byte
  // becomes one U+FFFD and the dot and extension survive.
  EXPECT_EQ(List_Title(1, 1, "b\xE9.voc"), "Sound Blaster VOC Player \u2014 b\uFFFD.voc");
}

TEST(TitlesTest, AnEmptyFolderIsNamed) {
  // The final slash is dropped from the folder's name, except for the root, where nothing would be
  // left; an empty folder name is shown as a dot.
  EXPECT_EQ(Empty_Folder_Title("/home/u/sounds/"),
            "Sound Blaster VOC Player \u2014 no voice files in /home/u/sounds");
  EXPECT_EQ(Empty_Folder_Title("/"), "Sound Blaster VOC Player \u2014 no voice files in /");
  EXPECT_EQ(Empty_Folder_Title(""), "Sound Blaster VOC Player \u2014 no voice files in .");
  EXPECT_EQ(Empty_Folder_Title("/s/\xFF/"),
            "Sound Blaster VOC Player \u2014 no voice files in /s/\uFFFD");
}

TEST(TitlesTest, APlayerThatEndedBadlySaysHowAndThatAnyKeyReturns) {
  // The second value in the braces chooses the wording and the third supplies its number: false
  // with 2 reads as status 2, true with 9 as signal 9.
  EXPECT_EQ(Player_Ended_Title("/s/BIRD.VOC", {0, false, 2}),
            "BIRD.VOC \u2014 the player ended with status 2 (any key returns)");
  EXPECT_EQ(Player_Ended_Title("/s/b\xE9.voc", {0, true, 9}),
            "b\uFFFD.voc \u2014 the player was ended by signal 9 (any key returns)");
}

// True when every character of the text is a valid UTF-8 sequence.
bool is_valid_utf8(std::string_view text) {
  bool valid = true;
  // A valid character above ASCII takes at least two bytes, so a piece of one byte at 0x80 or
  // above can only be a stray byte. The cast matters where char is signed: there such a byte would
  // be negative and the comparison would never hold.
  platform::utf8::for_each_character(text, [&](std::string_view character) {
    valid = valid && !(character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80);
  });
  return valid;
}

// One row of the table below. The label becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores.
struct PlayingCase {
  const char* label;
  std::string path;
  std::string title;
};

class PlayingTitleTest : public ::testing::TestWithParam<PlayingCase> {};

TEST_P(PlayingTitleTest, NamesTheFileAndHowToStopIt) {
  const std::string title = Playing_Title(GetParam().path);
  EXPECT_EQ(title, GetParam().title);
  // Checked apart from the expected text, so a row whose expected title itself held a broken
  // sequence would still fail.
  EXPECT_TRUE(is_valid_utf8(title));
}

// Some literals are split before "e.voc" because e is a hexadecimal digit and would otherwise be
// read as part of the \x escape. Broken input is replaced byte by byte: the two bytes E2 82 of an
// unfinished sequence give two U+FFFD, and the encoded surrogate ED A0 80 gives three. A path with
// no file name, empty or ending in a slash, falls back to the program's plain title.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayingTitleTest,
    ::testing::Values(
        PlayingCase{"folder_left_out", "/home/u/sounds/BIRD.VOC",
                    "BIRD.VOC \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"no_folder", "BIRD.VOC",
                    "BIRD.VOC \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"quote_and_spaces_as_they_are", "/s/it's a bird.voc",
                    "it's a bird.voc \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"valid_utf8_kept",
                    "/s/Gr\xC3\xBC\xC3\x9F"
                    "e.voc",
                    "Gr\xC3\xBC\xC3\x9F"
                    "e.voc \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"latin1_byte_replaced",
                    "/s/Gr\xFC\xDF"
                    "e.voc",
                    "Gr\uFFFD\uFFFD"
                    "e.voc \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"cut_sequence_replaced_byte_by_byte", "/s/x\xE2\x82.voc",
                    "x\uFFFD\uFFFD.voc \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"surrogate_replaced", "/s/\xED\xA0\x80.voc",
                    "\uFFFD\uFFFD\uFFFD.voc \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"invalid_folder_left_out", "/\xFF/a.voc",
                    "a.voc \u2014 playing (Space pauses, other keys stop)"},
        PlayingCase{"nothing_listed", "", "Sound Blaster VOC Player"},
        PlayingCase{"folder_alone", "/s/", "Sound Blaster VOC Player"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace

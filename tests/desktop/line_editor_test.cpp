// The folder prompt's line editing: the cursor, the characters and what each key does.
#include <gtest/gtest.h>

#include <vector>

#include "desktop/line_editor.h"

namespace desktop {
namespace {

using platform::Key;
using Name = Key::Name;

Key named(Name name) {
  return Key{name};
}

Key typed(char32_t c) {
  return Key{Name::Character, c};
}

// Takes the key by value, so it can wrap named() and typed() inside the table's rows.
Key with_alt(Key key) {
  key.alt = true;
  return key;
}

// Each row: the line at the start (cursor at its end), the keys in turn, the line and cursor
// after them, and the last key's outcome.
TEST(LineEditing, EachKeyAtTheEdgesAndInTheMiddle) {
  // The cursor counts characters, not bytes. In the row with the wide character, three bytes make
  // one step: Left goes from 1 to 0, and typing x there leaves the cursor at 1.
  const struct {
    const char* name;
    const char* start;
    std::vector<Key> keys;
    const char* text;
    std::size_t cursor;
    LineEditor::Outcome outcome;
  } cases[] = {
      {"types at the end", "ab", {typed(U'c')}, "abc", 3, LineEditor::Outcome::Editing},
      {"types before the cursor",
       "ac",
       {named(Name::Left), typed(U'b')},
       "abc",
       2,
       LineEditor::Outcome::Editing},
      {"Backspace at the start removes nothing",
       "ab",
       {named(Name::Home), named(Name::Backspace)},
       "ab",
       0,
       LineEditor::Outcome::Editing},
      {"Delete at the end removes nothing",
       "ab",
       {named(Name::Delete)},
       "ab",
       2,
       LineEditor::Outcome::Editing},
      {"Delete removes the character at the cursor",
       "abc",
       {named(Name::Home), named(Name::Delete)},
       "bc",
       0,
       LineEditor::Outcome::Editing},
      {"Left stops at the start",
       "a",
       {named(Name::Left), named(Name::Left)},
       "a",
       0,
       LineEditor::Outcome::Editing},
      {"Backspace on an empty line",
       "",
       {named(Name::Backspace)},
       "",
       0,
       LineEditor::Outcome::Editing},
      {"Alt types nothing", "a", {with_alt(typed(U'b'))}, "a", 1, LineEditor::Outcome::Editing},
      {"Alt+Enter accepts nothing",
       "a",
       {with_alt(named(Name::Enter))},
       "a",
       1,
       LineEditor::Outcome::Editing},
      {"control characters type nothing",
       "a",
       {typed(U'\x1F'), typed(U'\x7F')},
       "a",
       1,
       LineEditor::Outcome::Editing},
      {"other keys do nothing",
       "ab",
       {named(Name::Up), named(Name::PageDown)},
       "ab",
       2,
       LineEditor::Outcome::Editing},
      {"a wide character is one step",
       "\xE2\x82\xAC",
       {named(Name::Left), typed(U'x')},
       "x\xE2\x82\xAC",
       1,
       LineEditor::Outcome::Editing},
      {"Enter accepts the line as it is",
       "ab",
       {named(Name::Left), named(Name::Enter)},
       "ab",
       1,
       LineEditor::Outcome::Accepted},
  };
  for (const auto& c : cases) {
    LineEditor line(c.start);
    LineEditor::Outcome outcome = LineEditor::Outcome::Editing;
    for (const Key& key : c.keys) {
      // Overwritten by each key, so only the last one's outcome is compared. A row with several
      // keys does not check the outcomes of the earlier ones.
      outcome = line.apply(key);
    }
    EXPECT_EQ(line.text(), c.text) << c.name;
    EXPECT_EQ(line.cursor(), c.cursor) << c.name;
    EXPECT_EQ(outcome, c.outcome) << c.name;
  }
}

TEST(LineEditing, ShowsAStrayByteAsItsLatin1Character) {
  // Four bytes that make three characters: FC cannot begin a UTF-8 character and stands alone,
  // while C3 A4 belong together.
  const LineEditor line("a\xFC\xC3\xA4");  // a, Latin-1 "ü", UTF-8 "ä"
  // The arguments are the first character and how many, both counted in characters. The stray byte
  // comes out as the two bytes C3 BC, so what is shown is valid UTF-8 even where the line is not.
  EXPECT_EQ(line.shown(0, 3), "a\xC3\xBC\xC3\xA4");
  EXPECT_EQ(line.shown(1, 1), "\xC3\xBC") << "a part of the line";
  // Asks for five characters from the last one on and gets the single one there is.
  EXPECT_EQ(line.shown(2, 5), "\xC3\xA4") << "no further than the line";
}

TEST(LineEditing, InsertsDeletesAndMovesByCharacter) {
  // Seven bytes but six characters, since C3 BC is one.
  LineEditor line("/m\xC3\xBCsic");  // /müsic
  EXPECT_EQ(line.cursor(), 6u) << "a character counts once";
  // Three times Left takes the cursor from 6 to 3, just after the ü. Backspace removes both its
  // bytes, and u makes the line /music. Home and Delete take the slash away, ~ goes in its place,
  // and End puts the last slash after the c.
  const Key steps[] = {named(Name::Left),         named(Name::Left),          named(Name::Left),
                       named(Name::Backspace),    Key{Name::Character, U'u'}, named(Name::Home),
                       named(Name::Delete),       Key{Name::Character, U'~'}, named(Name::End),
                       Key{Name::Character, U'/'}};
  for (const Key& key : steps) {
    EXPECT_EQ(line.apply(key), LineEditor::Outcome::Editing);
  }
  EXPECT_EQ(line.text(), "~music/");
  // The same character without Ctrl was typed into the line above, so the flag alone makes the
  // difference here.
  Key ctrl_u{Name::Character, U'u'};
  ctrl_u.ctrl = true;
  line.apply(ctrl_u);
  line.apply(named(Name::Right));
  EXPECT_EQ(line.text(), "~music/") << "Ctrl types nothing; Right stops at the end";
  // The outcome follows from the key alone: the editor still answers Enter and Escape after an
  // earlier key has asked for completion or accepted the line.
  EXPECT_EQ(line.apply(named(Name::Tab)), LineEditor::Outcome::Complete);
  EXPECT_EQ(line.apply(named(Name::Enter)), LineEditor::Outcome::Accepted);
  EXPECT_EQ(line.apply(named(Name::Escape)), LineEditor::Outcome::Cancelled);
}

TEST(LineEditing, KeepsBytesOfAnotherEncodingAsTheyAre) {
  // The bytes are kept rather than converted because a file name on Linux may hold bytes that are
  // not UTF-8, and a changed byte would name another file.
  LineEditor line("/m\xFCsic/\xC3");  // Latin-1 "ü", then a cut-off UTF-8 lead byte
  EXPECT_EQ(line.cursor(), 8u) << "a stray byte counts as a character";
  EXPECT_EQ(line.text(), "/m\xFCsic/\xC3");
  // Removes only the cut-off byte C3 at the end. The ü typed next is stored as C3 BC, while the
  // older one stays the single byte FC.
  line.apply(named(Name::Backspace));
  line.apply(Key{Name::Character, U'\u00FC'});
  EXPECT_EQ(line.text(), "/m\xFCsic/\xC3\xBC") << "a typed character is UTF-8 beside them";
}

}  // namespace
}  // namespace desktop

// Keys on the list: the action of each key on a page, and the click each action stands for,
// delivered through the click dispatch.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "catalogue/catalogue.h"
#include "keys/keys.h"
#include "mouse/mouse.h"
#include "platform/graphics.h"
#include "platform/text/text_view.h"
#include "platform/window.h"
#include "program_state.h"
#include "screen/screen.h"
#include "selection/key_clicks.h"
#include "selection/selection.h"

namespace {

using Name = platform::Key::Name;
using Kind = Key_Action::Kind;

// The other members keep their defaults, so the result is a bare key press with no character and
// no modifiers. The with_ helpers add those.
platform::Key named(Name name) {
  platform::Key key;
  key.name = name;
  return key;
}

// Leaves `name` at its default, which is how a typed character differs from a named key. Space is
// made here too, as U' ', not as a Name.
platform::Key character(char32_t c) {
  platform::Key key;
  key.character = c;
  return key;
}

// The number means something only together with Name::Function, so both are set here: function(1)
// is F1.
platform::Key function(int number) {
  platform::Key key = named(Name::Function);
  key.function_number = number;
  return key;
}

// Takes the key by value and returns the changed copy, so the wrappers nest:
// with_alt(with_ctrl(character(U'o'))) is Ctrl+Alt+O.
platform::Key with_alt(platform::Key key) {
  key.alt = true;
  return key;
}

platform::Key with_ctrl(platform::Key key) {
  key.ctrl = true;
  return key;
}

platform::Key with_shift(platform::Key key) {
  key.shift = true;
  return key;
}

// A Key_Action with default members. The cases expect it for keys without a meaning and also for
// moves that cannot go further, where a Select of the item already chosen would be wrong.
constexpr Key_Action kNothing{};
// `item` counts from 0 on the page where the key lands, and `step` says which page that is: 0 this
// one, 1 the next, -1 the previous. Select(95, -1) is thus the last item of a full previous page.
constexpr Key_Action Select(int item, int step = 0) {
  return {Kind::Select, item, step};
}

// A page of the given names in hold, as the keys see it.
struct Page {
  // The names go into the program's globals, not into this object, so the reset has to come before
  // the fill, and a second Page replaces the contents of the first.
  explicit Page(const std::vector<std::string>& names) {
    dulm_test::reset_program_state();
    dulm_test::set_catalogue(names);
  }
  // field_empty: no name chosen yet (at start, after a page turn), so keys do not go on from
  // `selected`.
  List_State state(int selected, bool field_empty, int page = 1, int pages = 1) const {
    // num_recs is one more than the number of names, hence the - 1: 30 names give num_recs 31 and
    // a span of 30, an empty page gives a span of 0. The span looks straight into `hold`, so a
    // state is good only until the catalogue changes. The third member says that a name is chosen,
    // the opposite of field_empty.
    return {std::span<const char[kEntryBytes]>(hold, static_cast<std::size_t>(num_recs - 1)),
            selected, !field_empty, page, pages};
  }
};

// One key press on a single page (page 1 of 1). `label` becomes part of the test's name, so it may
// hold only letters, digits and underscores and must be unique within its suite.
struct KeyCase {
  const char* label;
  platform::Key key;
  int items;
  int selected;
  bool field_empty;
  Key_Action action;
};

class KeyActionTest : public ::testing::TestWithParam<KeyCase> {};

// 30 items: a full first column (0 … 23) and a second one of six (24 … 29).
TEST_P(KeyActionTest, ActsOnThePage) {
  // The names are N followed by a three-digit number, so a typed n can match on a page that has
  // items, while the moves depend only on the count.
  const KeyCase& c = GetParam();
  const Page page(dulm_test::numbered_names("N", c.items, 3));
  EXPECT_EQ(Act_On_Key(c.key, page.state(c.selected, c.field_empty)), c.action);
}

// Right and Left move by a column of 24. From 3, Right gives 3 + 24 = 27. From 10 it would give
// 34, past the last item 29, so it lands on 29. From 27 the key is already in the last column and
// does nothing. In a list of 96, item 80 is in the last column (72 … 95), so it stays too. With an
// empty field, Down, Up and Right choose item 0 without moving from it, but End still goes to the
// last item.
INSTANTIATE_TEST_SUITE_P(
    Moves, KeyActionTest,
    ::testing::Values(
        KeyCase{"down", named(Name::Down), 30, 0, false, Select(1)},
        KeyCase{"down_into_next_column", named(Name::Down), 30, 23, false, Select(24)},
        KeyCase{"down_at_last_stays", named(Name::Down), 30, 29, false, kNothing},
        KeyCase{"up", named(Name::Up), 30, 5, false, Select(4)},
        KeyCase{"up_at_first_stays", named(Name::Up), 30, 0, false, kNothing},
        KeyCase{"right", named(Name::Right), 30, 3, false, Select(27)},
        KeyCase{"right_past_short_column_lands_on_last", named(Name::Right), 30, 10, false,
                Select(29)},
        KeyCase{"right_in_last_column_stays", named(Name::Right), 30, 27, false, kNothing},
        KeyCase{"right_in_full_list_last_column_stays", named(Name::Right), 96, 80, false,
                kNothing},
        KeyCase{"right_across_full_columns", named(Name::Right), 96, 50, false, Select(74)},
        KeyCase{"left", named(Name::Left), 30, 27, false, Select(3)},
        KeyCase{"left_in_first_column_stays", named(Name::Left), 30, 3, false, kNothing},
        KeyCase{"left_from_the_top_of_the_second_column", named(Name::Left), 30, 24, false,
                Select(0)},
        KeyCase{"home", named(Name::Home), 30, 10, false, Select(0)},
        KeyCase{"end", named(Name::End), 30, 10, false, Select(29)},
        KeyCase{"end_at_last_stays", named(Name::End), 30, 29, false, kNothing},
        KeyCase{"shift_does_not_matter", with_shift(named(Name::Down)), 30, 0, false, Select(1)},
        // With nothing shown in the field (at start, after a Play or a page turn), a move
        // starts from the page's first item, whatever which_one still holds.
        KeyCase{"empty_field_down", named(Name::Down), 30, 7, true, Select(0)},
        KeyCase{"empty_field_up", named(Name::Up), 30, 7, true, Select(0)},
        KeyCase{"end_as_first_key_selects_the_last", named(Name::End), 30, 0, true, Select(29)},
        KeyCase{"home_as_first_key_selects_the_first", named(Name::Home), 30, 7, true, Select(0)},
        KeyCase{"empty_field_right", named(Name::Right), 30, 0, true, Select(0)},
        KeyCase{"selection_past_the_page_counts_as_empty", named(Name::Down), 30, 40, false,
                Select(0)},
        KeyCase{"empty_page_down", named(Name::Down), 0, 0, true, kNothing},
        KeyCase{"empty_page_home", named(Name::Home), 0, 0, false, kNothing},
        KeyCase{"empty_page_letter", character(U'n'), 0, 0, true, kNothing}),
    [](const auto& info) { return std::string(info.param.label); });

// Play carries no item: Enter and Space give it even with an empty field, and Enter even on an
// empty page. The page keys give Turn_Page although the state here is page 1 of 1, so Act_On_Key
// does not check that there is a page to turn to, and whoever carries out the action must. Ctrl
// with a letter outside the commands must not fall through to the letter search: Ctrl+N does
// nothing although the names start with N.
INSTANTIATE_TEST_SUITE_P(
    Commands, KeyActionTest,
    ::testing::Values(
        KeyCase{"enter_plays", named(Name::Enter), 30, 4, false, {Kind::Play}},
        KeyCase{"space_plays", character(U' '), 30, 4, true, {Kind::Play}},
        KeyCase{"enter_plays_on_empty_page", named(Name::Enter), 0, 0, true, {Kind::Play}},
        KeyCase{"escape_leaves_full_screen_or_quits",
                named(Name::Escape),
                30,
                4,
                false,
                {Kind::Escape}},
        KeyCase{"ctrl_q_quits", with_ctrl(character(U'q')), 30, 4, false, {Kind::Quit}},
        KeyCase{"ctrl_w_quits", with_ctrl(character(U'W')), 30, 4, true, {Kind::Quit}},
        KeyCase{"f1_shows_the_keys", function(1), 30, 4, false, {Kind::Show_Keys}},
        KeyCase{
            "page_down_turns_forward", named(Name::PageDown), 30, 0, true, {Kind::Turn_Page, 0, 1}},
        KeyCase{"page_up_turns_back", named(Name::PageUp), 30, 0, true, {Kind::Turn_Page, 0, -1}},
        KeyCase{
            "ctrl_o_opens_a_folder", with_ctrl(character(U'o')), 30, 0, true, {Kind::Open_Folder}},
        KeyCase{"ctrl_shift_o_opens_a_folder",
                with_ctrl(character(U'O')),
                30,
                0,
                true,
                {Kind::Open_Folder}},
        KeyCase{"ctrl_alt_o_nothing", with_alt(with_ctrl(character(U'o'))), 30, 0, true, kNothing},
        KeyCase{"f10_nothing", function(10), 30, 0, true, kNothing},
        KeyCase{"tab_nothing", named(Name::Tab), 30, 0, true, kNothing},
        KeyCase{"alt_enter_is_the_windows", with_alt(named(Name::Enter)), 30, 0, true, kNothing},
        KeyCase{"ctrl_down_nothing", with_ctrl(named(Name::Down)), 30, 0, true, kNothing},
        KeyCase{"ctrl_letter_nothing", with_ctrl(character(U'n')), 30, 0, true, kNothing},
        KeyCase{"punctuation_nothing", character(U'-'), 30, 0, true, kNothing}),
    [](const auto& info) { return std::string(info.param.label); });

// Like KeyCase, but with the page's place in the folder. `page` counts from 1, so page 3 of 3 is
// the last. A name is chosen in each of these cases.
struct PagesCase {
  const char* label;
  platform::Key key;
  int items;  // on this page
  int selected;
  int page;
  int pages;
  Key_Action action;
};

// A separate fixture because a googletest parameterized fixture has one parameter type; it shares
// Page and the name pattern with KeyActionTest.
class PagesKeyTest : public ::testing::TestWithParam<PagesCase> {};

// Moves past a page's edges go on to the page beyond: the item is where the key lands there (the
// previous page always holds 96).
TEST_P(PagesKeyTest, MovesPastTheEdgesTurnThePage) {
  const PagesCase& c = GetParam();
  const Page page(dulm_test::numbered_names("N", c.items, 3));
  EXPECT_EQ(Act_On_Key(c.key, page.state(c.selected, false, c.page, c.pages)), c.action);
}

// The row is kept across the edge. Right from 75, row 3 of the last column (75 - 72), gives item 3
// of the next page; Left from 5 gives 72 + 5 = 77 on the previous one. The state holds only this
// page's names, so an item for the next page can lie past its end if that page is short. On a page
// of 30, Right from 10 first goes to 29 and only from the last column turns the page. With more
// than one page a letter does not wrap: from 95 it becomes Search_Folder with the typed character.
INSTANTIATE_TEST_SUITE_P(
    Edges, PagesKeyTest,
    ::testing::Values(
        PagesCase{"down_from_the_last", named(Name::Down), 96, 95, 1, 3, Select(0, 1)},
        PagesCase{"down_from_the_last_page_stays", named(Name::Down), 8, 7, 3, 3, kNothing},
        PagesCase{"up_from_the_first", named(Name::Up), 96, 0, 2, 3, Select(95, -1)},
        PagesCase{"up_from_the_first_page_stays", named(Name::Up), 96, 0, 1, 3, kNothing},
        PagesCase{"right_from_the_last_column", named(Name::Right), 96, 75, 1, 2, Select(3, 1)},
        PagesCase{"right_into_the_short_last_column_first", named(Name::Right), 30, 10, 2, 3,
                  Select(29)},
        PagesCase{"right_from_the_short_last_column", named(Name::Right), 30, 27, 2, 3,
                  Select(3, 1)},
        PagesCase{"left_from_the_first_column", named(Name::Left), 8, 5, 3, 3, Select(77, -1)},
        PagesCase{"left_from_the_first_page_stays", named(Name::Left), 96, 5, 1, 3, kNothing},
        PagesCase{"end_stays_on_the_page", named(Name::End), 96, 95, 1, 3, kNothing},
        // A letter with no name after the chosen one on this page is searched in the folder.
        PagesCase{"letter_past_this_page",
                  character(U'n'),
                  96,
                  95,
                  1,
                  2,
                  {Kind::Search_Folder, 0, 0, U'n'}},
        PagesCase{"letter_on_this_page", character(U'n'), 96, 40, 2, 2, Select(41)},
        PagesCase{"letter_matching_nothing_here",
                  character(U'x'),
                  96,
                  0,
                  1,
                  2,
                  {Kind::Search_Folder, 0, 0, U'x'}}),
    [](const auto& info) { return std::string(info.param.label); });

// A letter typed on a single page. field_empty decides whether the selected item itself may match:
// with item 0 selected, a gives Select(0) when the field is empty and nothing when its name is
// shown already.
struct LetterCase {
  const char* label;
  char32_t typed;
  int selected;
  bool field_empty;
  Key_Action action;
};

class LetterTest : public ::testing::TestWithParam<LetterCase> {};

// Checks where the search starts, that it wraps, and how names in UTF-8 are compared with the
// typed character.
TEST_P(LetterTest, SelectsTheNextNameStartingWithIt) {
  // Items 0 … 8 in this order. C3 89 is É and C3 BE is þ in UTF-8, while FF can begin no UTF-8
  // character. The literal is split before "cho" because c is a hex digit and would otherwise be
  // read as part of the \x escape.
  const Page page({"alpha.voc", "Beta.VOC", "bird.voc", "BOLT.VOC", "9LIVES.VOC",
                   "\xC3\x89"
                   "cho.voc",
                   "\xFFodd.voc", "zeta.voc",
                   "\xC3\xBE"
                   "orn.voc"});
  const LetterCase& c = GetParam();
  EXPECT_EQ(Act_On_Key(character(c.typed), page.state(c.selected, c.field_empty)), c.action);
}

// The search begins after the selected item and goes round once: b from 3 passes 4 … 8 and 0, then
// finds Beta.VOC at 1. Case is folded both ways, also for Latin-1 letters, so é finds É at 5. The
// o case shows that an invalid first byte is not skipped to compare the letter behind it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LetterTest,
    ::testing::Values(LetterCase{"from_the_first_while_field_empty", U'a', 0, true, Select(0)},
                      LetterCase{"small_finds_capital", U'b', 0, true, Select(1)},
                      LetterCase{"capital_finds_small", U'B', 1, false, Select(2)},
                      LetterCase{"after_the_selected", U'b', 2, false, Select(3)},
                      LetterCase{"wraps", U'b', 3, false, Select(1)},
                      LetterCase{"wraps_from_the_end", U'b', 7, false, Select(1)},
                      LetterCase{"only_match_is_shown_already", U'a', 0, false, kNothing},
                      LetterCase{"digit", U'9', 0, false, Select(4)},
                      LetterCase{"latin1_small_finds_capital", U'\u00E9', 0, false, Select(5)},
                      LetterCase{"latin1_capital", U'\u00C9', 0, true, Select(5)},
                      // Þ (U+00DE) is the last capital that folds; þ is its small letter.
                      LetterCase{"latin1_last_folding_capital", U'\u00DE', 0, true, Select(8)},
                      LetterCase{"no_name_starts_with_it", U'q', 0, false, kNothing},
                      LetterCase{"stray_byte_matches_no_key", U'o', 0, true, kNothing}),
    [](const auto& info) { return std::string(info.param.label); });

// Delivered as the click it stands for, a key works through Chk_Btn like the click itself.
class KeyClickTest : public ::testing::Test {
 protected:
  // Graphics and catalogue have to be ready before Draw_Screen, because the tests read the drawn
  // boxes back from the framebuffer. The 96 names fill the page, and with two digits item 5 is
  // N05.VOC. "/sounds/" is the folder prefix that shows up in the play command.
  void SetUp() override {
    dulm_test::reset_program_state();
    dulm_test::enter_graphics();
    dulm_test::set_catalogue(dulm_test::numbered_names("N", 96, 2), "/sounds/");
    Draw_Screen();
  }
  // A member, so it is constructed before SetUp enters graphics, and each test gets a new one with
  // an empty event script and shell record.
  platform::fakes::FakeHost fakes;
};

// The items are the column edges (0, 23, 24, 47), one neighbour and the last item, where a wrong
// row or column in the point would hit another box.
TEST_F(KeyClickTest, SelectionClicksTheItemsBox) {
  for (int item : {0, 1, 23, 24, 47, 95}) {
    const auto point = Click_For(Select(item));
    ASSERT_TRUE(point) << item;
    // The fake clock gathers delays over the passes. Without the clear, the second pass would find
    // two entries of 400 instead of one.
    fakes.clock.delays_ms.clear();
    EXPECT_EQ(Dispatch_Click_At(*point), item);
    EXPECT_STREQ(str, hold[item]) << "the name field shows the name";
    EXPECT_EQ(fakes.clock.delays_ms, std::vector<int>{400}) << "one flash";
  }
}

// No item is clicked first: which_one alone tells Play what to play, and the dispatch hands it
// back as its result. Quit is told apart by -1.
TEST_F(KeyClickTest, PlayAndQuitClickTheirButtons) {
  which_one = 5;
  const auto play = Click_For({Kind::Play});
  ASSERT_TRUE(play);
  EXPECT_EQ(Dispatch_Click_At(*play), 5);
  ASSERT_EQ(fakes.shell.calls.size(), 1U);
  EXPECT_EQ(fakes.shell.calls[0].command_line, "vplay '/sounds/N05.VOC' /Q");
  const auto quit = Click_For({Kind::Quit});
  ASSERT_TRUE(quit);
  EXPECT_EQ(Dispatch_Click_At(*quit), -1);
}

TEST_F(KeyClickTest, ActionsThatAreNoClickHaveNoPoint) {
  // Select(-1) and Select(96) are just outside the 96 items 0 … 95, so they must give no point
  // instead of one beside the boxes. Turning a page or opening a folder has no place on the screen
  // to click.
  for (const Key_Action& action : {kNothing, Key_Action{Kind::Turn_Page, 0, 1},
                                   Key_Action{Kind::Open_Folder}, Select(-1), Select(96)}) {
    EXPECT_FALSE(Click_For(action)) << static_cast<int>(action.kind) << " " << action.item;
  }
}

// A key's flash is drawn without waiting and stays until the next input, or 400 ms.
TEST_F(KeyClickTest, AKeysFlashEndsWhenTheNextKeyComes) {
  // An item's box is yellow at rest and green while it flashes.
  const int green = 2, yellow = 14;
  // Reads the pixel at the point where a click on the item would go, so the colour checked belongs
  // to the box that was dispatched.
  const auto box_colour = [](int item) {
    const Click_Point middle = Item_Click(item);
    return platform::framebuffer().at(middle.x, middle.y);
  };
  // The dispatch returns with the flash still showing, yet the selection is complete: the name is
  // in `str` already. Ending the flash is left to Let_Key_Flash_Run.
  EXPECT_EQ(Dispatch_Click_At(Item_Click(3), Flash::Until_Next_Input), 3);
  EXPECT_TRUE(fakes.clock.delays_ms.empty()) << "nothing waited";
  EXPECT_EQ(box_colour(3), green);
  EXPECT_STREQ(str, hold[3]);

  // A key 30 ms later ends it then.
  const auto start = fakes.clock.now();
  // The arrival time and the key go together: the clock lets input come after 30 ms, and the
  // script holds what comes.
  fakes.clock.arrivals = {std::chrono::milliseconds(30)};
  fakes.events.push_key(named(Name::Down));
  Let_Key_Flash_Run();
  EXPECT_EQ(fakes.clock.now() - start, std::chrono::milliseconds(30));
  EXPECT_EQ(box_colour(3), yellow);
  // The wait only notices the key and must leave it queued; if it took the key, quick typing would
  // lose every key that cut a flash short.
  const auto down = platform::take_window_event();
  ASSERT_TRUE(down) << "the key waits for the program";
  EXPECT_EQ(down->key.name, Name::Down);

  // With no input it ends after 400 ms; once ended, nothing more waits.
  Dispatch_Click_At(Item_Click(4), Flash::Until_Next_Input);
  // The total is 30 ms from the first flash plus the full 400 ms of this one. The call after it
  // finds no flash running and returns at once, so the total stays at 430.
  Let_Key_Flash_Run();
  EXPECT_EQ(fakes.clock.now() - start, std::chrono::milliseconds(430));
  EXPECT_EQ(box_colour(4), yellow);
  Let_Key_Flash_Run();
  EXPECT_EQ(fakes.clock.now() - start, std::chrono::milliseconds(430));
}

// The keys' mark goes when the mouse is used: the picture is then the one the mouse alone makes.
TEST_F(KeyClickTest, TheMarkGoesWhenTheMouseIsUsed) {
  // Lets the flash end before returning, so that pictures taken afterwards show the settled screen
  // and not a green box.
  const auto key = [](platform::Key typed) {
    Chk_Window_Event(platform::InputEvent{platform::InputEvent::Kind::Key, {}, typed});
    Let_Key_Flash_Run();
  };
  // Sets the pointer and button globals by hand, in place of a status call, so Chk_Mouse_Click
  // sees a press of button 1 in the middle of the item's box.
  const auto mouse_click = [](int item) {
    const Click_Point middle = Item_Click(item);
    mouse_x = middle.x;
    mouse_y = middle.y;
    mouse_button = 1;
    regs.x.bx = 1;
    return Chk_Mouse_Click();
  };
  const auto fresh = platform::framebuffer().pixels();
  key(named(Name::Down));
  key(named(Name::Down));
  const auto marked = platform::framebuffer().pixels();
  EXPECT_EQ(mouse_click(5), 5);
  const auto after_mouse = platform::framebuffer().pixels();

  // Builds the picture to compare with: a cleared and redrawn screen, checked to equal the one
  // from before the first key, then the same click on item 5 with no key used. A pixel left over
  // from the mark would make the two differ.
  cleardevice();
  Draw_Screen();
  EXPECT_EQ(platform::framebuffer().pixels(), fresh);
  mouse_click(5);
  EXPECT_EQ(platform::framebuffer().pixels(), after_mouse) << "no mark left behind";
  EXPECT_NE(marked, after_mouse);
  key(named(Name::Down));
  EXPECT_EQ(which_one, 6) << "keys go on from the name the mouse chose";
  EXPECT_NE(platform::framebuffer().pixels(), after_mouse) << "and mark it";
}

// F1 shows the keys on the text screen; any key brings the list back exactly as it was.
TEST_F(KeyClickTest, F1ShowsTheKeysAndAnyKeyReturnsToTheListAsItWas) {
  // Chooses item 95 and lets its flash end, so `before` holds a still picture with a name and a
  // mark in it, which the return must restore.
  Chk_Window_Event(platform::InputEvent{platform::InputEvent::Kind::Key, {}, named(Name::End)});
  Let_Key_Flash_Run();
  const auto before = platform::framebuffer().pixels();
  std::vector<std::string> shown;
  // The text screen is gone again when Chk_Window_Event returns, so its 25 rows are copied from
  // within, whenever the fake events are called in text mode.
  fakes.events.observer = [&](const char*) {
    if (fakes.in_text_mode()) {
      for (int row = 0; row < 25; row++) {
        shown.push_back(platform::text_screen().row_text(row));
      }
    }
  };
  // The press comes before the key in the script. If it ended the help, the x would still be in
  // the script, which is checked to be empty below.
  fakes.events.push(1, 100, 100);  // a click does not return
  fakes.events.queue_key(character(U'x'));
  // The result is the selection from before, 95: the x only closes the help and is not used as a
  // letter to search for.
  EXPECT_EQ(
      Chk_Window_Event(platform::InputEvent{platform::InputEvent::Kind::Key, {}, function(1)}), 95);
  EXPECT_FALSE(fakes.in_text_mode());
  EXPECT_EQ(platform::framebuffer().pixels(), before) << "pixel for pixel";
  EXPECT_TRUE(fakes.events.script.empty()) << "it waited for the key";
  const auto has = [&](const std::string& text) {
    return std::any_of(shown.begin(), shown.end(),
                       [&](const std::string& row) { return row.find(text) != std::string::npos; });
  };
  EXPECT_TRUE(has("The keys of the list"));
  EXPECT_TRUE(has("Escape              leave full screen, else Quit"));
  EXPECT_TRUE(has("Press any key to return to the list."));
  // Up from 95 gives 94, which shows that the keys still go on from the old item and not from the
  // top of the page.
  Chk_Window_Event(platform::InputEvent{platform::InputEvent::Kind::Key, {}, named(Name::Up)});
  EXPECT_EQ(which_one, 94) << "the selection was kept";
}

// Escape in full screen leaves full screen only; out of it, Escape quits.
TEST_F(KeyClickTest, EscapeLeavesFullScreenFirst) {
  // The same event is sent twice, and only the display's state makes the difference: the first
  // leaves full screen and returns the selection, 0, the second returns -1.
  const platform::InputEvent escape{platform::InputEvent::Kind::Key, {}, named(Name::Escape)};
  fakes.display.full_screen = true;
  EXPECT_EQ(Chk_Window_Event(escape), 0);
  EXPECT_FALSE(fakes.display.full_screen);
  EXPECT_EQ(Chk_Window_Event(escape), -1);
  for (const char32_t letter : {U'q', U'w'}) {
    // Quitting leaves which_one at -1, so it is put back to 0 before each letter; the -1 expected
    // below then comes from this key press. Full screen is set again to show that Ctrl+Q and
    // Ctrl+W quit straight from it, unlike Escape.
    which_one = 0;
    fakes.display.full_screen = true;
    EXPECT_EQ(Chk_Window_Event({platform::InputEvent::Kind::Key, {}, with_ctrl(character(letter))}),
              -1);
  }
}

}  // namespace

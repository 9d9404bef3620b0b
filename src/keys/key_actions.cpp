// What a key does on the list: moves within and across pages, the search by first letter, and
// the keys that act as Play, Quit, a page turn, the folder chooser or the keys' help.
#include <string_view>

#include "keys/keys.h"
#include "platform/utf8.h"

namespace {

using Name = platform::Key::Name;
using Kind = Key_Action::Kind;

constexpr Key_Action Select(int item, int step = 0) {
  return Key_Action{Kind::Select, item, step};
}

// Items on a full page: the previous page is always one.
constexpr int kLastColumnFirstItem = kMaxListedNames - kItemsPerColumn;

bool Is_Move(Name name) {
  return name == Name::Down || name == Name::Up || name == Name::Right || name == Name::Left ||
         name == Name::Home || name == Name::End;
}

// Where a move from `from` lands on the page; past its edges on the next or previous page, if
// there is one, else where it is. Right into the last, shorter column lands on its last item.
Key_Action Moved(Name name, int from, const List_State& list) {
  const int last = static_cast<int>(list.names.size()) - 1;
  const bool next_page = list.page < list.pages;
  const bool previous_page = list.page > 1;
  switch (name) {
    case Name::Down:
      if (from < last) {
        return Select(from + 1);
      }
      return next_page ? Select(0, 1) : Select(from);
    case Name::Up:
      if (from > 0) {
        return Select(from - 1);
      }
      return previous_page ? Select(kMaxListedNames - 1, -1) : Select(from);
    case Name::Right:
      if (from + kItemsPerColumn <= last) {
        return Select(from + kItemsPerColumn);
      }
      if (last / kItemsPerColumn > from / kItemsPerColumn) {
        return Select(last);
      }
      return next_page ? Select(from % kItemsPerColumn, 1) : Select(from);
    case Name::Left:
      if (from >= kItemsPerColumn) {
        return Select(from - kItemsPerColumn);
      }
      return previous_page ? Select(kLastColumnFirstItem + from, -1) : Select(from);
    case Name::Home:
      return Select(0);
    case Name::End:
      return Select(last);
    default:
      return Select(from);
  }
}

// Latin-1 letters from U+00C0 on, but for the signs × and ÷.
bool Is_Latin1_Letter(char32_t c) {
  return c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7;
}

bool Is_Letter_Or_Digit(char32_t c) {
  return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') ||
         Is_Latin1_Letter(c);
}

// Small letters for capitals, ASCII and Latin-1 (whose capitals lie 0x20 below their small
// letters, up to U+00DE).
char32_t Folded(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (Is_Latin1_Letter(c) && c <= 0xDE)) {
    return c + 0x20;
  }
  return c;
}

// The first character of a name; a byte that begins no UTF-8 character matches no key.
char32_t First_Character(const char* name) {
  const std::string_view text(name);
  const std::size_t length = platform::utf8::character_length(text);
  if (length == 0 || (length == 1 && static_cast<unsigned char>(text[0]) >= 0x80)) {
    return 0;
  }
  return platform::utf8::code_point(text.substr(0, length));
}

// The item `key` selects: the next after `from` (from the first item when there is no `from`)
// whose name starts with the character; on a page that is the whole folder the search wraps,
// `from` itself last, else it goes on in the folder past the page.
Key_Action Next_Starting_With(char32_t character, const List_State& list, std::optional<int> from) {
  const int count = static_cast<int>(list.names.size());
  const int start = from ? *from + 1 : 0;
  const int searched = list.pages > 1 ? count - start : count;
  for (int i = 0; i < searched; i++) {
    const int item = (start + i) % count;
    if (Starts_With(list.names[static_cast<std::size_t>(item)], character)) {
      return Select(item);
    }
  }
  return list.pages > 1 ? Key_Action{Kind::Search_Folder, 0, 0, character} : Key_Action{};
}

// The key with Ctrl held, and no Alt, is the letter (either case).
bool Is_Ctrl(const platform::Key& key, char32_t letter) {
  return key.ctrl && !key.alt && key.name == Name::Character &&
         Folded(key.character) == Folded(letter);
}

}  // namespace

bool Starts_With(const char* name, char32_t character) {
  return Folded(First_Character(name)) == Folded(character);
}

Key_Action Act_On_Key(const platform::Key& key, const List_State& list) {
  if (Is_Ctrl(key, U'o')) {
    return {Kind::Open_Folder};
  }
  if (Is_Ctrl(key, U'q') || Is_Ctrl(key, U'w')) {
    return {Kind::Quit};
  }
  if (key.ctrl || key.alt) {
    return {};
  }
  const bool is_character = key.name == Name::Character;
  if (key.name == Name::Enter || (is_character && key.character == U' ')) {
    return {Kind::Play};
  }
  if (key.name == Name::Escape) {
    return {Kind::Escape};
  }
  if (key.name == Name::Function && key.function_number == 1) {
    return {Kind::Show_Keys};
  }
  if (key.name == Name::PageDown || key.name == Name::PageUp) {
    return {Kind::Turn_Page, 0, key.name == Name::PageDown ? 1 : -1};
  }
  const int count = static_cast<int>(list.names.size());
  // The item the keys go on from, if any.
  std::optional<int> chosen;
  if (list.chosen && list.selected >= 0 && list.selected < count) {
    chosen = list.selected;
  }
  Key_Action action;
  if (Is_Move(key.name) && count > 0) {
    const bool end_first = !chosen && key.name == Name::End;
    action = chosen ? Moved(key.name, *chosen, list) : Select(end_first ? count - 1 : 0);
  } else if (is_character && Is_Letter_Or_Digit(key.character) && count > 0) {
    action = Next_Starting_With(key.character, list, chosen);
  }
  if (action.kind == Kind::Select && action.step == 0 && chosen == action.item) {
    return {};
  }
  return action;
}

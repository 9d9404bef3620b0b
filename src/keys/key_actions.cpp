// What a key does on the list: moves, the search by first letter, and the keys that act as
// Play, Quit, a page turn or the folder chooser.
#include <string_view>

#include "keys/keys.h"
#include "platform/utf8.h"

namespace {

using Name = platform::Key::Name;
using Kind = Key_Action::Kind;

constexpr Key_Action Select(int item) {
  return Key_Action{Kind::Select, item, 0};
}

bool Is_Move(Name name) {
  return name == Name::Down || name == Name::Up || name == Name::Right || name == Name::Left ||
         name == Name::Home || name == Name::End;
}

// Where a move from `from` lands among `count` items; past an edge it stays. Right into the
// last, shorter column lands on its last item.
int Moved(Name name, int from, int count) {
  const int last = count - 1;
  switch (name) {
    case Name::Down:
      return from < last ? from + 1 : from;
    case Name::Up:
      return from > 0 ? from - 1 : from;
    case Name::Right:
      if (from + kItemsPerColumn <= last) {
        return from + kItemsPerColumn;
      }
      return last / kItemsPerColumn > from / kItemsPerColumn ? last : from;
    case Name::Left:
      return from >= kItemsPerColumn ? from - kItemsPerColumn : from;
    case Name::Home:
      return 0;
    case Name::End:
      return last;
    default:
      return from;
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

// The next item after `from` (from the first item when there is no `from`), wrapping, whose
// name starts with the character; `from` itself last.
std::optional<int> Next_Starting_With(char32_t character, const List_State& list,
                                      std::optional<int> from) {
  const int count = static_cast<int>(list.names.size());
  const int start = from ? *from + 1 : 0;
  for (int i = 0; i < count; i++) {
    const int item = (start + i) % count;
    if (Folded(First_Character(list.names[static_cast<std::size_t>(item)])) == Folded(character)) {
      return item;
    }
  }
  return std::nullopt;
}

bool Is_Ctrl_O(const platform::Key& key) {
  return key.ctrl && !key.alt && key.name == Name::Character &&
         (key.character == U'o' || key.character == U'O');
}

}  // namespace

Key_Action Act_On_Key(const platform::Key& key, const List_State& list) {
  if (Is_Ctrl_O(key)) {
    return {Kind::Open_Folder};
  }
  if (key.ctrl || key.alt) {
    return {};
  }
  const bool is_character = key.name == Name::Character;
  if (key.name == Name::Enter || (is_character && key.character == U' ')) {
    return {Kind::Play};
  }
  if (key.name == Name::Escape) {
    return {Kind::Quit};
  }
  if (key.name == Name::PageDown || key.name == Name::PageUp) {
    return {Kind::Turn_Page, 0, key.name == Name::PageDown ? 1 : -1};
  }
  const int count = static_cast<int>(list.names.size());
  // The item the field shows, if any.
  std::optional<int> shown;
  if (!list.field_empty && list.selected >= 0 && list.selected < count) {
    shown = list.selected;
  }
  std::optional<int> target;
  if (Is_Move(key.name) && count > 0) {
    target = shown ? Moved(key.name, *shown, count) : 0;
  } else if (is_character && Is_Letter_Or_Digit(key.character)) {
    target = Next_Starting_With(key.character, list, shown);
  }
  if (!target || target == shown) {
    return {};
  }
  return Select(*target);
}

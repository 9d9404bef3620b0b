// The folder prompt's line: characters inserted, removed and passed over at the cursor, and the
// bytes of a name in another encoding kept as they are.
#include "desktop/line_editor.h"

#include <string_view>

#include "platform/utf8.h"

namespace desktop {
namespace {

using platform::Key;
using Name = Key::Name;
namespace utf8 = platform::utf8;

bool is_typed_character(const Key& key) {
  return key.name == Name::Character && !key.ctrl && !key.alt && key.character >= 0x20 &&
         key.character != 0x7F;
}

// A byte that begins no valid UTF-8 sequence (a name in another encoding) is kept on the line
// as a code point no valid sequence decodes to, and comes back out as the same byte: such a
// folder is still found once the line is edited. On screen it shows as its Latin-1 character.
constexpr char32_t kStrayByteBase = 0xDC00;

char32_t line_character(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  return character.size() == 1 && lead >= 0x80 ? kStrayByteBase + lead
                                               : utf8::code_point(character);
}

enum class StrayBytes { AsTheyWere, AsLatin1 };

std::string line_bytes(std::u32string_view characters, StrayBytes stray) {
  std::string out;
  for (const char32_t c : characters) {
    const bool is_stray = c >= kStrayByteBase + 0x80 && c <= kStrayByteBase + 0xFF;
    if (is_stray && stray == StrayBytes::AsTheyWere) {
      out += static_cast<char>(c - kStrayByteBase);
    } else {
      utf8::append(out, is_stray ? c - kStrayByteBase : c);
    }
  }
  return out;
}

}  // namespace

LineEditor::Outcome LineEditor::apply(const Key& key) {
  if (is_typed_character(key)) {
    characters_.insert(cursor_++, 1, key.character);
    return Outcome::Editing;
  }
  if (key.ctrl || key.alt) {
    return Outcome::Editing;
  }
  switch (key.name) {
    case Name::Enter:
      return Outcome::Accepted;
    case Name::Escape:
      return Outcome::Cancelled;
    case Name::Tab:
      return Outcome::Complete;
    case Name::Backspace:
      if (cursor_ > 0) {
        characters_.erase(--cursor_, 1);
      }
      break;
    case Name::Delete:
      if (cursor_ < characters_.size()) {
        characters_.erase(cursor_, 1);
      }
      break;
    case Name::Left:
      cursor_ -= cursor_ > 0 ? 1 : 0;
      break;
    case Name::Right:
      cursor_ += cursor_ < characters_.size() ? 1 : 0;
      break;
    case Name::Home:
      cursor_ = 0;
      break;
    case Name::End:
      cursor_ = characters_.size();
      break;
    default:
      break;
  }
  return Outcome::Editing;
}

void LineEditor::replace(const std::string& text) {
  characters_.clear();
  utf8::for_each_character(
      text, [this](std::string_view character) { characters_ += line_character(character); });
  cursor_ = characters_.size();
}

std::string LineEditor::text() const {
  return line_bytes(characters_, StrayBytes::AsTheyWere);
}

std::string LineEditor::shown(std::size_t first, std::size_t count) const {
  return line_bytes(std::u32string_view(characters_).substr(first, count), StrayBytes::AsLatin1);
}

}  // namespace desktop

// The window's titles as plain text, made from the page numbers and the played file's path.
#include "titles/titles.h"

#include "platform/dos.h"
#include "platform/utf8.h"

namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD

// The text with each byte that begins no UTF-8 character replaced.
std::string Valid_Utf8(std::string_view text) {
  std::string valid;
  platform::utf8::for_each_character(text, [&](std::string_view character) {
    const bool stray = character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80;
    valid += stray ? std::string_view(kReplacementCharacter) : character;
  });
  return valid;
}

}  // namespace

std::string List_Title(int page, int pages) {
  std::string title = kProgramTitle;
  if (pages > 1) {
    title += " \u2014 page " + std::to_string(page) + " of " + std::to_string(pages);
  }
  return title;
}

std::string Playing_Title(std::string_view path) {
  const std::size_t separator = path.rfind(dos::kPathSeparator);
  const std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (name.empty()) {
    return kProgramTitle;
  }
  return Valid_Utf8(name) + " \u2014 playing (any key stops)";
}

// The window's titles as plain text, made from the page numbers, the folder and the file names.
#include "titles/titles.h"

#include "platform/utf8.h"

namespace {

constexpr char kReplacementCharacter[] = "\xEF\xBF\xBD";  // U+FFFD
constexpr char kDash[] = " \u2014 ";

// The text with each byte that begins no UTF-8 character replaced.
std::string Valid_Utf8(std::string_view text) {
  std::string valid;
  platform::utf8::for_each_character(text, [&](std::string_view character) {
    // UTF-8 gives a character above ASCII two bytes or more, so a piece of one byte from 0x80 up
    // is no character. "\xC3\x9C" passes as one piece; "\xC3" alone becomes U+FFFD.
    const bool stray = character.size() == 1 && static_cast<unsigned char>(character[0]) >= 0x80;
    valid += stray ? std::string_view(kReplacementCharacter) : character;
  });
  return valid;
}

// With '/' as separator, "a/b/X.VOC" gives "X.VOC". A path without one comes back whole, and one
// that ends in it gives an empty name, which Playing_Title tests for.
std::string_view File_Name(std::string_view path) {
  const std::size_t separator = path.rfind(dos::kPathSeparator);
  return separator == std::string_view::npos ? path : path.substr(separator + 1);
}

}  // namespace

std::string List_Title(int page, int pages, std::string_view chosen_name) {
  std::string title = kProgramTitle;
  if (!chosen_name.empty()) {
    title += kDash + Valid_Utf8(chosen_name);
  }
  if (pages > 1) {
    // One side of a + must be a std::string: kDash and "page " are both char arrays, which +
    // cannot join.
    title += kDash + std::string("page ") + std::to_string(page) + " of " + std::to_string(pages);
  }
  return title;
}

std::string Empty_Folder_Title(std::string_view folder) {
  // The size test keeps a folder that is only the separator, the root, from being emptied and then
  // shown as ".".
  if (folder.size() > 1 && folder.back() == dos::kPathSeparator) {
    folder.remove_suffix(1);
  }
  return kProgramTitle + (kDash + std::string("no voice files in ")) +
         Valid_Utf8(folder.empty() ? "." : folder);
}

std::string Playing_Title(std::string_view path) {
  const std::string_view name = File_Name(path);
  if (name.empty()) {
    return kProgramTitle;
  }
  return Valid_Utf8(name) + kDash + "playing (Space pauses, other keys stop)";
}

std::string Player_Ended_Title(std::string_view path, const dos::CommandEnd& end) {
  const std::string how =
      end.by_signal ? "the player was ended by signal " : "the player ended with status ";
  return Valid_Utf8(File_Name(path)) + kDash + how + std::to_string(end.code) +
         " (any key returns)";
}

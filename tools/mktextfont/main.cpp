// mktextfont: keeps the characters the text screen needs from a hex-layout font (GNU Unifont's
// unifont.hex) and writes them as TEXT8X16.HEX, the file the text screen reads.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "platform/text/text_font.h"

namespace {

struct CodeRange {
  char32_t first, last;
};

// ASCII, Latin-1, Latin Extended-A, general punctuation, arrows, box drawing, block elements,
// geometric shapes, the replacement character; and wide characters in common use (CJK
// punctuation, kana, full-width forms).
constexpr CodeRange kKeptRanges[] = {
    {0x0020, 0x007E}, {0x00A0, 0x017F}, {0x2010, 0x205E}, {0x2190, 0x21FF}, {0x2500, 0x259F},
    {0x25A0, 0x25FF}, {0x3000, 0x30FF}, {0xFF01, 0xFF60}, {0xFFFD, 0xFFFD},
};

bool kept(char32_t code) {
  for (const CodeRange& range : kKeptRanges) {
    if (code >= range.first && code <= range.last) {
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: mktextfont UNIFONT.HEX OUTPUT\n";
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::cerr << "mktextfont: cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::string temporary = std::string(argv[2]) + ".part";
  std::ofstream out(temporary);
  int written = 0;
  for (std::string line; std::getline(in, line);) {
    const auto entry = platform::text::parse_hex_line(line);
    if (entry && kept(entry->code)) {
      out << line << '\n';
      ++written;
    }
  }
  out.close();
  if (!out || written == 0 || std::rename(temporary.c_str(), argv[2]) != 0) {
    std::cerr << "mktextfont: could not write " << argv[2] << "\n";
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}

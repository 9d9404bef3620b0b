// UTF-8 both ways: each code point at the edges of the 1 … 4-byte forms comes back as it went.
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace platform::utf8 {
namespace {

TEST(Utf8Test, EncodedCharactersDecodeToTheirCodePoints) {
  const struct {
    char32_t code;
    std::size_t bytes;
  } cases[] = {{U'A', 1},  {0x7F, 1},      {0x80, 2},    {0x7FF, 2},
               {0x800, 3}, {U'\uFFFD', 3}, {0x10000, 4}, {0x10FFFF, 4}};
  for (const auto& c : cases) {
    std::string text;
    append(text, c.code);
    EXPECT_EQ(text.size(), c.bytes) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(character_length(text), c.bytes) << std::hex << static_cast<unsigned>(c.code);
    EXPECT_EQ(code_point(text), c.code) << std::hex << static_cast<unsigned>(c.code);
  }
}

}  // namespace
}  // namespace platform::utf8

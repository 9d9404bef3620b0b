// SDL's buttons and key presses as pointer bits and terminal keys, without a video driver.
#include "platform/backends/sdl_keys.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Checks the translation from SDL's button numbers, masks, key presses and text to the platform's
// own values by calling the conversion functions directly, so no window or event queue is needed.
// Key presses are built here with just a key code and modifiers, the rest zero, and compared field
// by field with the expected key.
SDL_Keysym keysym(SDL_Keycode sym, std::uint16_t mod = KMOD_NONE) {
  SDL_Keysym key{};
  key.sym = sym;
  key.mod = mod;
  return key;
}

TEST(SdlKeysTest, ButtonsBecomeThePointersBits) {
  EXPECT_EQ(button_bit(SDL_BUTTON_LEFT), 1);
  EXPECT_EQ(button_bit(SDL_BUTTON_RIGHT), 2);
  EXPECT_EQ(button_bit(SDL_BUTTON_MIDDLE), 4);
  EXPECT_EQ(button_bit(SDL_BUTTON_X1), 0);
  // Left gives 1 and middle 4, hence 5; the extra button adds no bit.
  EXPECT_EQ(buttons_from_mask(SDL_BUTTON_LMASK | SDL_BUTTON_MMASK | SDL_BUTTON_X2MASK), 5);
}

TEST(SdlKeysTest, NamedKeysAndCombinationsBecomeKeysPlainCharactersComeAsText) {
  struct Case {
    SDL_Keysym pressed;
    std::optional<Key> expected;
  };
  // A plain x expects no key here because characters arrive as text input instead.
  const Case cases[] = {
      {keysym(SDLK_KP_ENTER), Key{Key::Name::Enter}},
      {keysym(SDLK_PAGEDOWN, KMOD_LSHIFT), Key{.name = Key::Name::PageDown, .shift = true}},
      {keysym(SDLK_F7), Key{.name = Key::Name::Function, .function_number = 7}},
      {keysym(SDLK_c, KMOD_LCTRL), Key{.character = U'c', .ctrl = true}},
      {keysym(SDLK_x, KMOD_LALT), Key{.character = U'x', .alt = true}},
      {keysym(SDLK_x), std::nullopt},
      {keysym(SDLK_x, KMOD_RALT), std::nullopt},  // AltGr types characters
  };
  for (const Case& c : cases) {
    const auto key = key_from(c.pressed);
    // Stops before the dereferences below when only one side holds a key.
    ASSERT_EQ(key.has_value(), c.expected.has_value()) << c.pressed.sym;
    if (key) {
      EXPECT_EQ(key->name, c.expected->name) << c.pressed.sym;
      EXPECT_EQ(key->character, c.expected->character) << c.pressed.sym;
      EXPECT_EQ(key->function_number, c.expected->function_number) << c.pressed.sym;
      EXPECT_EQ(std::tuple(key->shift, key->alt, key->ctrl),
                std::tuple(c.expected->shift, c.expected->alt, c.expected->ctrl))
          << c.pressed.sym;
    }
  }
}

TEST(SdlKeysTest, TextInputBecomesOneKeyPerCharacterSkippingMalformedBytes) {
  // Four bytes give two keys: 0xC3 0xA9 is the UTF-8 form of U+00E9, and 0xFF cannot occur in
  // UTF-8.
  const auto keys = keys_from_text("a\xc3\xa9\xff");
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].character, U'a');
  EXPECT_EQ(keys[1].character, U'\u00e9');
}

}  // namespace
}  // namespace platform

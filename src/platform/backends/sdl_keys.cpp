// SDL's buttons and keys as plain pointer buttons and terminal keys.
#include "platform/backends/sdl_keys.h"

#include "platform/utf8.h"

namespace platform {
namespace {

// Keys a terminal sends as sequences of their own; None for keys that come as text.
Key::Name named_key(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Name::Enter;
    case SDLK_TAB:
      return Key::Name::Tab;
    case SDLK_BACKSPACE:
      return Key::Name::Backspace;
    case SDLK_ESCAPE:
      return Key::Name::Escape;
    case SDLK_UP:
      return Key::Name::Up;
    case SDLK_DOWN:
      return Key::Name::Down;
    case SDLK_LEFT:
      return Key::Name::Left;
    case SDLK_RIGHT:
      return Key::Name::Right;
    case SDLK_INSERT:
      return Key::Name::Insert;
    case SDLK_DELETE:
      return Key::Name::Delete;
    case SDLK_HOME:
      return Key::Name::Home;
    case SDLK_END:
      return Key::Name::End;
    case SDLK_PAGEUP:
      return Key::Name::PageUp;
    case SDLK_PAGEDOWN:
      return Key::Name::PageDown;
    default:
      return sym >= SDLK_F1 && sym <= SDLK_F12 ? Key::Name::Function : Key::Name::Character;
  }
}

}  // namespace

std::uint16_t button_bit(std::uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return 1;
    case SDL_BUTTON_RIGHT:
      return 2;
    case SDL_BUTTON_MIDDLE:
      return 4;
    default:
      return 0;
  }
}

std::uint16_t buttons_from_mask(std::uint32_t mask) {
  std::uint16_t buttons = 0;
  for (const std::uint8_t button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE}) {
    if ((mask & SDL_BUTTON(button)) != 0) {
      buttons |= button_bit(button);
    }
  }
  return buttons;
}

// A key press as a terminal key: named keys, and characters typed with Ctrl or Alt held.
// Plain characters come as text input instead (they depend on the keyboard layout).
std::optional<Key> key_from(const SDL_Keysym& keysym) {
  Key key;
  key.shift = (keysym.mod & KMOD_SHIFT) != 0;
  key.alt = (keysym.mod & KMOD_LALT) != 0;
  key.ctrl = (keysym.mod & KMOD_CTRL) != 0;
  key.name = named_key(keysym.sym);
  if (key.name == Key::Name::Function) {
    key.function_number = keysym.sym - SDLK_F1 + 1;
    return key;
  }
  if (key.name != Key::Name::Character) {
    return key;
  }
  if ((keysym.mod & kCombiningModifiers) != 0 && keysym.sym >= 0x20 && keysym.sym < 0x7F) {
    key.character = static_cast<char32_t>(keysym.sym);
    return key;
  }
  return std::nullopt;
}

// The code points of UTF-8 text, as SDL's text input delivers it; malformed bytes are skipped.
std::deque<Key> keys_from_text(const char* text) {
  std::deque<Key> keys;
  utf8::for_each_character(text, [&](std::string_view character) {
    if (character.size() > 1 || utf8::is_ascii(character)) {
      keys.push_back(Key{Key::Name::Character, utf8::code_point(character)});
    }
  });
  return keys;
}

}  // namespace platform

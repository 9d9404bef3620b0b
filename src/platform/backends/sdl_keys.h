// SDL's mouse buttons and key presses as the plain values of the seams: pointer button bits and
// terminal keys. Pure: no video driver needed.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/session/host.h"

namespace platform {

// Ctrl and the left Alt make a key a combination; the right Alt (AltGr) types characters.
constexpr std::uint16_t kCombiningModifiers = KMOD_CTRL | KMOD_LALT;

// The pointer's bit (1 left, 2 right, 4 middle) of an SDL button; 0 for other buttons.
std::uint16_t button_bit(std::uint8_t sdl_button);
// The pointer's bits of SDL's mask of buttons held.
std::uint16_t buttons_from_mask(std::uint32_t mask);
// A key press as a terminal key: named keys, and characters typed with Ctrl or Alt held.
// Plain characters come as text input instead (they depend on the keyboard layout): nullopt.
std::optional<Key> key_from(const SDL_Keysym& keysym);
// The characters of SDL's text input (UTF-8) as keys; malformed bytes are skipped.
std::deque<Key> keys_from_text(const char* text);

}  // namespace platform

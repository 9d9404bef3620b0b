// Keys typed in the window, encoded as a terminal sends them, by libvterm's keyboard.
#include "platform/text/terminal_keys.h"

namespace platform::text {
namespace {

// Gives libvterm's code for a named key. Character has none and yields VTERM_KEY_NONE, so
// send_key_to_terminal sends characters another way.
VTermKey vterm_key(Key::Name name, int function_number) {
  switch (name) {
    case Key::Name::Enter:
      return VTERM_KEY_ENTER;
    case Key::Name::Tab:
      return VTERM_KEY_TAB;
    case Key::Name::Backspace:
      return VTERM_KEY_BACKSPACE;
    case Key::Name::Escape:
      return VTERM_KEY_ESCAPE;
    case Key::Name::Up:
      return VTERM_KEY_UP;
    case Key::Name::Down:
      return VTERM_KEY_DOWN;
    case Key::Name::Left:
      return VTERM_KEY_LEFT;
    case Key::Name::Right:
      return VTERM_KEY_RIGHT;
    case Key::Name::Insert:
      return VTERM_KEY_INS;
    case Key::Name::Delete:
      return VTERM_KEY_DEL;
    case Key::Name::Home:
      return VTERM_KEY_HOME;
    case Key::Name::End:
      return VTERM_KEY_END;
    case Key::Name::PageUp:
      return VTERM_KEY_PAGEUP;
    case Key::Name::PageDown:
      return VTERM_KEY_PAGEDOWN;
    case Key::Name::Function:
      // The macro adds the number to the code of function key 0, so 1 gives F1; the sum is an int
      // and needs the cast.
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function_number));
    case Key::Name::Character:
      break;
  }
  return VTERM_KEY_NONE;
}

// The modifiers are separate bits, so shift with ctrl is 1 | 4 = 5. They are gathered in an int
// because C++ does not turn the result of | back into the enum by itself.
VTermModifier modifiers_of(const Key& key) {
  int mod = VTERM_MOD_NONE;
  mod |= key.shift ? VTERM_MOD_SHIFT : 0;
  mod |= key.alt ? VTERM_MOD_ALT : 0;
  mod |= key.ctrl ? VTERM_MOD_CTRL : 0;
  return static_cast<VTermModifier>(mod);
}

}  // namespace

// libvterm takes characters and named keys through separate calls, both with the same modifiers.
// Ctrl with 'c' goes the character way and comes out as byte 3.
void send_key_to_terminal(VTerm* terminal, const Key& key) {
  const VTermModifier mod = modifiers_of(key);
  if (key.name == Key::Name::Character) {
    vterm_keyboard_unichar(terminal, key.character, mod);
  } else {
    vterm_keyboard_key(terminal, vterm_key(key.name, key.function_number), mod);
  }
}

}  // namespace platform::text

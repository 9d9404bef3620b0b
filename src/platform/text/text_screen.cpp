// The text screen on libvterm: bytes in, cells out, keys encoded as a terminal sends them, and
// the cells drawn into the picture (only those that changed since the last drawing).
#include "platform/text/text_screen.h"

#include <vterm.h>

#include <climits>

#include "platform/utf8.h"

namespace platform::text {
namespace {

// Terminal colour index 0 … 15 (black, red, green, yellow, blue, magenta, cyan, white, then
// the bright ones) → our colour number.
constexpr std::uint8_t kAnsiToColour[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

VTermColor vterm_rgb(std::uint8_t colour_number) {
  const Rgb rgb = kPalette[colour_number];
  VTermColor colour;
  vterm_color_rgb(&colour, rgb.r, rgb.g, rgb.b);
  return colour;
}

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
      return static_cast<VTermKey>(VTERM_KEY_FUNCTION(function_number));
    case Key::Name::Character:
      break;
  }
  return VTERM_KEY_NONE;
}

VTermModifier modifiers_of(const Key& key) {
  int mod = VTERM_MOD_NONE;
  mod |= key.shift ? VTERM_MOD_SHIFT : 0;
  mod |= key.alt ? VTERM_MOD_ALT : 0;
  mod |= key.ctrl ? VTERM_MOD_CTRL : 0;
  return static_cast<VTermModifier>(mod);
}

}  // namespace

std::uint8_t nearest_colour(Rgb colour) {
  std::uint8_t best = 0;
  int best_distance = INT_MAX;
  for (std::uint8_t number = 0; number < kPalette.size(); ++number) {
    const int dr = kPalette[number].r - colour.r;
    const int dg = kPalette[number].g - colour.g;
    const int db = kPalette[number].b - colour.b;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = number;
      best_distance = distance;
    }
  }
  return best;
}

// libvterm's terminal and screen model, with the state our callbacks keep.
struct TextScreen::Terminal {
  Terminal() : vt(vterm_new(kRows, kColumns)), screen(vterm_obtain_screen(vt)) {
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Terminal::on_output, this);
    static const VTermScreenCallbacks callbacks = {
        .damage = nullptr,
        .moverect = nullptr,
        .movecursor = nullptr,
        .settermprop = &Terminal::on_property,
        .bell = nullptr,
        .resize = nullptr,
        .sb_pushline = nullptr,
        .sb_popline = nullptr,
    };
    vterm_screen_set_callbacks(screen, &callbacks, this);
    reset();
  }
  ~Terminal() { vterm_free(vt); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // A hard reset, then our colours: the terminal palette and the defaults are ours, and bold
  // brightens the eight base colours as the old text mode did.
  void reset() {
    vterm_screen_reset(screen, 1);
    VTermState* state = vterm_obtain_state(vt);
    for (int index = 0; index < 16; ++index) {
      const VTermColor colour = vterm_rgb(kAnsiToColour[index]);
      vterm_state_set_palette_color(state, index, &colour);
    }
    const VTermColor foreground = vterm_rgb(kDefaultForeground);
    const VTermColor background = vterm_rgb(kDefaultBackground);
    vterm_state_set_default_colors(state, &foreground, &background);
    vterm_state_set_bold_highbright(state, 1);
    vterm_screen_reset(screen, 1);
    cursor_visible = true;
  }

  static void on_output(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (self->key_output) {
      self->key_output(std::string_view(bytes, length));
    }
  }

  static int on_property(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_CURSORVISIBLE) {
      static_cast<Terminal*>(user)->cursor_visible = value->boolean != 0;
    }
    return 1;
  }

  // The defaults and the 16 base colours map directly; other colours to the nearest of ours.
  std::uint8_t colour_number(VTermColor colour, std::uint8_t default_number) const {
    if ((colour.type & VTERM_COLOR_DEFAULT_MASK) != 0) {
      return default_number;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
      return kAnsiToColour[colour.indexed.idx];
    }
    vterm_screen_convert_color_to_rgb(screen, &colour);
    return nearest_colour(Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue});
  }

  VTerm* vt;
  VTermScreen* screen;
  bool cursor_visible = true;
  std::function<void(std::string_view)> key_output;
};

TextScreen::TextScreen(TextFont font)
    : font_(std::move(font)), terminal_(std::make_unique<Terminal>()) {}

TextScreen::~TextScreen() = default;

void TextScreen::write(std::string_view bytes) {
  vterm_input_write(terminal_->vt, bytes.data(), bytes.size());
}

void TextScreen::clear() {
  terminal_->reset();
}

void TextScreen::send_key(const Key& key) {
  const VTermModifier mod = modifiers_of(key);
  if (key.name == Key::Name::Character) {
    vterm_keyboard_unichar(terminal_->vt, key.character, mod);
  } else {
    vterm_keyboard_key(terminal_->vt, vterm_key(key.name, key.function_number), mod);
  }
}

void TextScreen::set_key_output(std::function<void(std::string_view)> output) {
  terminal_->key_output = std::move(output);
}

Cell TextScreen::cell(CellPosition position) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(terminal_->screen, VTermPos{position.row, position.column}, &raw);
  Cell cell;
  cell.code = raw.chars[0] == static_cast<std::uint32_t>(-1) ? Cell::kWideContinuation
                                                             : static_cast<char32_t>(raw.chars[0]);
  cell.width = raw.width > 0 ? raw.width : 1;
  cell.foreground = terminal_->colour_number(raw.fg, kDefaultForeground);
  cell.background = terminal_->colour_number(raw.bg, kDefaultBackground);
  if (raw.attrs.reverse) {
    std::swap(cell.foreground, cell.background);
  }
  cell.underline = raw.attrs.underline != VTERM_UNDERLINE_OFF;
  return cell;
}

std::string TextScreen::row_text(int row) const {
  std::string text;
  std::size_t kept = 0;
  for (int column = 0; column < kColumns; ++column) {
    const Cell here = cell({row, column});
    if (here.code == Cell::kWideContinuation) {
      continue;
    }
    utf8::append(text, here.code == 0 ? U' ' : here.code);
    if (here.code != 0 && here.code != U' ') {
      kept = text.size();
    }
  }
  text.resize(kept);
  return text;
}

CellPosition TextScreen::cursor() const {
  VTermPos position;
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_->vt), &position);
  return {position.row, position.col};
}

bool TextScreen::cursor_visible() const {
  return terminal_->cursor_visible;
}

bool TextScreen::render(bool cursor_on) {
  const CellPosition cursor_at = cursor();
  const bool cursor_shown = cursor_on && cursor_visible();
  bool drew = false;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const CellPosition position{row, column};
      const Cell now = cell(position);
      const bool with_cursor = cursor_shown && position == cursor_at;
      Shown& shown = shown_[static_cast<std::size_t>(row * kColumns + column)];
      if (shown.rendered && shown.cell == now && shown.cursor == with_cursor) {
        continue;
      }
      shown = Shown{now, with_cursor, true};
      // The left half of a wide character draws both cells; a changed one redraws its right.
      if (now.code != Cell::kWideContinuation) {
        draw_cell(position, now, with_cursor);
        if (now.width == 2 && column + 1 < kColumns) {
          shown_[static_cast<std::size_t>(row * kColumns + column + 1)].rendered = false;
        }
      }
      drew = true;
    }
  }
  return drew;
}

// Background, glyph (clipped to the cells it covers), underline; the cursor is an underline of
// two rows at the bottom of its cell, as on the old text screen.
void TextScreen::draw_cell(CellPosition position, const Cell& cell, bool with_cursor) {
  const int left = position.column * kCellWidthPx;
  const int top = kTopPx + position.row * kCellHeightPx;
  const int width_px = kCellWidthPx * cell.width;
  const Glyph* glyph = cell.code == 0 ? nullptr : font_.glyph_or_replacement(cell.code);
  for (int y = 0; y < kCellHeightPx; ++y) {
    const std::uint16_t bits = glyph != nullptr ? glyph->rows[static_cast<std::size_t>(y)] : 0;
    const bool line =
        (cell.underline && y == kCellHeightPx - 2) || (with_cursor && y >= kCellHeightPx - 2);
    for (int x = 0; x < width_px; ++x) {
      const bool ink = line || (glyph != nullptr && x < glyph->width_px &&
                                ((bits >> (glyph->width_px - 1 - x)) & 1) != 0);
      picture_.set(left + x, top + y, ink ? cell.foreground : cell.background);
    }
  }
}

}  // namespace platform::text

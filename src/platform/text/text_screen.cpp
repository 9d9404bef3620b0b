// The text screen on libvterm's terminal state: bytes in, cells (kept in rows of our own) out,
// keys encoded as a terminal sends them (drawing the cells: text_screen_drawing.cpp).
#include "platform/text/text_screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/text/terminal_keys.h"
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

// One cell as the terminal left it: its first character (0 blank, kWideContinuation the right
// half of a wide character) and the pen it was written or blanked with, colours as our numbers.
struct StoredCell {
  static constexpr std::uint8_t kUnderline = 1;
  static constexpr std::uint8_t kReverse = 2;
  static constexpr std::uint8_t kProtected = 4;  // kept by a selective erase
  char32_t code = 0;
  std::uint8_t foreground = kDefaultForeground;
  std::uint8_t background = kDefaultBackground;
  std::uint8_t flags = 0;  // whole bytes: a glyph is stored with one write, not a bit at a time
  bool has(std::uint8_t flag) const { return (flags & flag) != 0; }
  void set(std::uint8_t flag, bool on) {
    flags = static_cast<std::uint8_t>(on ? flags | flag : flags & ~flag);
  }
};
static_assert(sizeof(StoredCell) == 8, "a cell is one word: a blanked row is a run of stores");

using StoredRow = std::array<StoredCell, kColumns>;

constexpr std::uint32_t kAllRows = (std::uint32_t{1} << kRows) - 1;

// libvterm's terminal state (the parser, the cursor, modes, the pen's escape sequences) feeding
// cells of our own. The rows sit in a ring: the screen's row r is stored_[row_at[r]], so a
// scroll turns row_at and blanks the rows it brings in, and a line feed at the bottom moves no
// cell.
struct TextScreen::Terminal {
  Terminal() : vt(vterm_new(kRows, kColumns)), state(vterm_obtain_state(vt)) {
    vterm_set_utf8(vt, 1);
    vterm_output_set_callback(vt, &Terminal::on_output, this);
    static const VTermStateCallbacks callbacks = {
        .putglyph = &Terminal::on_glyph,
        .movecursor = nullptr,
        .scrollrect = &Terminal::on_scroll,
        .moverect = &Terminal::on_move,
        .erase = &Terminal::on_erase,
        .initpen = nullptr,
        .setpenattr = &Terminal::on_pen,
        .settermprop = &Terminal::on_property,
        .bell = nullptr,
        .resize = nullptr,
        .setlineinfo = nullptr,
    };
    vterm_state_set_callbacks(state, &callbacks, this);
    for (std::size_t row = 0; row < row_at.size(); ++row) {
      row_at[row] = static_cast<std::uint8_t>(row);
    }
    reset();
  }
  ~Terminal() { vterm_free(vt); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // A hard reset with our colours: the terminal palette and the defaults are ours, and bold
  // brightens the eight base colours as the old text mode did. The reset blanks every cell.
  void reset() {
    for (int index = 0; index < 16; ++index) {
      const VTermColor colour = vterm_rgb(kAnsiToColour[index]);
      vterm_state_set_palette_color(state, index, &colour);
    }
    const VTermColor foreground = vterm_rgb(kDefaultForeground);
    const VTermColor background = vterm_rgb(kDefaultBackground);
    vterm_state_set_default_colors(state, &foreground, &background);
    vterm_state_set_bold_highbright(state, 1);
    vterm_state_reset(state, 1);
    reverse_screen = false;
    cursor_visible = true;
    changed_rows = kAllRows;
  }

  // The rows changed since the last call, a bit for each (row_bit).
  std::uint32_t take_changed_rows() { return std::exchange(changed_rows, 0); }

  StoredRow& row(int screen_row) { return stored[row_at[static_cast<std::size_t>(screen_row)]]; }
  const StoredRow& row(int screen_row) const {
    return stored[row_at[static_cast<std::size_t>(screen_row)]];
  }
  StoredCell& at(int screen_row, int column) {
    return row(screen_row)[static_cast<std::size_t>(column)];
  }

  static void on_output(const char* bytes, std::size_t length, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (self->key_output) {
      self->key_output(std::string_view(bytes, length));
    }
  }

  // The glyph's first character with the pen; a wide glyph marks the cells it also covers.
  static int on_glyph(VTermGlyphInfo* info, VTermPos position, void* user) {
    auto* self = static_cast<Terminal*>(user);
    StoredCell& cell = self->at(position.row, position.col);
    // Made whole before it is stored: one store, not a store and a read of part of it.
    StoredCell glyph = info->chars[0] != 0 ? self->pen : cell;
    if (info->chars[0] != 0) {
      glyph.code = info->chars[0];
    }
    glyph.set(StoredCell::kProtected, info->protected_cell != 0);
    cell = glyph;
    self->changed_rows |= row_bit(position.row);
    for (int column = position.col + 1; column < position.col + info->width && column < kColumns;
         ++column) {
      self->at(position.row, column).code = Cell::kWideContinuation;
    }
    return 1;
  }

  // Whole rows scrolling up or down turn the ring within the rect; anything narrower moves cells.
  static int on_scroll(VTermRect rect, int downward, int rightward, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (rightward != 0 || rect.start_col != 0 || rect.end_col != kColumns) {
      vterm_scroll_rect(rect, downward, rightward, &Terminal::on_move, &Terminal::on_erase, user);
      return 1;
    }
    self->mark_changed(rect.start_row, rect.end_row);
    const int height = rect.end_row - rect.start_row;
    const int shift = std::clamp(downward, -height, height);
    const auto first = self->row_at.begin() + rect.start_row;
    const auto last = self->row_at.begin() + rect.end_row;
    VTermRect blanked = rect;
    if (shift > 0) {
      std::rotate(first, first + shift, last);
      blanked.start_row = rect.end_row - shift;
    } else {
      std::rotate(first, last + shift, last);
      blanked.end_row = rect.start_row - shift;
    }
    return on_erase(blanked, 0, user);
  }

  static int on_move(VTermRect destination, VTermRect source, void* user) {
    auto* self = static_cast<Terminal*>(user);
    const int rows = destination.end_row - destination.start_row;
    const int columns = destination.end_col - destination.start_col;
    const bool upward = destination.start_row <= source.start_row;
    self->mark_changed(destination.start_row, destination.end_row);
    for (int step = 0; step < rows; ++step) {
      const int offset = upward ? step : rows - 1 - step;
      std::memmove(&self->at(destination.start_row + offset, destination.start_col),
                   &self->at(source.start_row + offset, source.start_col),
                   static_cast<std::size_t>(columns) * sizeof(StoredCell));
    }
    return 1;
  }

  // Blank cells take the whole pen; a selective erase keeps the protected ones.
  static int on_erase(VTermRect rect, int selective, void* user) {
    auto* self = static_cast<Terminal*>(user);
    StoredCell blank = self->pen;
    blank.code = 0;
    self->mark_changed(rect.start_row, rect.end_row);
    for (int row = rect.start_row; row < rect.end_row; ++row) {
      const auto first = self->row(row).begin() + rect.start_col;
      const auto last = self->row(row).begin() + rect.end_col;
      if (selective == 0) {
        std::fill(first, last, blank);
      } else {
        std::replace_if(
            first, last, [](const StoredCell& cell) { return !cell.has(StoredCell::kProtected); },
            blank);
      }
    }
    return 1;
  }

  static int on_pen(VTermAttr attribute, VTermValue* value, void* user) {
    auto* self = static_cast<Terminal*>(user);
    switch (attribute) {
      case VTERM_ATTR_UNDERLINE:
        self->pen.set(StoredCell::kUnderline, value->number != VTERM_UNDERLINE_OFF);
        break;
      case VTERM_ATTR_REVERSE:
        self->pen.set(StoredCell::kReverse, value->boolean != 0);
        break;
      case VTERM_ATTR_FOREGROUND:
        self->pen.foreground = self->colour_number(value->color, kDefaultForeground);
        break;
      case VTERM_ATTR_BACKGROUND:
        self->pen.background = self->colour_number(value->color, kDefaultBackground);
        break;
      default:  // bold reaches us as the brightened colour; the rest are not drawn
        break;
    }
    return 1;
  }

  static int on_property(VTermProp property, VTermValue* value, void* user) {
    auto* self = static_cast<Terminal*>(user);
    if (property == VTERM_PROP_CURSORVISIBLE) {
      self->cursor_visible = value->boolean != 0;
    } else if (property == VTERM_PROP_REVERSE) {
      self->reverse_screen = value->boolean != 0;
      self->changed_rows = kAllRows;
    }
    return 1;
  }

  void mark_changed(int first_row, int end_row) {
    for (int row = first_row; row < end_row; ++row) {
      changed_rows |= row_bit(row);
    }
  }

  // The defaults and the 16 base colours map directly; other colours to the nearest of ours.
  std::uint8_t colour_number(VTermColor colour, std::uint8_t default_number) const {
    if ((colour.type & VTERM_COLOR_DEFAULT_MASK) != 0) {
      return default_number;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16) {
      return kAnsiToColour[colour.indexed.idx];
    }
    vterm_state_convert_color_to_rgb(state, &colour);
    return nearest_colour(Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue});
  }

  VTerm* vt;
  VTermState* state;
  std::array<StoredRow, kRows> stored{};
  std::array<std::uint8_t, kRows> row_at{};
  StoredCell pen;
  std::uint32_t changed_rows = kAllRows;  // screen rows changed since the last drawing
  bool reverse_screen = false;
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
  send_key_to_terminal(terminal_->vt, key);
}

void TextScreen::set_key_output(std::function<void(std::string_view)> output) {
  terminal_->key_output = std::move(output);
}

Cell TextScreen::cell(CellPosition position) const {
  const StoredRow& row = terminal_->row(position.row);
  const StoredCell& stored = row[static_cast<std::size_t>(position.column)];
  Cell cell;
  cell.code = stored.code;
  const bool continued =
      position.column + 1 < kColumns &&
      row[static_cast<std::size_t>(position.column) + 1].code == Cell::kWideContinuation;
  cell.width = continued ? 2 : 1;
  cell.foreground = stored.foreground;
  cell.background = stored.background;
  if (stored.has(StoredCell::kReverse) != terminal_->reverse_screen) {
    std::swap(cell.foreground, cell.background);
  }
  cell.underline = stored.has(StoredCell::kUnderline);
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
  vterm_state_get_cursorpos(terminal_->state, &position);
  return {position.row, position.col};
}

bool TextScreen::cursor_visible() const {
  return terminal_->cursor_visible;
}

std::uint32_t TextScreen::take_changed_rows() {
  return terminal_->take_changed_rows();
}

}  // namespace platform::text

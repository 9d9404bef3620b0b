// The text screen: 80 × 25 cells fed by libvterm's terminal state and kept in rows of our own,
// drawn as 8 × 16 glyphs in our 16 colours into a 640 × 480 picture (640 × 400 centred), with a
// blinking cursor.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/framebuffer/framebuffer.h"
#include "platform/session/host.h"
#include "platform/text/text_font.h"

namespace platform::text {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;
inline constexpr int kTopPx = (kScreenHeightPx - kRows * kCellHeightPx) / 2;
inline constexpr int kDefaultForeground = 7;  // light grey on black, as the old text mode
inline constexpr int kDefaultBackground = 0;

// What one cell shows: its character (0 for blank, kWideContinuation for the right half of a
// wide character), how many cells it covers, its colour numbers after bold and reverse.
struct Cell {
  static constexpr char32_t kWideContinuation = 0xFFFFFFFF;
  char32_t code = 0;
  int width = 1;
  std::uint8_t foreground = kDefaultForeground;
  std::uint8_t background = kDefaultBackground;
  bool underline = false;
  bool operator==(const Cell&) const = default;
};

struct CellPosition {
  int row = 0;
  int column = 0;
  bool operator==(const CellPosition&) const = default;
};

class TextScreen {
 public:
  explicit TextScreen(TextFont font);
  ~TextScreen();
  TextScreen(const TextScreen&) = delete;
  TextScreen& operator=(const TextScreen&) = delete;

  // Bytes as a terminal receives them: UTF-8 text and control and escape sequences.
  void write(std::string_view bytes);
  // Blank in the default colours, cursor home and shown, every mode back to its start.
  void clear();

  // A key, encoded as a terminal sends it, goes to the key output (the command's terminal);
  // without one it is dropped.
  void send_key(const Key& key);
  void set_key_output(std::function<void(std::string_view)> output);

  Cell cell(CellPosition position) const;
  // The characters of a row as UTF-8, trailing blanks dropped.
  std::string row_text(int row) const;
  CellPosition cursor() const;
  bool cursor_visible() const;

  // Draws into the picture the cells that changed since the last call, the cursor's cell drawn
  // with its underline when cursor_on; true when any cell was drawn. Only the rows the terminal
  // changed since then, and the cursor's old and new rows, are looked at.
  bool render(bool cursor_on);
  const Framebuffer& picture() const { return picture_; }

 private:
  struct Terminal;
  // Draws the cells of a row that differ from what the picture shows; true when any was drawn.
  bool render_row(int row, int cursor_column);
  void draw_cell(CellPosition position, const Cell& cell, bool with_cursor);

  TextFont font_;
  std::unique_ptr<Terminal> terminal_;
  Framebuffer picture_;
  // What the picture shows of each cell; rendered_ false forces a cell to be drawn.
  struct Shown {
    Cell cell;
    bool cursor = false;
    bool rendered = false;
  };
  std::array<Shown, std::size_t{kRows} * kColumns> shown_{};
  int cursor_drawn_row_ = -1;  // where the picture shows the cursor (-1: nowhere)
};

// The colour number of our palette nearest to an RGB colour.
std::uint8_t nearest_colour(Rgb colour);

}  // namespace platform::text

// The text screen's cells drawn into its picture: only the rows changed since the last drawing
// and the cursor's, and in them only the cells that differ from what the picture shows.
#include <cstddef>
#include <cstdint>

#include "platform/text/text_screen.h"

namespace platform::text {

bool TextScreen::render(bool cursor_on) {
  const CellPosition cursor_at = cursor();
  const bool cursor_shown = cursor_on && cursor_visible();
  std::uint32_t rows = take_changed_rows();
  if (cursor_drawn_row_ >= 0) {
    rows |= row_bit(cursor_drawn_row_);
  }
  if (cursor_shown) {
    rows |= row_bit(cursor_at.row);
  }
  bool drew = false;
  for (int row = 0; row < kRows; ++row) {
    if ((rows & row_bit(row)) != 0) {
      const int cursor_column = cursor_shown && cursor_at.row == row ? cursor_at.column : -1;
      drew = render_row(row, cursor_column) || drew;
    }
  }
  cursor_drawn_row_ = cursor_shown ? cursor_at.row : -1;
  return drew;
}

bool TextScreen::render_row(int row, int cursor_column) {
  bool drew = false;
  for (int column = 0; column < kColumns; ++column) {
    const CellPosition position{row, column};
    const Cell now = cell(position);
    const bool with_cursor = column == cursor_column;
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

// Draws the main screen, completely and from scratch, in a fixed order of steps.
#include "screen/screen.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "platform/graphics.h"
#include "platform/utf8.h"
#include "screen/layout.h"

namespace {

std::int16_t x;  // index of the item being drawn
std::int16_t y;  // text y of the item's row

// Width a list name may take: up to the next column's item box, or the inner frame.
int Name_Room(int x_pos) {
  int next_box = x_pos + kColumnStep + kBoxFromNameLeft;
  return (x_pos >= kLastColumnX ? kInnerFrameRight : next_box) - x_pos;
}

// Shows that a name was cut to its room.
constexpr const char* kCutMark = "~";

int Text_Width(const std::string& text) {
  return textwidth(text.c_str());
}

// Bytes of the longest beginning of `text`, in whole characters and of at most max_bytes, that
// is at most room_px wide with `suffix` after it (0 when none is).
std::size_t Fitting_Length(std::string_view text, std::string_view suffix, int room_px,
                           std::size_t max_bytes) {
  std::size_t length = 0;
  while (length < text.size()) {
    const std::size_t next = length + platform::utf8::character_length(text.substr(length));
    if (next > max_bytes ||
        Text_Width(std::string(text.substr(0, next)) + std::string(suffix)) > room_px) {
      break;
    }
    length = next;
  }
  return length;
}

// The name as the list shows it at (x_pos, y_pos), cut to its room.
std::string Listed_Name(int item, int x_pos) {
  char shown[kEntryBytes];
  Fit_Name(hold[item], Name_Room(x_pos), shown, sizeof shown);
  return shown;
}

void Draw_List() {
  std::int16_t x_pos = kFirstNameX;
  y = kFirstRowY;
  x = 0;
  while (x < num_recs - 1) {
    setcolor(8);
    rectangle(x_pos + kBoxFromNameLeft, y + kBoxFromNameTop, x_pos + kBoxFromNameRight,
              y + kBoxFromNameBottom);
    setfillstyle(1, 14);
    floodfill(x_pos + kBoxFromNameLeft + 2, y + kBoxFromNameTop + 1, 8);
    setcolor(7);
    outtextxy(x_pos, y, Listed_Name(x, x_pos).c_str());
    y += kRowStep;
    if (y > kLastRowY) {
      y = kFirstRowY;
      x_pos += kColumnStep;
    }
    x++;
  }
}

void Draw_Button(const Screen_Box& button, int label_x, const char* label) {
  setcolor(0);
  setfillstyle(1, 14);
  rectangle(button.left, button.top, button.right, button.bottom);
  floodfill(button.left + 1, button.top + 1, 0);
  setcolor(15);
  outtextxy(label_x, kLabelY, label);
}

}  // namespace

void Fit_Name(const char* name, int room_px, char* out, std::size_t out_bytes) {
  const std::string_view whole(name);
  std::size_t length = Fitting_Length(whole, "", room_px, out_bytes - 1);
  std::string shown(whole.substr(0, length));
  if (length < whole.size()) {
    // Cut: the last character shown gives way to the mark, and more go while it does not fit.
    length = Fitting_Length(whole, kCutMark, room_px, length == 0 ? 0 : length - 1);
    shown =
        std::string(whole.substr(0, length)) + (Text_Width(kCutMark) <= room_px ? kCutMark : "");
  }
  std::memcpy(out, shown.c_str(), shown.size() + 1);
}

void Draw_Key_Mark(int item, bool shown) {
  const int x_pos = kFirstNameX + item / kItemsPerColumn * kColumnStep;
  const int y_pos = kFirstRowY + item % kItemsPerColumn * kRowStep;
  settextstyle(2, 0, 4);
  const std::string name = Listed_Name(item, x_pos);
  // The same glyphs over the grey ones, and a line under them in the row's free pixels.
  setcolor(shown ? 14 : 7);
  outtextxy(x_pos, y_pos, name.c_str());
  setcolor(shown ? 14 : 1);
  const int underline_y = y_pos + kMarkFromNameTop;
  rectangle(x_pos, underline_y, x_pos + std::max(Text_Width(name), 1) - 1, underline_y);
}

void Draw_Screen() {
  setfillstyle(1, 1);
  floodfill(1, 1, 1);
  setcolor(15);
  rectangle(0, 0, 639, 479);
  rectangle(3, 3, 637, 477);
  settextstyle(1, 0, 3);
  setcolor(0);
  outtextxy(167, 5, kProgramTitle);
  setcolor(15);
  outtextxy(170, 3, kProgramTitle);

  settextstyle(2, 0, 4);
  Draw_List();

  setcolor(15);
  settextstyle(2, 0, 5);
  outtextxy(40, 430, "File to play --->");
  setcolor(0);
  rectangle(kNameField.left, kNameField.top, kNameField.right, kNameField.bottom);
  setfillstyle(0, 0);
  floodfill(kNameField.left + 1, kNameField.top + 1, 0);
  setcolor(15);
  rectangle(kNameField.left, kNameField.top, kNameField.right, kNameField.bottom);

  Draw_Button(kQuitButton, kQuitLabelX, "Quit");
  Draw_Button(kPlayButton, kPlayLabelX, "Play");

  setcolor(12);
  settextstyle(2, 0, 4);
  outtextxy(240, 460, "Programming by Quennor");
}

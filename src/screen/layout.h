// Where the main screen puts things: the list's columns and rows with an item box beside each
// name, the name field and the two buttons. The drawing and the click dispatch both use it.
#pragma once

// A rectangle with both corners included.
struct Screen_Box {
  int left, top, right, bottom;
};

// The list: item k stands in column k div 24, row k mod 24. A name's text is placed by its
// top-left corner; its item box lies to its left, given relative to that corner.
inline constexpr int kItemsPerColumn = 24;
inline constexpr int kFirstNameX = 80;
inline constexpr int kFirstRowY = 40;
inline constexpr int kLastRowY = 385;  // the 24th row; the next item starts a new column
inline constexpr int kRowStep = 15;
inline constexpr int kColumnStep = 140;
inline constexpr int kLastColumnX = kFirstNameX + 3 * kColumnStep;
inline constexpr int kBoxFromNameLeft = -32;
inline constexpr int kBoxFromNameRight = -17;
inline constexpr int kBoxFromNameTop = 3;
inline constexpr int kBoxFromNameBottom = 9;
// The keyboard mark's line under a name, below the lowest pixel of the list's font.
inline constexpr int kMarkFromNameTop = 12;

inline constexpr int kInnerFrameRight = 637;

// The name field and the text written into it.
inline constexpr Screen_Box kNameField{180, 429, 300, 449};
inline constexpr int kNameTextX = 190;
inline constexpr int kNameTextY = 430;
// Room of the text in the name field: up to its inside's right edge.
inline constexpr int kNameFieldRoomPx = kNameField.right - 1 - kNameTextX + 1;

// The buttons, their fill seeds just inside the top-left corner, and their labels.
inline constexpr Screen_Box kQuitButton{468, 429, 483, 449};
inline constexpr Screen_Box kPlayButton{400, 429, 415, 449};
inline constexpr int kQuitLabelX = 490;
inline constexpr int kPlayLabelX = 425;
inline constexpr int kLabelY = 430;

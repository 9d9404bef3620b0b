// A visit from the list to the text screen (the folder prompt, the keys' help): the window shows
// the text screen as in text mode while the framebuffer stays as it is, so the list comes back
// exactly as it was.
#pragma once

#include <string>

namespace desktop {

// From construction to destruction the window shows the text screen, cleared, with the title on
// its first row; afterwards the picture is shown again, and the mouse driver takes the pointer's
// state afresh as after any return to graphics.
class TextScreenVisit {
 public:
  explicit TextScreenVisit(const std::string& title);
  ~TextScreenVisit();
  TextScreenVisit(const TextScreenVisit&) = delete;
  TextScreenVisit& operator=(const TextScreenVisit&) = delete;
};

// The cursor's move to a row and column (from 1) of the text screen, as a terminal sequence.
std::string at(int row, int column);

}  // namespace desktop

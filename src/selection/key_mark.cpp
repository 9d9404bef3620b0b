// The keyboard mark: on the name keys selected, drawn and taken away as the selection moves.
#include <optional>

#include "catalogue/catalogue.h"
#include "platform/session/state_reset.h"
#include "screen/screen.h"
#include "selection/selection.h"

namespace {

std::optional<int> marked_item;  // where the mark is on screen

const platform::StateReset kKeyMarkReset([] { marked_item.reset(); });

}  // namespace

void Show_Key_Mark(int item) {
  if (marked_item == item || item < 0 || item >= num_recs - 1) {
    return;
  }
  Hide_Key_Mark();
  Draw_Key_Mark(item, true);
  marked_item = item;
}

void Hide_Key_Mark() {
  if (marked_item) {
    Draw_Key_Mark(*marked_item, false);
    marked_item.reset();
  }
}

void Forget_Key_Mark() {
  marked_item.reset();
}

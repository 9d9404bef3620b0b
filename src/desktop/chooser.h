// The folder chooser's order: the desktop's choosers, each an argv, tried in turn before the
// prompt on the text screen.
#pragma once

#include <string>
#include <vector>

namespace desktop {

// zenity, then kdialog, each opening at `start` (an absolute folder).
std::vector<std::vector<std::string>> desktop_choosers(const std::string& start);

}  // namespace desktop

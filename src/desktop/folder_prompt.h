// The folder prompt on the text screen: a line with editing and Tab completion of folder names,
// for desktops without a chooser of their own.
#pragma once

#include <optional>
#include <string>

namespace desktop {

// Asks for a folder on the text screen, the line starting as `start` and `first_message` under
// it until the first key; the graphics picture comes back as it was when it ends. The absolute
// path of the folder accepted, or nullopt on Escape. A quit request ends the program as it
// would anywhere.
std::optional<std::string> prompt_for_folder(const std::string& start,
                                             const std::string& first_message = {});

}  // namespace desktop

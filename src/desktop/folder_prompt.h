// The folder prompt on the text screen: a line with editing and Tab completion of folder names,
// for desktops without a chooser of their own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/session/host.h"

namespace platform::chooser {

// The names of a folder's subfolders (links to folders count), sorted; none when it cannot be
// read.
std::vector<std::string> list_subfolders(const std::string& folder);
using FolderLister = std::function<std::vector<std::string>(const std::string& folder)>;

// A path as the prompt means it: a leading "~" stands for the home folder.
std::string expand_home(const std::string& path);

struct Completion {
  std::string line;                  // the line after Tab
  std::vector<std::string> choices;  // the folders that fit, when several do and none was added
};

// Tab: the line's last component grows to the subfolder names of its folder that start with it,
// as far as they agree; one name that fits is completed with its "/". Names starting with "."
// fit only a component starting with ".".
Completion complete_folder(const std::string& line, const FolderLister& list);

// The line being typed, its characters and the cursor among them.
class LineEditor {
 public:
  enum class Outcome { Editing, Accepted, Cancelled, Complete };

  explicit LineEditor(const std::string& text) { replace(text); }
  // Characters are inserted at the cursor; Backspace and Delete remove one before or at it;
  // Left, Right, Home and End move it; Enter accepts, Escape cancels, Tab asks for completion.
  Outcome apply(const Key& key);
  // The whole line, the cursor at its end.
  void replace(const std::string& text);

  std::string text() const;
  const std::u32string& characters() const { return characters_; }
  std::size_t cursor() const { return cursor_; }

 private:
  std::u32string characters_;
  std::size_t cursor_ = 0;
};

// Asks for a folder on the text screen, the line starting as `start`; the graphics picture
// comes back as it was when it ends. The absolute path of the folder
// accepted, or nullopt on Escape. A quit request ends the program as it would anywhere.
std::optional<std::string> prompt_for_folder(const std::string& start);

}  // namespace platform::chooser

// Tab completion of folder names for the folder prompt, and the folders it looks in.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace desktop {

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

}  // namespace desktop

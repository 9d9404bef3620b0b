// Tab completion of folder names: the subfolders of the line's folder that fit its last
// component, as far as they agree.
#include "desktop/folder_completion.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace desktop {
namespace {

// Starts with the whole first name and lets each name shorten it, so "voices" and "voicemail"
// leave 5, for "voice". The list must not be empty, since front() is taken unchecked;
// complete_folder calls it only with two or more names.
std::size_t common_prefix_length(const std::vector<std::string>& names) {
  const std::string& first = names.front();
  std::size_t length = first.size();
  for (const auto& name : names) {
    std::size_t same = 0;
    while (same < length && same < name.size() && name[same] == first[same]) {
      ++same;
    }
    length = same;
  }
  // A cut inside a UTF-8 character would leave half of it on the line.
  while (length > 0 && length < first.size() &&
         (static_cast<unsigned char>(first[length]) & 0xC0) == 0x80) {
    // For example, "ä" (C3 A4) and "ö" (C3 B6) agree on one byte, but the byte at index 1 is a
    // continuation, so the length goes back to 0.
    --length;
  }
  return length;
}

}  // namespace

std::vector<std::string> list_subfolders(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
       !error && entry != end; entry.increment(error)) {
    // Kept apart from the loop's own error, so an entry whose type cannot be read is skipped and
    // the listing goes on.
    std::error_code kind_error;
    if (entry->is_directory(kind_error)) {
      names.push_back(entry->path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string expand_home(const std::string& path) {
  const char* home = std::getenv("HOME");
  // Only "~" alone or "~/..." is expanded; a name such as "~old" is returned unchanged, as is
  // everything when HOME is unset.
  if (home == nullptr || path.empty() || path[0] != '~' || (path.size() > 1 && path[1] != '/')) {
    return path;
  }
  return home + path.substr(1);
}

Completion complete_folder(const std::string& line, const FolderLister& list) {
  // The cut falls just behind the last slash: "a/b/vo" gives the folder "a/b/" and the start "vo",
  // and without a slash the whole line is the start.
  const std::size_t cut = line.rfind('/') == std::string::npos ? 0 : line.rfind('/') + 1;
  const std::string folder = line.substr(0, cut);
  const std::string start = line.substr(cut);
  if (folder.empty() && start == "~") {
    return {"~/", {}};
  }
  std::vector<std::string> fitting;
  // Home is expanded only for the lookup; the results are built from the unexpanded folder, so the
  // user's "~" stays on the line.
  for (auto& name : list(expand_home(folder))) {
    const bool hidden_fits = name[0] != '.' || (!start.empty() && start[0] == '.');
    if (name.starts_with(start) && hidden_fits && name != "." && name != "..") {
      fitting.push_back(std::move(name));
    }
  }
  if (fitting.empty()) {
    return {line, {}};
  }
  if (fitting.size() == 1) {
    return {folder + fitting.front() + "/", {}};
  }
  const std::size_t agreed = common_prefix_length(fitting);
  // With "voice-a" and "voice-b", "vo" grows to "voice-"; a further Tab adds nothing and so
  // returns both as choices.
  if (agreed > start.size()) {
    return {folder + fitting.front().substr(0, agreed), {}};
  }
  return {line, fitting};
}

}  // namespace desktop

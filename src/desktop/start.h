// Where dulm starts: the path on its command line, the remembered folder (--last) and the
// bundled samples.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// The VOC value that lists a folder: the folder with its final separator.
std::string voc_for_folder(std::string folder);

struct StartPlan {
  std::optional<std::string> voc;  // the VOC value to list, when the start names a folder
  std::string play_at_start;       // the name of the voice file in it to play at once
  std::string error;               // "PATH: reason" when the path can be neither
};

// What `dulm [--last] [PATH]` lists: PATH when given (a folder, or a voice file's folder with
// the file to play); else with --last the remembered folder while it still is one, else the
// first bundled sample folder there is; else nothing (VOC stays as it is).
StartPlan plan_start(const std::optional<std::string>& path, bool last,
                     const std::optional<std::string>& remembered,
                     const std::vector<std::filesystem::path>& sample_folders);

// The path made absolute and plain: no "." or ".." parts, no final separator but the root's.
std::string absolute_folder_path(const std::string& path);

// start_file's answer from now on.
void set_start_file(std::string name);

}  // namespace desktop

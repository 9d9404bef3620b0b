// Where our data files are found and how they are read: the current directory, the installed
// data folder and the program's own folder; ordinary files of a bounded size.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::files {

// Where one of our data files may be, best first: the current directory (files a user brings
// win over ours), the installed data folder relative to the program (../share/dulm beside
// bin/), then the program's own folder (a build tree keeps its data beside the programs). Any
// file name: fonts, and other data.
std::vector<std::filesystem::path> data_file_paths(const std::string& file_name);
// The bytes of an ordinary file of at most max_bytes; nullopt for anything else or when it
// cannot be read.
std::optional<std::vector<std::uint8_t>> read_small_file(const std::filesystem::path& path,
                                                         std::uintmax_t max_bytes);

}  // namespace platform::files

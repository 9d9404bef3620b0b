// Where the running program lives: its data files and the player it runs are found from there.
#pragma once

#include <filesystem>
#include <string_view>

namespace platform {

// The folder of the running executable, or an empty path when it cannot be told.
std::filesystem::path executable_directory();

// The folder of the program started as `argv0`, found as the shell finds a command: a name with
// a slash from `working` (the current folder at the start), a bare name in the first folder of
// `path` (the PATH; an empty entry is the current folder) holding an executable file of that
// name. Links are resolved; empty when nothing is found.
std::filesystem::path program_directory(std::string_view argv0, std::string_view path,
                                        const std::filesystem::path& working);

}  // namespace platform

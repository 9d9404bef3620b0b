// `vplay --wav OUT FILE...`: one file to OUT, or, when OUT names a folder, each file into it
// as FOLDER/NAME.wav, with a progress line on a terminal.
#pragma once

#include <string>
#include <string_view>

#include "app/command_line.h"

namespace vplay::app {

// Whether `out` names a folder: it ends in "/" or is one (its links followed).
bool names_folder(const std::string& out);

// FOLDER/NAME.EXTENSION for the file at `path`: its name with its extension replaced.
std::string path_in_folder(const std::string& folder, const std::string& path,
                           std::string_view extension);

// Runs `convert` on a command of one file and one output (the output path in the command's
// `output` member): on `command` itself when its output is not a folder, else for each of its
// files in turn, the failures reported and the rest still converted. The worst exit status.
int convert_files(const Command& command, std::string Command::*output, std::string_view extension,
                  int (*convert)(const Command& one));

}  // namespace vplay::app

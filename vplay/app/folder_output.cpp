// Conversion of many files into one folder: names, the progress line, the worst status.
#include "app/folder_output.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "app/exit_status.h"
#include "app/messages.h"
#include "terminal/lines.h"

namespace vplay::app {
namespace {

// The last part of a path, without the separators that end it.
std::string base_name(std::string path) {
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool names_folder(const std::string& out) {
  struct stat info {};
  return out.ends_with('/') || (::stat(out.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

std::string path_in_folder(const std::string& folder, const std::string& path,
                           std::string_view extension) {
  std::string name = base_name(path);
  // A leading dot starts a hidden name, not an extension.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) {
    name.erase(dot);
  }
  return folder + (folder.ends_with('/') ? "" : "/") + name + std::string(extension);
}

int convert_files(const Command& command, std::string Command::*output, std::string_view extension,
                  int (*convert)(const Command& one)) {
  const std::string& folder = command.*output;
  if (folder == "-" || !names_folder(folder)) {
    if (command.files.size() != 1) {
      Messages(folder, 0, false)
          .error("is not a folder: with more than one file, the output must be a folder");
      return kUsage;
    }
    return convert(command);
  }
  // The folder's progress line is the header of a run: -q leaves it out, as it does the others.
  Messages progress(folder, command.quiet > 0 ? 2u : 0u, false);
  std::set<std::string> written;
  int worst = 0;
  const std::size_t total = command.files.size();
  for (std::size_t i = 0; i < total; ++i) {
    const std::string& file = command.files[i];
    Command one = command;
    one.files = {file};
    one.*output = path_in_folder(folder, file, extension);
    progress.progress(std::to_string(i + 1) + "/" + std::to_string(total) + " " +
                      terminal::printable(base_name(file)));
    int status = 0;
    if (file == "-") {
      progress.error_about(file, "standard input has no name to give its output in a folder");
      status = kUsage;
    } else if (!written.insert(one.*output).second) {
      // Two inputs of one name from different folders: the first one's output stays.
      progress.error_about(one.*output, "is the output of another file of this run, not replaced");
      status = kOutputNotWritten;
    } else {
      status = convert(one);
    }
    worst = std::max(worst, status);
  }
  progress.end_progress();
  return worst;
}

}  // namespace vplay::app

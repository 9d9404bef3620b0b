// What a path names (a folder, a voice file, neither) and what dulm lists at start.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "desktop/desktop.h"
#include "desktop/start.h"
#include "platform/dos.h"
#include "platform/session/state_reset.h"

namespace desktop {
namespace {

// A static inside a function is built on first use, so the name can be set before main, when the
// command line is read, whatever the order in which the files' globals are initialised.
std::string& start_file_name() {
  static std::string name;
  return name;
}

const platform::StateReset kStartFileReset([] { start_file_name().clear(); });

// A folder that cannot be read would list nothing and not say why.
std::string unreadable_folder_reason(const std::string& path) {
  // stat succeeds on a folder the user may not read, so only opening it shows whether it can be
  // listed. An empty result means it can.
  DIR* folder = opendir(path.c_str());
  if (folder == nullptr) {
    return std::strerror(errno);
  }
  closedir(folder);
  return {};
}

bool still_a_folder(const std::string& path) {
  return check_path(path).kind == Path_Kind::Folder;
}

}  // namespace

// A folder that already ends in a separator comes back unchanged, so applying this twice does no
// harm.
std::string voc_for_folder(std::string folder) {
  if (!dos::ends_in_separator(folder)) {
    folder += dos::kPathSeparator;
  }
  return folder;
}

// A given path decides alone: last and remembered are not looked at, and a bad path gives an error
// without falling back to the samples. A plan with no voc and no error tells the caller to leave
// VOC alone.
StartPlan plan_start(const std::optional<std::string>& path, bool last,
                     const std::optional<std::string>& remembered,
                     const std::vector<std::filesystem::path>& sample_folders) {
  if (path) {
    const Path_Check check = check_path(*path);
    switch (check.kind) {
      case Path_Kind::Folder:
        return {voc_for_folder(*path), {}, {}};
      case Path_Kind::Voice_File: {
        const std::size_t folder_length = dos::directory_part_length(path->c_str());
        const std::string folder = path->substr(0, folder_length);
        // A bare "a.voc" has no directory part, so voc becomes "./" and the whole path is the name
        // to play.
        return {folder.empty() ? "./" : folder, path->substr(folder_length), {}};
      }
      case Path_Kind::Neither:
        return {std::nullopt, {}, *path + ": " + check.reason};
    }
  }
  if (!last) {
    return {};
  }
  // The folder may have been removed or become unreadable since it was remembered; the samples are
  // tried then.
  if (remembered && still_a_folder(*remembered)) {
    return {voc_for_folder(*remembered), {}, {}};
  }
  for (const auto& samples : sample_folders) {
    if (still_a_folder(samples.string())) {
      return {voc_for_folder(samples.string()), {}, {}};
    }
  }
  return {};
}

std::string absolute_folder_path(const std::string& path) {
  std::error_code error;
  // Normalising works on the text alone, so ".." removes the part before it without following
  // links. It can leave a final slash, as "/a/b/.." becomes "/a/", which is dropped below; the
  // size test keeps the root "/".
  std::string plain = std::filesystem::absolute(path, error).lexically_normal().string();
  if (error) {
    plain = path;
  }
  if (plain.size() > 1 && plain.back() == '/') {
    plain.pop_back();
  }
  return plain;
}

void set_start_file(std::string name) {
  start_file_name() = std::move(name);
}

// Each Neither result carries a reason, which plan_start puts into its error. Folders are settled
// before the pattern is tried, so a directory named "x.voc" is a Folder, or Neither when it cannot
// be opened, but not a Voice_File.
Path_Check check_path(const std::string& path) {
  struct stat info;
  if (path.empty()) {
    return {Path_Kind::Neither, std::strerror(ENOENT)};
  }
  if (stat(path.c_str(), &info) != 0) {
    return {Path_Kind::Neither, std::strerror(errno)};
  }
  if (S_ISDIR(info.st_mode)) {
    std::string reason = unreadable_folder_reason(path);
    return {reason.empty() ? Path_Kind::Folder : Path_Kind::Neither, std::move(reason)};
  }
  if (dos::search_reports(kVoiceFilePattern, path.c_str())) {
    return {Path_Kind::Voice_File, {}};
  }
  return {Path_Kind::Neither, "not a folder or a voice file (*.voc)"};
}

const std::string& start_file() {
  return start_file_name();
}

}  // namespace desktop

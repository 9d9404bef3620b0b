// The folder last listed, kept in a file of the user's state folder and replaced atomically.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "desktop/desktop.h"
#include "desktop/folder_memory.h"
#include "desktop/start.h"
#include "platform/files/data_files.h"

namespace desktop {
namespace {

constexpr char kStateFile[] = "last-folder";
constexpr std::uintmax_t kMaxStateBytes = 64 * 1024;

// write may take fewer bytes than asked, so the view moves past what was taken until it is empty;
// a call interrupted by a signal is repeated.
bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// An empty value has '\0' as its first character, so it counts as unset, just as a relative one
// does.
std::filesystem::path absolute_variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') {
    return {};
  }
  return value;
}

}  // namespace

std::filesystem::path state_directory() {
  if (auto state = absolute_variable("XDG_STATE_HOME"); !state.empty()) {
    return state / "dulm";
  }
  if (auto home = absolute_variable("HOME"); !home.empty()) {
    return home / ".local" / "state" / "dulm";
  }
  return {};
}

std::optional<std::string> StateFileMemory::recall() {
  // Without this check the path would be just the file's name, looked up in whatever the current
  // directory is.
  if (directory_.empty()) {
    return std::nullopt;
  }
  const auto bytes = platform::files::read_small_file(directory_ / kStateFile, kMaxStateBytes);
  if (!bytes || bytes->empty()) {
    return std::nullopt;
  }
  std::string folder(bytes->begin(), bytes->end());
  if (folder.back() == '\n') {
    folder.pop_back();  // only the one line end written: a folder's name may hold others
  }
  return folder.empty() ? std::nullopt : std::optional(folder);
}

// Nothing is reported: a state folder that cannot be written only means nothing is remembered.
void StateFileMemory::remember(const std::string& folder) {
  std::error_code error;
  // create_directories also returns false when the folder already exists, so the error is tested
  // and not the result.
  if (directory_.empty() || (std::filesystem::create_directories(directory_, error), error)) {
    return;
  }
  // mkostemp needs the six X's at the end and overwrites them in place, so from then on this
  // string holds the real name that rename and unlink use.
  std::string temporary = (directory_ / (std::string(kStateFile) + ".XXXXXX")).string();
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  // The data is flushed before the rename, so that a crash does not leave the final name on a file
  // whose contents never reached the disk.
  const bool written = write_all(fd, folder + "\n") && fsync(fd) == 0;
  // close comes first in the condition so that the descriptor is released even after a failed
  // write. The rename is reached only when writing and closing both succeeded; any failure removes
  // the temporary file and leaves the old one in place.
  if (close(fd) != 0 || !written ||
      std::rename(temporary.c_str(), (directory_ / kStateFile).c_str()) != 0) {
    unlink(temporary.c_str());
  }
}

void remember_folder(const char* directory) {
  platform::FolderMemory* memory = platform::host().memory;
  // check_path refuses an empty path, so the current directory has to be spelled "." before the
  // check.
  const std::string folder = directory[0] == '\0' ? "." : directory;
  if (memory != nullptr && check_path(folder).kind == Path_Kind::Folder) {
    memory->remember(absolute_folder_path(folder));
  }
}

}  // namespace desktop

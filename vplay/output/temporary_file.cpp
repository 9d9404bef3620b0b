// The temporary file the output is built in: its folder, a file without a name where the host
// and the file system have them (O_TMPFILE), and the names it may take.
#include "output/temporary_file.h"

#include <dulm_config.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>
#include <span>
#include <string_view>

namespace vplay::output {

std::string temporary_folder() {
  const char* folder = std::getenv("TMPDIR");
  return folder && *folder ? folder : "/tmp";
}

int open_unnamed(const std::string& directory) {
#if DULM_HAVE_O_TMPFILE
  return ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#else
  (void)directory;
  errno = EOPNOTSUPP;
  return -1;
#endif
}

int open_scratch(const std::string& directory) {
  const int fd = open_unnamed(directory);
  if (fd >= 0) {
    return fd;
  }
  std::string name = directory + "/" + kTemporaryName;
  const int named = mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) {
    ::unlink(name.c_str());
  }
  return named;
}

bool link_unnamed(int fd, const std::string& path) {
#if DULM_HAVE_O_TMPFILE
  if (linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0) {
    return true;
  }
  if (errno != ENOENT && errno != EPERM) {
    return false;
  }
  // Without the capability that an empty path needs, the descriptor's entry in /proc serves.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
#else
  (void)fd;
  (void)path;
  errno = EOPNOTSUPP;  // no file is unnamed here
  return false;
#endif
}

std::string fresh_temporary_name(const std::string& directory) {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device source;
  std::string name = directory + "/" + kTemporaryName;
  for (char& letter : std::span(name).last(6)) {
    letter = kLetters[source() % kLetters.size()];
  }
  return name;
}

}  // namespace vplay::output

// The guard against writing over the input named in the wrong place.
#include "output/replace_guard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string_view>

#include "voc/block_walker.h"

namespace vplay::output {
namespace {

// Whether the regular file at `path` starts as a voice file does.
bool starts_as_voice_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return false;
  }
  std::array<char, voc::kMagic.size()> start{};
  const ssize_t got = ::read(fd, start.data(), start.size());
  ::close(fd);
  return got == static_cast<ssize_t>(start.size()) &&
         std::string_view(start.data(), start.size()) == voc::kMagic;
}

}  // namespace

std::string refuse_replacing(const std::string& path, OutputKind kind,
                             std::optional<FileIdentity> input) {
  struct stat info {};
  if (path == "-" || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
      info.st_size == 0 || input == FileIdentity{info.st_dev, info.st_ino}) {
    return "";
  }
  const bool voice = starts_as_voice_file(path);
  if (kind == OutputKind::wav && voice) {
    return "is a voice file, not replaced; the output's name comes first: vplay --wav OUT FILE";
  }
  if (kind == OutputKind::voc && !voice) {
    return "is not a voice file, not replaced; the output's name comes first: vplay --voc OUT "
           "FILE";
  }
  return "";
}

}  // namespace vplay::output

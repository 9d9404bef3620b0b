// Looking at an output path: its symbolic links followed, then stat and access.
#include "output/target.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace vplay::output {
namespace {

// Turns an output path into facts for the write plan without opening or changing anything.
// Symbolic links are resolved by hand first, since the final path is needed for placing a file
// there, and stat and access are then asked about that path rather than the one given. A missing
// file is a valid answer; other lookup failures return false and leave the reason in errno.
constexpr int kMaxLinks = 40;  // as the kernel follows them

// The path that symbolic links at `path` lead to (itself when it is none); false on a loop.
bool follow_links(std::string& path) {
  for (int hops = 0; hops < kMaxLinks; ++hops) {
    struct stat info {};
    // A name that does not exist also ends the walk as success, so a dangling link yields the path
    // where its file would be created.
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return true;
    }
    char link[PATH_MAX];
    const ssize_t length = readlink(path.c_str(), link, sizeof link);
    // readlink cuts a long result without reporting it, so a full buffer is taken as a cut path.
    if (length < 0 || length == ssize_t(sizeof link)) {
      return false;
    }
    const std::string next(link, static_cast<std::size_t>(length));
    // A relative link counts from the folder holding it: "/a/b" pointing to "c" becomes "/a/c".
    path = next.front() == '/' ? next : directory_of(path) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

FileIdentity identity_of(const struct stat& info) {
  return {info.st_dev, info.st_ino};
}

}  // namespace

std::string directory_of(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

bool look_at_target(const std::string& path, std::optional<FileIdentity> input, std::string& target,
                    TargetFacts& facts, struct stat& info) {
  using Kind = TargetFacts::Kind;
  if (path == "-") {
    facts.kind = Kind::standard_output;
    facts.is_input = fstat(STDOUT_FILENO, &info) == 0 && input && identity_of(info) == *input;
    return true;
  }
  target = path;
  if (!follow_links(target)) {
    return false;
  }
  if (stat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      return false;
    }
    // `info` holds no stat of a file in this case.
    facts.kind = Kind::missing;
  } else {
    facts.is_input = input && identity_of(info) == *input;
    facts.kind = S_ISDIR(info.st_mode)   ? Kind::directory
                 : S_ISREG(info.st_mode) ? Kind::regular
                                         : Kind::other;
    facts.links = info.st_nlink;
    facts.write_error = access(target.c_str(), W_OK) == 0 ? 0 : errno;
  }
  facts.directory_error = access(directory_of(target).c_str(), W_OK) == 0 ? 0 : errno;
  return true;
}

}  // namespace vplay::output

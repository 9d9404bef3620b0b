// What the file system says of an output path, for the write plan: the file its symbolic
// links lead to, its kind, its links, and whether it and its folder may be written.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <optional>
#include <string>

#include "output/write_plan.h"

namespace vplay::output {

// A file as the file system knows it: two names of one file share it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The folder `path` is in ("." for a bare name).
std::string directory_of(const std::string& path);

// Looks at `path` ("-": standard output) with `input` the file being read: the path its links
// lead to in `target`, the facts, and its stat in `info`; false with errno set when it cannot
// be looked at (a loop of links, a folder that may not be searched).
bool look_at_target(const std::string& path, std::optional<FileIdentity> input, std::string& target,
                    TargetFacts& facts, struct stat& info);

}  // namespace vplay::output

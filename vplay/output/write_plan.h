// How the WAV reaches each kind of output path, decided from what the file system says of it:
// pure, so that every kind is one row of a table test; OutputFile does the I/O.
#pragma once

#include <sys/types.h>

namespace vplay::output {

// What is known of the path once its symbolic links are followed.
struct TargetFacts {
  enum class Kind {
    standard_output,  // "-"
    missing,          // a new name
    directory,
    regular,
    other,  // a FIFO, a device or a socket
  };
  Kind kind = Kind::missing;
  bool is_input = false;    // the file being read
  int write_error = 0;      // errno of a write check on the target itself, 0 when it may
  nlink_t links = 1;        // of a regular file
  int directory_error = 0;  // errno of a write check on its folder, 0 when it may be written
};

enum class WriteMode {
  stream,         // the target itself, written straight through
  replace,        // a temporary file beside it, renamed over it when complete
  fill_in_place,  // a temporary file, copied into the target when complete
  refuse,
};

struct WritePlan {
  WriteMode mode = WriteMode::refuse;
  int error = 0;                 // of a refusal: an errno, or 0 for "is the input file"
  bool temporary_beside = true;  // else in the temporary folder (TMPDIR or /tmp)
  bool operator==(const WritePlan&) const = default;
};

WritePlan plan_write(const TargetFacts& facts);

}  // namespace vplay::output

// The choice of how to write each kind of output path.
#include "output/write_plan.h"

#include <cerrno>

namespace vplay::output {

WritePlan plan_write(const TargetFacts& facts) {
  using Kind = TargetFacts::Kind;
  if (facts.is_input) {
    return {WriteMode::refuse, 0};
  }
  switch (facts.kind) {
    case Kind::standard_output:
    case Kind::other:
      return {WriteMode::stream, 0};
    case Kind::directory:
      return {WriteMode::refuse, EISDIR};
    case Kind::missing:
      if (facts.directory_error != 0) {
        return {WriteMode::refuse, facts.directory_error};
      }
      return {WriteMode::replace, 0};
    case Kind::regular:
      break;
  }
  // A file the user may not write is not replaced either, as its peers would not write it.
  if (facts.write_error != 0) {
    return {WriteMode::refuse, facts.write_error};
  }
  // Renaming over a file with other names would part it from them, and a folder that may not
  // be written takes no temporary name: the file is then filled in place, once the new data
  // is complete.
  if (facts.directory_error != 0) {
    return {WriteMode::fill_in_place, 0, false};
  }
  return {facts.links > 1 ? WriteMode::fill_in_place : WriteMode::replace, 0};
}

}  // namespace vplay::output

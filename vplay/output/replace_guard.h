// The one existing file each conversion must not replace, as a mistaken order of the names
// would make it: a WAV never goes over a voice file, a voice file never over any other file.
#pragma once

#include <optional>
#include <string>

#include "output/target.h"

namespace vplay::output {

enum class OutputKind { wav, voc };

// Why the file at `path` (its links followed) must not become an output of `kind`, or "" when
// it may: a new name, a stream, a device, an empty file and a file of the kind's own make
// are all fine, and so is the input, which the output file refuses by its own rule. Only a
// regular file is opened, to read its first bytes.
std::string refuse_replacing(const std::string& path, OutputKind kind,
                             std::optional<FileIdentity> input);

}  // namespace vplay::output

// The temporary file the output is built in, before it replaces or fills the target.
#pragma once

#include <string>

namespace vplay::output {

// The pattern of a temporary file's name (mkostemp's): short, so it fits beside a name of any
// legal length.
inline constexpr const char* kTemporaryName = ".vplay-XXXXXX";

// $TMPDIR, else /tmp.
std::string temporary_folder();

// A file without a name in `directory`, which nothing can leave behind, not even SIGKILL; -1
// where the system or the file system has none (the caller then names one).
int open_unnamed(const std::string& directory);

// A file for this process alone, gone once it is closed: without a name where it can be, else
// named and unlinked at once; -1 with errno.
int open_scratch(const std::string& directory);

// Gives the unnamed file `fd` the name `path`; false with errno (EEXIST when it is taken).
bool link_unnamed(int fd, const std::string& path);

// A name in `directory` that nothing holds now, of the temporary file's pattern.
std::string fresh_temporary_name(const std::string& directory);

}  // namespace vplay::output

// `vplay --info`: the header and every block of a voice file, and its total duration.
#pragma once

#include <string>

namespace vplay::app {

// Lists `file` on standard output (errors on standard error); an exit status.
int list_file(const std::string& file);

}  // namespace vplay::app

// Which directory entries the directory search reports: the rule on an entry's name and type.
#pragma once

#include <string_view>

namespace dos {

// Wildcard match of a whole name: '*' any run of characters, '?' any one, the rest compared
// ignoring ASCII case.
bool matches_ignoring_case(std::string_view pattern, std::string_view name);

// True when the entry is a regular file, or a link that leads to one. The type the directory
// reports (a dirent's d_type) decides where it can; the file system is asked only when the
// type is unknown or the entry is a link, whose target decides.
bool is_regular_entry(int directory_fd, const char* name, unsigned char entry_type);

}  // namespace dos

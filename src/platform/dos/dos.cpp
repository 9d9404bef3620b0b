// The DOS services on Linux: environment, directory search, the command interpreter (the Shell
// seam), pauses (the mouse driver's, over the Clock seam).
#include "platform/dos.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/dos/directory_entry.h"
#include "platform/graphics/showing.h"
#include "platform/mousedrv/pausing.h"
#include "platform/session/host.h"
#include "platform/session/quit.h"

// readdir and stat fail with EOVERFLOW on 64-bit inode numbers and sizes unless these are 64 bits
// (the build sets _FILE_OFFSET_BITS); ff_fsize is never filled, so its long stays as it was.
static_assert(sizeof(ino_t) == 8 && sizeof(off_t) == 8,
              "ino_t and off_t must be 64 bits: build with _FILE_OFFSET_BITS=64");

namespace dos {

const char* getenv(const char* name) {
  return std::getenv(name);
}

namespace {

char ascii_lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// One open search: the directory stream and the pattern its names must match.
struct Search {
  DIR* directory = nullptr;
  std::string name_pattern;
  std::uint64_t generation = 0;  // 0: the slot is free
};

// What ff_reserved holds: which slot the search lives in, and which search of that slot.
struct SearchHandle {
  std::uint32_t magic;
  std::uint32_t slot;
  std::uint64_t generation;
};
static_assert(sizeof(SearchHandle) <= sizeof(ffblk::ff_reserved));

constexpr std::uint32_t kHandleMagic = 0x53524348;  // "SRCH"
constexpr std::size_t kSearchSlots = 16;

std::array<Search, kSearchSlots> searches;
std::uint64_t last_generation = 0;

void release(Search& search) {
  if (search.directory != nullptr) {
    closedir(search.directory);
  }
  search = Search{};
}

void store_handle(ffblk* block, std::uint32_t slot, std::uint64_t generation) {
  const SearchHandle handle{kHandleMagic, slot, generation};
  std::memcpy(block->ff_reserved, &handle, sizeof handle);
}

// The search the block belongs to, or null when it has none (ended, or never started).
Search* search_of(const ffblk* block) {
  SearchHandle handle;
  std::memcpy(&handle, block->ff_reserved, sizeof handle);
  if (handle.magic != kHandleMagic || handle.slot >= kSearchSlots || handle.generation == 0 ||
      searches[handle.slot].generation != handle.generation) {
    return nullptr;
  }
  return &searches[handle.slot];
}

// A free slot, or when every slot holds an abandoned search, the oldest of them.
std::uint32_t slot_for_new_search() {
  std::uint32_t chosen = 0;
  for (std::uint32_t slot = 0; slot < kSearchSlots; ++slot) {
    if (searches[slot].generation < searches[chosen].generation) {
      chosen = slot;
    }
  }
  release(searches[chosen]);
  return chosen;
}

// The names a search reports, of the entries that are regular files.
bool is_wanted(std::string_view name_pattern, const char* name) {
  return name[0] != '.' && matches_ignoring_case(name_pattern, name) &&
         std::strlen(name) < sizeof(ffblk::ff_name);
}

void fill(ffblk* block, const char* name) {
  block->ff_attrib = FA_NORMAL;
  block->ff_ftime = 0;
  block->ff_fdate = 0;
  block->ff_fsize = 0;
  std::strcpy(block->ff_name, name);
}

// Steps the search to its next wanted name; at the end the search is released.
int step(Search& search, ffblk* block) {
  while (const dirent* entry = readdir(search.directory)) {
    if (is_wanted(search.name_pattern, entry->d_name) &&
        is_regular_entry(dirfd(search.directory), entry->d_name, entry->d_type)) {
      fill(block, entry->d_name);
      return 0;
    }
  }
  release(search);
  return -1;
}

}  // namespace

// Iterative: a '*' remembers where to resume when a later part fails.
bool matches_ignoring_case(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() &&
               (pattern[p] == '?' || ascii_lower(pattern[p]) == ascii_lower(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

bool is_regular_entry(int directory_fd, const char* name, unsigned char entry_type) {
  if (entry_type != DT_UNKNOWN && entry_type != DT_LNK) {
    return entry_type == DT_REG;
  }
  struct stat info;
  return fstatat(directory_fd, name, &info, 0) == 0 && S_ISREG(info.st_mode);
}

std::size_t directory_part_length(const char* path) {
  const char* last = std::strrchr(path, kPathSeparator);
  return last == nullptr ? 0 : static_cast<std::size_t>(last - path) + 1;
}

bool is_directory(const char* path) {
  struct stat info;
  return path[0] != '\0' && stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The pattern is a directory prefix used as it is, then a name pattern: "DIR/x*.voc" looks in
// DIR for names starting with "x" and ending in ".voc"; no '/' means the current directory.
// Only ordinary files are ever found, the one kind of entry the program asks for. A search
// left unfinished keeps its slot until the table is full; then the oldest one is dropped.
int findfirst(const char* pattern, ffblk* block, int /*attrib*/) {
  const std::string_view whole(pattern);
  const std::size_t directory_length = directory_part_length(pattern);
  const std::string directory =
      directory_length == 0 ? "." : std::string(whole.substr(0, directory_length));
  const std::string_view name_pattern = whole.substr(directory_length);

  DIR* stream = opendir(directory.c_str());
  if (stream == nullptr) {
    store_handle(block, 0, 0);
    return -1;
  }
  const std::uint32_t slot = slot_for_new_search();
  searches[slot] = Search{stream, std::string(name_pattern), ++last_generation};
  store_handle(block, slot, last_generation);
  return step(searches[slot], block);
}

int findnext(ffblk* block) {
  Search* search = search_of(block);
  return search == nullptr ? -1 : step(*search, block);
}

bool search_reports(const char* name_pattern, const char* path) {
  return is_wanted(name_pattern, path + directory_part_length(path)) &&
         is_regular_entry(AT_FDCWD, path, DT_UNKNOWN);
}

CommandEnd run_command(const char* command_line) {
  platform::present_if_graphics();
  return platform::host().shell->run(command_line);
}

int system(const char* command_line) {
  return run_command(command_line).start_error;
}

void delay(unsigned milliseconds) {
  platform::present_if_graphics();
  platform::pause_taking_input(milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds));
  platform::honour_quit_request();
}

bool delay_until_input(unsigned milliseconds) {
  platform::present_if_graphics();
  const bool input_came = platform::pause_until_input(
      milliseconds > INT_MAX ? INT_MAX : static_cast<int>(milliseconds));
  platform::honour_quit_request();
  return input_came;
}

}  // namespace dos

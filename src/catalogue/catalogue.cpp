// The catalogue scan: reads VOC, collects the matching names, and has them ordered.
#include "catalogue/catalogue.h"

#include <algorithm>
#include <cstring>

#include "desktop/desktop.h"
#include "halt/halt.h"
#include "platform/graphics.h"
#include "platform/session/state_reset.h"

char table[kCatalogueEntries][kEntryBytes];
char hold_path[kHoldPathBytes];
std::int16_t num_recs;
int page_number;
int page_count;

namespace {

void Explain_Missing_Voc() {
  closegraph();
  dos::clrscr();
  dos::printf("Please set an environment variable 'VOC' to your\n");
  dos::printf("path where the Soundblaster *.VOC sound files are.\n");
  dos::printf("\n");
  dos::printf("Example line in the autoexec.bat file or command line:\n");
  dos::printf("set voc=e:\\sb\\voxkit\\voc\\");
  dos::printf("\n");
  dos::printf("The program will then be able to find the VOC files.\n");
  dos::printf("Or run 'dulm DIR' or 'dulm --last'; in the list, Ctrl+O opens another folder.\n");
  dos::getch();
  dos::exit(0);
}

// The search of Read_Files, kept for the page scans that follow.
char search_pattern[kHoldPathBytes + sizeof desktop::kVoiceFilePattern];

// Each test starts with nothing read from VOC.
const platform::StateReset kCatalogueReset([] {
  std::memset(table, 0, sizeof table);
  std::memset(hold_path, 0, sizeof hold_path);
  std::memset(search_pattern, 0, sizeof search_pattern);
  num_recs = 0;
  page_number = page_count = 0;
});

// Every page scan reads the whole folder once and keeps no more names than the page's 96, in
// the tables themselves, so its cost is linear in the folder's size and its memory fixed. A page is
// found from a cut, a name it lies next to: the next page holds the least names after the current
// page's last one, the previous page the greatest names before its first one.
struct Page_Window {
  const char* cut;
  bool cut_listed;      // the cut itself is a name of the page, the first from the cut on
  std::int16_t before;  // room for the greatest names that come before the cut
  std::int16_t after;   // room for the least names from the cut on
};

enum class Side { Before, After };

// Keeps, in table entries [first, first + room), the names nearest the cut on one side of it:
// the greatest of those before it, or the least of those after it. Once the room is full, a
// heap of their indexes has the farthest name on top, so a nearer name replaces it in a few
// comparisons, however many names the directory holds.
class Nearest_Names {
 public:
  Nearest_Names(std::int16_t first, std::int16_t room, Side side)
      : first_(first), room_(room), side_(side) {}

  void Take(const char* name) {
    if (room_ == 0) {
      return;
    }
    std::int16_t* const heap_end = by_farthest_ + room_;
    const auto farther_on_top = [this](std::int16_t a, std::int16_t b) {
      return Nearer(table[a], table[b]);
    };
    if (held_ < room_) {
      const std::int16_t entry = first_ + held_;
      std::strcpy(table[entry], name);
      by_farthest_[held_++] = entry;
      if (held_ == room_) {
        std::make_heap(by_farthest_, heap_end, farther_on_top);
      }
      return;
    }
    const std::int16_t farthest = by_farthest_[0];
    if (Nearer(name, table[farthest])) {
      std::pop_heap(by_farthest_, heap_end, farther_on_top);
      std::strcpy(table[farthest], name);
      std::push_heap(by_farthest_, heap_end, farther_on_top);
    }
  }

  std::int16_t held() const { return held_; }

 private:
  bool Nearer(const char* a, const char* b) const {
    const int order = std::strcmp(a, b);
    return side_ == Side::After ? order < 0 : order > 0;
  }

  std::int16_t first_;
  std::int16_t room_;
  Side side_;
  std::int16_t held_ = 0;
  std::int16_t by_farthest_[kMaxListedNames];
};

struct Scan_Count {
  long names = 0;       // every matching name of the folder
  long before_cut = 0;  // those that come before the cut
  bool cut_found = false;
};

char last_found[kEntryBytes];

// One pass of the directory search: every name is counted and offered to the side of the cut
// it falls on.
Scan_Count Search(const Page_Window& window, Nearest_Names& before, Nearest_Names& after) {
  Scan_Count count;
  last_found[0] = '\0';
  dos::ffblk f;
  int done = dos::findfirst(search_pattern, &f, dos::FA_NORMAL);
  while (done == 0) {
    const int order = std::strcmp(f.ff_name, window.cut);
    if (order < 0) {
      before.Take(f.ff_name);
      count.before_cut++;
    } else if (order > 0 || window.cut_listed) {
      after.Take(f.ff_name);
    }
    count.cut_found = count.cut_found || order == 0;
    std::strcpy(last_found, f.ff_name);
    count.names++;
    done = dos::findnext(&f);
  }
  return count;
}

// Rank, from 0, of the page's first name in the whole folder's order.
long First_Rank(const Page_Window& window, const Scan_Count& count, std::int16_t held_before) {
  if (held_before > 0) {
    return count.before_cut - held_before;
  }
  return count.before_cut + (count.cut_found && !window.cut_listed ? 1 : 0);
}

// Fills the tables with the page the window describes, as a scan of a folder holding only that
// page's names would fill them: names in entries 0 … n − 1, the trailing entry (a copy of the
// last name the search returned), num_recs = n + 1, then the ordering.
Scan_Count Fill_Page(const Page_Window& window) {
  std::memset(table, 0, sizeof table);
  std::memset(temp, 0, sizeof temp);
  std::memset(hold, 0, sizeof hold);
  Nearest_Names before(0, window.before, Side::Before);
  Nearest_Names after(window.before, window.after, Side::After);
  const Scan_Count count = Search(window, before, after);
  // The names after the cut follow those before it directly, also when fewer came before it
  // than there was room for.
  if (before.held() < window.before) {
    std::memmove(table[before.held()], table[window.before],
                 static_cast<std::size_t>(after.held()) * kEntryBytes);
  }
  num_recs = before.held() + after.held();
  std::strcpy(table[num_recs], last_found);
  num_recs++;
  page_count =
      static_cast<int>(std::max(1L, (count.names + kMaxListedNames - 1) / kMaxListedNames));
  // Exact while the folder stays as it was; a folder changed between scans cannot push the
  // number past the count.
  page_number = std::min(
      page_count, static_cast<int>(First_Rank(window, count, before.held()) / kMaxListedNames) + 1);
  Sort_Table();
  return count;
}

constexpr Page_Window kFirstPage{"", false, 0, kMaxListedNames};

// A value naming a directory is used as that directory: it lacks only its final separator.
bool Names_Directory_Without_Separator(const char* where) {
  return !dos::ends_in_separator(where) && dos::is_directory(where);
}

}  // namespace

void Read_Files() {
  const char* where = dos::getenv("VOC");
  if (where == nullptr) {
    Explain_Missing_Voc();
  }
  if (!List_Folder(where)) {
    Halt_From_Graphics("The environment variable 'VOC' is longer than the 4095 characters\n",
                       "this program can hold. Please set it to a shorter path.\n");
  }
}

bool List_Folder(const char* where) {
  const bool add_separator = Names_Directory_Without_Separator(where);
  if (std::strlen(where) + (add_separator ? 1 : 0) >= sizeof hold_path) {
    return false;
  }
  // The pattern is the value followed by "*.voc"; the player's path is the directory that
  // pattern searches followed by the name, so every name listed can be played.
  std::strcpy(search_pattern, where);
  if (add_separator) {
    const char separator[] = {dos::kPathSeparator, '\0'};
    std::strcat(search_pattern, separator);
  }
  const std::size_t directory_length = dos::directory_part_length(search_pattern);
  std::memcpy(hold_path, search_pattern, directory_length);
  hold_path[directory_length] = '\0';
  std::strcat(search_pattern, desktop::kVoiceFilePattern);
  Fill_Page(kFirstPage);
  return true;
}

bool Read_Adjacent_Page(int step) {
  if ((step != 1 && step != -1) || page_number + step < 1 || page_number + step > page_count ||
      num_recs < 2) {
    return false;
  }
  char cut[kEntryBytes];
  std::strcpy(cut, step > 0 ? hold[num_recs - 2] : hold[0]);
  const Scan_Count count = Fill_Page(step > 0 ? Page_Window{cut, false, 0, kMaxListedNames}
                                              : Page_Window{cut, false, kMaxListedNames, 0});
  if (num_recs == 1 && count.names > 0) {
    // The folder lost the names beyond the cut since it was last searched: start over.
    Fill_Page(kFirstPage);
  }
  return true;
}

bool Find_Next_Name(const char* after, const std::function<bool(const char*)>& matches,
                    char* found) {
  bool found_after = false;
  bool found_any = false;
  char least[kEntryBytes] = "";
  dos::ffblk f;
  for (int done = dos::findfirst(search_pattern, &f, dos::FA_NORMAL); done == 0;
       done = dos::findnext(&f)) {
    if (!matches(f.ff_name)) {
      continue;
    }
    if (!found_any || std::strcmp(f.ff_name, least) < 0) {
      std::strcpy(least, f.ff_name);
      found_any = true;
    }
    if (std::strcmp(f.ff_name, after) > 0 && (!found_after || std::strcmp(f.ff_name, found) < 0)) {
      std::strcpy(found, f.ff_name);
      found_after = true;
    }
  }
  if (!found_after && found_any) {
    std::strcpy(found, least);
  }
  return found_any;
}

int Read_Page_Holding(const char* name) {
  // A copy, since the name may be one the tables hold now: no listed name is longer.
  char cut[kEntryBytes];
  if (std::strlen(name) >= sizeof cut) {
    return 0;
  }
  std::strcpy(cut, name);
  Nearest_Names none_before(0, 0, Side::Before);
  Nearest_Names none_after(0, 0, Side::After);
  const Scan_Count count = Search(Page_Window{cut, true, 0, 0}, none_before, none_after);
  if (!count.cut_found) {
    return 0;
  }
  // The page starts so many names before the cut as its rank lies past the page's start.
  const auto before = static_cast<std::int16_t>(count.before_cut % kMaxListedNames);
  Fill_Page(Page_Window{cut, true, before, static_cast<std::int16_t>(kMaxListedNames - before)});
  return page_number;
}

// The catalogue scan: reads VOC, collects the matching names, and has them ordered.
#include "catalogue/catalogue.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "halt/halt.h"
#include "platform/graphics.h"

char table[kCatalogueEntries][kEntryBytes];
char hold_path[kHoldPathBytes];
std::int16_t num_recs;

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
  dos::getch();
  dos::exit(0);
}

// Once 96 names are held: their indexes in table, as a heap with the greatest name on top.
std::int16_t by_greatest[kMaxListedNames];

bool Comes_Before(std::int16_t a, std::int16_t b) {
  return std::strcmp(table[a], table[b]) < 0;
}

// Takes one found name. Once 96 names are held, a new name replaces the greatest held one
// when it is smaller, so the tables end up with the 96 names that come first in order; the
// heap finds the greatest in a few comparisons, however many names the directory holds.
void Take_Name(const char* name) {
  std::int16_t* const heap_end = by_greatest + kMaxListedNames;
  if (num_recs < kMaxListedNames) {
    std::strcpy(table[num_recs], name);
    by_greatest[num_recs] = num_recs;
    num_recs++;
    if (num_recs == kMaxListedNames) {
      std::make_heap(by_greatest, heap_end, Comes_Before);
    }
    return;
  }
  const std::int16_t greatest = by_greatest[0];
  if (std::strcmp(name, table[greatest]) < 0) {
    std::pop_heap(by_greatest, heap_end, Comes_Before);
    std::strcpy(table[greatest], name);
    std::push_heap(by_greatest, heap_end, Comes_Before);
  }
}

void Report_Unlisted(long found) {
  char count[24] = "";
  std::to_chars(count, count + sizeof count - 1, found);
  char line[96] = "dulm: ";
  std::strcat(line, count);
  std::strcat(line, " voice files found; the first 96 are listed");
  dos::print_error(line);
}

// A value naming a directory is used as that directory: it lacks only its final separator.
bool Names_Directory_Without_Separator(const char* where) {
  const std::size_t length = std::strlen(where);
  return length > 0 && where[length - 1] != dos::kPathSeparator && dos::is_directory(where);
}

}  // namespace

void Read_Files() {
  const char* where = dos::getenv("VOC");
  if (where == nullptr) {
    Explain_Missing_Voc();
  }
  const bool add_separator = Names_Directory_Without_Separator(where);
  if (std::strlen(where) + (add_separator ? 1 : 0) >= sizeof hold_path) {
    Halt_From_Graphics("The environment variable 'VOC' is longer than the 4095 characters\n",
                       "this program can hold. Please set it to a shorter path.\n");
  }
  // The pattern is the value followed by "*.voc"; the player's path is the directory that
  // pattern searches followed by the name, so every name listed can be played.
  static char pattern[kHoldPathBytes + sizeof "*.voc"];
  std::strcpy(pattern, where);
  if (add_separator) {
    const char separator[] = {dos::kPathSeparator, '\0'};
    std::strcat(pattern, separator);
  }
  const std::size_t directory_length = dos::directory_part_length(pattern);
  std::memcpy(hold_path, pattern, directory_length);
  hold_path[directory_length] = '\0';
  std::strcat(pattern, "*.voc");

  dos::ffblk f;
  long found = 0;
  char last_found[kEntryBytes] = "";
  int done = dos::findfirst(pattern, &f, dos::FA_NORMAL);
  while (done == 0) {
    Take_Name(f.ff_name);
    std::strcpy(last_found, f.ff_name);
    found++;
    done = dos::findnext(&f);
  }
  // The trailing entry: a copy of the last name found, or empty when there was none.
  std::strcpy(table[num_recs], last_found);
  num_recs++;
  if (found > kMaxListedNames) {
    Report_Unlisted(found);
  }
  Sort_Table();
}

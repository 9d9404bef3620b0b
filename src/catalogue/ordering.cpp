// The catalogue ordering: a bubble sort of the scan table and its reversed copy for display.
#include <cstring>

#include "catalogue/catalogue.h"
#include "platform/session/state_reset.h"

char temp[kCatalogueEntries][kEntryBytes];
char hold[kCatalogueEntries][kEntryBytes];

namespace {

const platform::StateReset kOrderingReset([] {
  std::memset(temp, 0, sizeof temp);
  std::memset(hold, 0, sizeof hold);
});

}  // namespace

void Sort_Table() {
  // Every pass runs to its end; equal names are never exchanged.
  for (std::int16_t j = num_recs - 2; j >= 0; j--) {
    for (std::int16_t i = 0; i < j; i++) {
      if (std::strcmp(table[i], table[i + 1]) < 0) {
        std::strcpy(temp[i], table[i]);
        std::strcpy(table[i], table[i + 1]);
        std::strcpy(table[i + 1], temp[i]);
      }
    }
  }
  for (std::int16_t i = 0, j = num_recs - 2; i < num_recs - 1; i++, j--) {
    std::strcpy(hold[i], table[j]);
  }
}

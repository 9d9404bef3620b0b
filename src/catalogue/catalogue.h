// The voice-file catalogue: the scan of the VOC directory and the tables it fills.
#pragma once

#include <cstdint>

#include "platform/dos.h"

// Entries hold whole file names, as long as the file system allows.
inline constexpr int kCatalogueEntries = 97;  // 96 names and the trailing entry
inline constexpr int kMaxListedNames = kCatalogueEntries - 1;
inline constexpr int kEntryBytes = dos::kMaxNameBytes;
inline constexpr int kHoldPathBytes = 4096;  // 4,095 characters and the terminator

extern char table[kCatalogueEntries][kEntryBytes];  // scan table, then sorted descending
extern char temp[kCatalogueEntries][kEntryBytes];   // swap area of the ordering
extern char hold[kCatalogueEntries][kEntryBytes];   // display table, ascending
extern char hold_path[kHoldPathBytes];              // the directory VOC's pattern searches
extern std::int16_t num_recs;                       // names found (at most 96) plus 1

// Builds the catalogue from VOC: the names matching VOC followed by "*.voc", where a VOC that
// names a directory gets its final separator first. Ends the process when VOC is missing or
// too long.
void Read_Files();

// Sorts table[0 … num_recs − 2] descending and copies it, reversed, into hold.
void Sort_Table();

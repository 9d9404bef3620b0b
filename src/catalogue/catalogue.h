// The voice-file catalogue: the scan of the VOC directory and the tables it fills.
#pragma once

#include <cstdint>
#include <functional>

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
extern std::int16_t num_recs;                       // names on the page (at most 96) plus 1

// More than 96 names are listed as pages of 96 in catalogue order: page k holds the names
// ranked 96(k − 1) + 1 … 96k. The tables hold one page at a time, exactly as they would hold a
// folder of that page's names alone.
extern int page_number;  // the page the tables hold, from 1
extern int page_count;   // pages the folder's names fill; an empty folder is one empty page

// Builds the catalogue from VOC: the names matching VOC followed by "*.voc", where a VOC that
// names a directory gets its final separator first; the tables hold the first page. Ends the
// process when VOC is missing or too long.
void Read_Files();

// Read_Files's work for a value as VOC holds it (a folder's path may lack its final
// separator): the tables hold its first page. False, with the tables unchanged, when the value
// is longer than hold_path holds.
bool List_Folder(const char* where);

// Searches the folder again and fills the tables with the page after (step +1) or before
// (step −1) the one they hold. False, with the tables unchanged, when there is no such page.
bool Read_Adjacent_Page(int step);

// Searches the folder again and fills the tables with the page that holds `name`; that page's
// number, or 0 (tables unchanged) when the folder lists no such name. Called after Read_Files.
int Read_Page_Holding(const char* name);

// Searches the folder again for the least name after `after` (in the catalogue's order) that
// `matches`, or, when none does, the least that matches at all: the search wraps. Copies it into
// `found` (of kEntryBytes); false when no name matches. The tables stay as they are.
bool Find_Next_Name(const char* after, const std::function<bool(const char*)>& matches,
                    char* found);

// Sorts table[0 … num_recs − 2] descending and copies it, reversed, into hold.
void Sort_Table();

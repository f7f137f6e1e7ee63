// The aperture table file: one record a line of size, line D-code, round
// D-code and square D-code, ended by the record "#","#","#","#"; and the
// rules every table written or read keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "post/services/aperture_table.h"

namespace layps {

inline constexpr int32_t kLargestApertureSize = 220000000;
inline constexpr int32_t kFirstDcode = 10, kLastDcode = 999;

// "25400,11,0,0".
std::string ApertureRecordText(const ApertureEntry& entry);
// Entries 1..n, one record a line (CR LF), then the end record.
std::string ApertureTableText(const std::vector<ApertureEntry>& table);

// The cause that makes entries 1..n (entry k from line lines[k]) no table a
// run can draw with; empty when there is none. A size outside
// smallestSize..kLargestApertureSize, a D-code not 0 and outside 10..999, a
// size twice, a D-code given to two sizes or to a square and a round shape
// (a line and a round pad of one size may share theirs), a table without
// any D-code: each named with its line and value.
std::string ApertureTableFault(const std::vector<ApertureEntry>& table, const std::vector<int32_t>& lines,
                               int32_t smallestSize);

// Reads records from the open sequential file up to the end record and
// returns entries 1..n (element 0 unused, use flags 0, kinds 7), sorted by
// size. A field that is not a whole number, a file that ends before the end
// record or a table ApertureTableFault refuses raises error 13 or 62 with the
// cause, its line and value as the description.
std::vector<ApertureEntry> ReadApertureRecords(int16_t file, int32_t smallestSize);

}  // namespace layps

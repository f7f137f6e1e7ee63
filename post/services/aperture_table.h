// The current aperture table and its reader: the sizes photoplot output may
// use, with their D-codes as line, round pad and square pad apertures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace layps {

struct ApertureEntry {
  int32_t size = 0;
  int32_t lineDcode = 0, roundDcode = 0, squareDcode = 0;  // 0 = none
  int32_t useFlags = 0;
  int32_t kinds = 0;  // 1 line, 2 round pad, 4 square pad
  bool operator==(const ApertureEntry&) const = default;
};

// Entries 1..n by ascending size; slot 0 holds no aperture.
std::vector<ApertureEntry>& ApertureTable();

// Reads the current table (system directory, current table name + the
// extension). A missing file leaves the table empty; a damaged one (cut
// short, a field that is not a number, a size listed twice, a D-code given
// to two sizes) gives the one-entry table after the read-error box. Both
// return error 1. Entries out of size order are sorted.
void LoadApertureTable(int32_t& error, const std::string& extension);

}  // namespace layps

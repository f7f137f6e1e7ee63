// The aperture table in a run: the size search, the entry last found, the
// aperture list of an RS-274-X file, the table built from the design, and
// the used-aperture list.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// Binary search of the current table. found: the entry of that size or 0;
// bound: 1 below the first size, n + 1 above the last, else the first
// larger entry (at or above `found` when found).
void FindApertureSize(int32_t& found, int32_t size, int32_t& bound);
// As FindApertureSize; a found entry becomes the aperture cache.
void LookUpApertureSize(int32_t& found, int32_t size, int32_t& bound);
// Enters the table's D-codes into the file's D-code table (dropping the
// codes of uses the entry is not wanted for) and writes the definitions.
void WriteApertureList(int32_t& stop);

// Kind 1 line, 2 round pad, 3 square pad.
void AddAutoAperture(int32_t size, int32_t kind);
// The apertures of an item array; with padsFilled its pad items count as
// filled, as the films plot the pads of vias.
void AddItemArrayApertures(int32_t itemArray, bool padsFilled = false);
// The current table rebuilt from the design with D-codes 10..999.
void AutogenerateApertureTable();

// The used-aperture list of the output dialog; clearing it clears the
// aperture cache too.
void ClearUsedApertureGrid();
// Rows from the table's use flags: lines, then round pads, then square pads.
void FillUsedApertureGrid();
// Appends the row of entry `index` for use bit 1, 2 or 4; counter = rows - 1.
void AddUsedApertureRow(int32_t index, int32_t& counter, int32_t useBit);
// The separate aperture list file (job name and ".ALS") into the run's
// files; false after the file error box.
bool WriteApertureListFile();
// A size as the grid shows it: "0.0100" inches, "0.254" millimetres.
std::string FormatApertureInches(int32_t size);
std::string FormatApertureMillimetres(int32_t size);
// One row in the display unit's order: `D10*  , 0.0100" , 0.254mm , Line`.
std::string FormatUsedApertureLine(const std::string& t0, const std::string& t1, const std::string& t2,
                                   const std::string& t3);
// The Gerber output directory, trimmed and ending in "\" (both kept).
std::string OutputDirectoryWithSlash();

}  // namespace layps

// The grid of the two prefix dialogs: a row per orientation group or
// pattern, a column per slot, filled from and read into a prefix table, and
// the check that keeps every prefix of the grid unique.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "layout/automation/placement_prefixes.h"

namespace rt {
class Form;
class MSGrid;
}  // namespace rt

namespace layed {

// Rows: the title row, then one per label; column 0 as wide as
// `labelColumnText`, the slot columns eight capital B wide.
void SetupPrefixGrid(const rt::Form& form, rt::MSGrid& grid, const std::string& labelColumnText,
                     const std::vector<std::string>& labels);
void FillPrefixGrid(rt::MSGrid& grid, std::span<const PrefixRow> table);
void ReadPrefixGrid(const rt::MSGrid& grid, std::span<PrefixRow> table);
// Whether `text` may stand in the cell (row, col): an empty text may; else
// every other cell holding exactly `text` shows "The prefix allready exist
// in " with its row's name from `rowNames` (index 0 for grid row 1).
bool PrefixAccepted(const rt::MSGrid& grid, int32_t row, int32_t col, const std::string& text,
                    const std::vector<std::string>& rowNames);

}  // namespace layed

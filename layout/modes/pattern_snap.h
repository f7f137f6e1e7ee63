// A component dragged with the pattern option snaps its lower-left corner to
// the crossing of its placement pattern's row and column lines at or below
// the pointer; the pattern is the one whose name prefixes match the
// component on its side.
#pragma once

#include <cstdint>
#include <string>

#include "layout/automation/placement_prefixes.h"

namespace layed {

// The pattern 1..4 of a side's prefix rows a name belongs to: an exact
// prefix decides at once; of the prefixes with "*" the longest matching
// head wins (the first of equals), an empty head only when nothing else
// matched; 1 when none matches.
int32_t MatchPatternPrefix(const std::string& name, const std::array<PrefixRow, kPlacementPatterns>& side);

// Reads the current component's pattern lines into sorted tables, kept until
// the component, its rotation or its side changes.
void BuildPatternTables();
// The current component's position from the pointer (database units).
void SnapToPlacementGrid(int32_t x, int32_t y);

}  // namespace layed

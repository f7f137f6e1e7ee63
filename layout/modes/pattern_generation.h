// The shown placement pattern rebuilt as a grid of cells that each fit one
// component: its extent plus the clearances, rounded up to the alignment,
// as many cells as fit (or as the settings ask, when they fit) centred on
// the board frame.
#pragma once

#include <cstdint>

namespace layed {

// The cell size and counts a generation offers before it asks.
struct PatternGrid {
  int64_t width = 0, height = 0;  // one cell
  int64_t columns = 0, rows = 0;
  int64_t gapX = 0, gapY = 0;
  int64_t x0 = 0, y0 = 0;  // the first column and row line
};

// The grid for the component on the board frame; 0, the placement error
// (6, 7, 9 or 10) that refuses it, or -1 when the component cannot be read. `solderPattern`: the shown
// pattern is one of the solder side.
int32_t ComputePatternGrid(int32_t component, bool solderPattern, PatternGrid& grid);

// Asks "Cols n Rows m" and on Yes replaces the shown pattern's lines by the
// grid's (PlacementPatterns().patternCreated -1); No changes nothing
// (patternCreated 0). A refusal shows its error.
void GeneratePatternFromComponent(int32_t component);

}  // namespace layed

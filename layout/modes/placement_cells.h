// The placement-pattern state of the Placement Patterns and Keep Off Zones
// modes that the main window resets, and the design's placement cell
// symbols of the current hierarchy.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

struct PlacementPatternState {
  int32_t kindShown = 0;  // 0 none, 4 cells, 5 zones
  int32_t cellsReady = 0;
  int32_t zonesReady = 0;
  std::vector<int32_t> patternList{0};
  int32_t patternCounter = 0;
  int32_t patternShown = 99;  // 1..4, 99 none
  int32_t gridSymbol = 0;     // "GridSymbol", 0 when it could not be made
  int32_t zoneSymbol = 0;     // "ZoneSymbol"
};
PlacementPatternState& PlacementPatterns();

// Finds or makes "GridSymbol" (id -(hierarchy + 600)) and "ZoneSymbol"
// (id -(hierarchy + 500)) and keeps their ids; the pattern generation
// starts "Automatic", 1 by 1 again.
void LoadPlacementCellSymbols();
// Reads the prefix tables from the grid symbol's texts: the n-th text of a
// link (n up to 32) fills slot n of its row; slots without a text keep theirs.
void LoadPatternCellNames();
// Writes the prefix tables into the grid symbol as its texts linked 21..24
// (component-side patterns), 25..28 (solder side) and 31..37 (orientation
// groups), in slot order, where the placement engine reads them. The new
// texts are made first and replace the old ones only when all were made;
// otherwise the old ones stay, error 12 (pattern prefixes) or 13
// (orientation prefixes) is shown and the result is false.
bool StorePatternCellNames();
// Deletes the grid symbol's items of one link.
void DeletePatternNameItems(int32_t link);
// Hides the placement cells; no pattern is shown.
void ResetPlacementCellsDisplay();
// The view's Paint: the cells (mode 7) or zones (mode 8), and the cells of a
// pattern the View menu shows.
void DrawPlacementPatterns();
void ShowPlacementCells(int32_t pattern, int32_t solderSide);
// Erases the zone and grid cells and gives the shown pattern's cells back
// their side's layer.
void HidePlacementCells();

}  // namespace layed

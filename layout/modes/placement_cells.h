// The design's placement patterns and keep-off zones: the two symbols of the
// current hierarchy that hold them, their default layout and re-fit to the
// board frame, the name prefixes the placement engine reads, and which
// pattern or zones the view shows.
#pragma once

#include <array>
#include <cstdint>

#include "layout/editing/placement_cell_states.h"

namespace layed {

struct PlacementPatternState {
  int32_t gridSymbol = 0;                      // "GridSymbol", 0 when it could not be made
  int32_t zoneSymbol = 0;                      // "ZoneSymbol"
  int32_t cellDisplayKind = 0;                 // 0 nothing shown, 4 pattern lines, 5 keep-off zones
  int32_t cellDisplaySide = 2;                 // 2 component side, 29 solder side
  int32_t cellDisplayLink = 1;                 // row link of the shown pattern, or link of the shown zones
  std::array<int32_t, 2> cellSymbolsLoaded{};  // -1 each once loaded; nothing is drawn before
  int32_t menuPattern = 99;                    // pattern checked in the View menus, 99 none
  int32_t shownPattern = 0;                    // pattern shown through the View menus, 0 none
  int32_t shownPatternSolder = 0;              // its side: 0 component, -1 solder
  int32_t patternDisplayMade = 0;              // -1 once a display was made since the load
  int32_t patternCreated = 0;                  // -1 when the last generation made new lines
};
PlacementPatternState& PlacementPatterns();

// The board outline's frame x1, y1, x2, y2; zeros without an outline.
std::array<int32_t, 4> BoardFrame();

// Finds or makes "GridSymbol" (id -(hierarchy + 600)) and "ZoneSymbol"
// (id -(hierarchy + 500)), lays out the eight default patterns of a new grid
// symbol and re-spans existing lines over a changed board frame; the pattern
// generation starts "Automatic", 1 by 1 again. A failure shows its
// placement error, shuts the window down and gives false.
bool LoadPlacementCellSymbols();
// Row lines of link `rowLink` every `rowPitch` from the frame's bottom edge,
// column lines of `columnLink` every `columnPitch` from its left edge.
bool CreateDefaultPattern(int32_t rowLink, int32_t columnLink, int32_t layer, int32_t rowPitch,
                          int32_t columnPitch, const std::array<int32_t, 4>& frame);
// Adds a line of `link` to the grid symbol: a row (dy 0) at y = `at` or a
// column (dx 0) at x = `at`, spanning the frame; its index, 0 on failure.
int32_t AddPatternLine(int32_t link, bool row, int32_t at, const std::array<int32_t, 4>& frame,
                       int32_t layerByte, int32_t status);
// Reads the prefix tables from the grid symbol's texts: the n-th text of a
// link (n up to 32) fills slot n of its row, the slots after its last text
// are emptied, so that the tables hold the design's prefixes alone.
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

// The display at load and "UP": nothing shown, no menu choice.
void ResetPlacementDisplayState();
// Hides the cells and clears the View menus' choice.
void ResetPlacementCellsDisplay();
// The view's Paint in modes 7 and 8: the pattern (mode 7) or the zones
// (mode 8) the option buttons choose.
void DrawPlacementPatterns();
// Shows pattern 1..4 of the component side (solder 0) or the solder side.
void ShowPlacementCells(int32_t pattern, int32_t solder);
// Erases the shown lines and zones and gives them back their stored state.
void HidePlacementCells();

}  // namespace layed

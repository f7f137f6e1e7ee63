#include "layout/modes/placement_cells.h"

#include "frame/design_attach.h"
#include "platform/kernel.h"

namespace layed {

PlacementPatternState& PlacementPatterns() {
  static PlacementPatternState state;
  return state;
}

namespace {

int32_t FindOrMakeSymbol(int32_t id, const char* name) {
  if (S_Symbol(id) != 0) return id;
  return S_CreateSymbol(id, name) == id ? id : 0;
}

}  // namespace

void LoadPlacementCellSymbols() {
  const int32_t h = frame::Design().currentHierarchy;
  PlacementPatternState& p = PlacementPatterns();
  p.gridSymbol = FindOrMakeSymbol(-(h + 600), "GridSymbol");
  p.zoneSymbol = FindOrMakeSymbol(-(h + 500), "ZoneSymbol");
}

// The pattern modes that name cells and draw them are not built yet: no
// names to read and nothing drawn.
void LoadPatternCellNames() {}

void ResetPlacementCellsDisplay() {
  PlacementPatternState& p = PlacementPatterns();
  p.patternShown = 99;
  p.patternList.assign(1, 0);
}

void DrawPlacementPatterns() {}

void ShowPlacementCells(int32_t, int32_t) {}

// The cells are not drawn yet, so there is nothing to erase.
void HidePlacementCells() {}

}  // namespace layed

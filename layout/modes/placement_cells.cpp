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

// The prefix tables are not built yet: the grid symbol is left without
// prefixes.
void StorePatternCellNames() {
  const int32_t symbol = PlacementPatterns().gridSymbol;
  if (symbol == 0) return;
  const int32_t items = S_SymbolItemArray(symbol);
  for (int32_t i = OA_GetCount(items); i >= 1; --i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0 || r.kind != KRN_ITEM_TEXT) continue;
    if ((r.link >= 21 && r.link <= 28) || (r.link >= 31 && r.link <= 37)) OA_Delete(items, i);
  }
}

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

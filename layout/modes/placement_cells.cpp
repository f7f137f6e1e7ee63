#include "layout/modes/placement_cells.h"

#include <string>

#include "frame/design_attach.h"
#include "frame/text_routines.h"
#include "layout/automation/placement_errors.h"
#include "layout/automation/placement_prefixes.h"
#include "layout/automation/placement_settings.h"
#include "layout/data/items.h"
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
  PatternGeneration() = {};
}

namespace {

inline constexpr int32_t kCellMark = 1;
inline constexpr int32_t kCellMaskBits = 7;

// Every link the prefixes are stored under, with its row of the tables, in
// storing order; `orientation` says which error a failure gives.
struct PrefixLink {
  int32_t link;
  PrefixRow* row;
  bool orientation;
};

std::vector<PrefixLink> PrefixLinks() {
  std::vector<PrefixLink> links;
  for (int32_t side = 0; side < 2; ++side)
    for (int32_t p = 0; p < kPlacementPatterns; ++p)
      links.push_back({21 + side * kPlacementPatterns + p,
                       &PatternPrefixTable()[static_cast<size_t>(side)][static_cast<size_t>(p)], false});
  for (int32_t g = 0; g < kOrientationGroups; ++g)
    links.push_back({31 + g, &OrientationPrefixTable()[static_cast<size_t>(g)], true});
  return links;
}

// The new texts wait under the negated link until all are made.
int32_t PendingLink(int32_t link) { return -link; }

}  // namespace

void LoadPatternCellNames() {
  const int32_t symbol = PlacementPatterns().gridSymbol;
  const int32_t items = symbol == 0 ? 0 : S_SymbolItemArray(symbol);
  if (items == 0) return;
  OA_MaskAll(items, kCellMark, kCellMaskBits);
  for (const PrefixLink& p : PrefixLinks()) {
    int32_t slot = 0;
    for (int32_t k = IA_SearchMaskLink(items, 1, kCellMark, p.link); k >= 1 && slot < kPrefixSlots;
         k = IA_SearchMaskLink(items, k + 1, kCellMark, p.link)) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, k), r) == 0) continue;
      (*p.row)[static_cast<size_t>(slot++)] = frame::ReadCString(r.text);
    }
  }
}

void DeletePatternNameItems(int32_t link) {
  const int32_t symbol = PlacementPatterns().gridSymbol;
  const int32_t items = symbol == 0 ? 0 : S_SymbolItemArray(symbol);
  if (items == 0) return;
  OA_MaskAll(items, kCellMark, kCellMaskBits);
  DeleteItemsByLink(symbol, kCellMark, link);
}

bool StorePatternCellNames() {
  const int32_t symbol = PlacementPatterns().gridSymbol;
  if (symbol == 0) return true;
  const std::vector<PrefixLink> links = PrefixLinks();
  const auto dropPending = [&] {
    for (const PrefixLink& p : links) DeletePatternNameItems(PendingLink(p.link));
  };
  for (const PrefixLink& p : links) {
    for (const std::string& prefix : *p.row) {
      if (prefix.empty()) continue;
      ItemRecord r;
      r.kind = KRN_ITEM_TEXT;
      r.status = 1;
      r.link = PendingLink(p.link);
      int32_t error = 0, index = 0;
      CreateItemInOwner(error, kOwnerSymbol, symbol, r, prefix, index);
      if (error != 0) {
        dropPending();
        ShowPlacementError(p.orientation ? 13 : 12, "");
        return false;
      }
    }
  }
  for (const PrefixLink& p : links) {
    DeletePatternNameItems(p.link);
    RelinkSymbolItems(symbol, kCellMark, PendingLink(p.link), p.link);
  }
  return true;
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

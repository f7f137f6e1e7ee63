/*
 * Keeps the patterns, zones and name prefixes as items of two symbols and switches lines and zones
 * between stored and shown. An item's link tells what it belongs to and its mark whether it is
 * displayed: showing re-marks the matching items and draws those marked kCellShown, hiding draws
 * them once more and marks them back. LoadPlacementCellSymbols has to run first, because it sets
 * the symbol ids in the shared state; while an id is 0 the prefix and display routines pass over
 * that symbol.
 */
#include "layout/modes/placement_cells.h"

#include <algorithm>
#include <string>

#include "frame/library.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/automation/placement_errors.h"
#include "layout/automation/placement_prefixes.h"
#include "layout/automation/placement_settings.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

PlacementPatternState& PlacementPatterns() {
  static PlacementPatternState state;
  return state;
}

std::array<int32_t, 4> BoardFrame() {
  std::array<int32_t, 4> f{};
  T_FrameTraceLines(-1, 1, f.data());
  return f;
}

namespace {

constexpr int32_t kComponentLayer = 2;
constexpr int32_t kSolderLayer = 29;

// Each failure of the load is shown and shuts the window down.
bool Fail(int32_t code, const std::string& text) {
  ShowPlacementError(code, text);
  if (frame::HasMainForm()) frame::MainForm().ShutDown();
  return false;
}

// Gives the id back on success and 0 on failure. The ids passed in are negative, so callers
// compare with 0 and must not test the sign.
int32_t MakeMarkedSymbol(int32_t id, const char* name) {
  if (S_CreateSymbol(id, name) == 0) return 0;
  O_Mask(S_Symbol(id), 2, 2);
  return id;
}

// Records the frame the pattern lines span as a rectangle in the zone symbol. A later load
// compares it with the board's frame to find out whether the lines must be re-spanned.
bool MakeFramePrototype(int32_t zoneSymbol, const std::array<int32_t, 4>& f) {
  ItemRecord r;
  r.kind = KRN_ITEM_RECTANGLE;
  r.status = kCellStored;
  r.link = kBoardFramePrototypeLink;
  r.x = f[0];
  r.y = f[1];
  r.shape1 = f[2] - f[0];
  r.shape2 = f[3] - f[1];
  r.width = 1;
  int32_t error = 0, index = 0;
  CreateItemInOwner(error, kOwnerSymbol, zoneSymbol, r, "", index);
  return error == 0;
}

// Every line of links 1..16 re-spanned over the frame: rows keep their y,
// columns their x.
void RespanPatternLines(int32_t items, const std::array<int32_t, 4>& f) {
  for (int32_t link = 1; link <= 16; ++link) {
    // Only lines marked kCellStored are found, which is why the load sets that mark on the whole
    // symbol before it calls this.
    for (int32_t k = IA_SearchMaskLink(items, 1, kCellStored, link); k >= 1;
         k = IA_SearchMaskLink(items, k + 1, kCellStored, link)) {
      const int32_t item = OA_Object(items, k);
      ItemRecord r;
      if (I_ReadItem(item, r) == 0) continue;
      // Odd links are rows and even links columns. A line of link 3 thus takes the frame's left
      // edge and width and keeps its y.
      if (link % 2 == 1) {
        r.x = f[0];
        r.shape1 = f[2] - f[0];
      } else {
        r.y = f[1];
        r.shape2 = f[3] - f[1];
      }
      I_ChangeItemXY(item, r);
    }
  }
}

}  // namespace

int32_t AddPatternLine(int32_t link, bool row, int32_t at, const std::array<int32_t, 4>& f, int32_t layerByte,
                       int32_t status) {
  ItemRecord r;
  r.kind = KRN_ITEM_LINE;
  r.status = status;
  r.link = link;
  // x and y are the start and the shapes the extents: a row at 500 in a frame from (0, 0) to
  // (4000, 3000) starts at (0, 500) with extents 4000 and 0.
  r.x = row ? f[0] : at;
  r.y = row ? at : f[1];
  r.shape1 = row ? f[2] - f[0] : 0;
  r.shape2 = row ? 0 : f[3] - f[1];
  r.width = 1;
  r.layerByte = static_cast<uint8_t>(layerByte);
  int32_t error = 0, index = 0;
  CreateItemInOwner(error, kOwnerSymbol, PlacementPatterns().gridSymbol, r, "", index);
  return error == 0 ? index : 0;
}

bool CreateDefaultPattern(int32_t rowLink, int32_t columnLink, int32_t layer, int32_t rowPitch,
                          int32_t columnPitch, const std::array<int32_t, 4>& f) {
  // Fail runs only when the line could not be made, and its false result ends the loops below.
  const auto add = [&](int32_t link, bool row, int64_t at) {
    return AddPatternLine(link, row, static_cast<int32_t>(at), f, ShownLayerByte(layer), kCellStored) != 0 ||
           Fail(5, std::to_string(link));
  };
  // A pitch below 1 would never advance, so it counts as 1. The 64-bit counter can step past the
  // frame's edge without overflowing. With a frame from 0 to 1000 and a pitch of 400 the rows lie
  // at 0, 400 and 800.
  for (int64_t y = f[1]; y <= f[3]; y += std::max(rowPitch, 1))
    if (!add(rowLink, true, y)) return false;
  for (int64_t x = f[0]; x <= f[2]; x += std::max(columnPitch, 1))
    if (!add(columnLink, false, x)) return false;
  return true;
}

bool LoadPlacementCellSymbols() {
  PatternGeneration() = {};
  const int32_t h = DB_CurHier();
  if (h == 0) return Fail(2, "");
  PlacementPatternState& p = PlacementPatterns();
  // Both ids follow from the hierarchy number: hierarchy 3 gives -603 for the grid and -503 for
  // the zones.
  p.gridSymbol = -h - 600;
  p.zoneSymbol = -h - 500;
  const std::array<int32_t, 4> f = BoardFrame();
  if (S_Symbol(p.zoneSymbol) != 0) {
    // Marks left over from a display go back to stored, since the prototype search further down
    // looks for kCellStored.
    OA_MaskAll(S_SymbolItemArray(p.zoneSymbol), kCellStored, 3);
  } else {
    if (MakeMarkedSymbol(p.zoneSymbol, "ZoneSymbol") == 0) return Fail(3, "");
    if (!MakeFramePrototype(p.zoneSymbol, f)) return Fail(11, "");
  }
  if (S_Symbol(p.gridSymbol) == 0) {
    if (MakeMarkedSymbol(p.gridSymbol, "GridSymbol") == 0) return Fail(4, "");
    const frame::DefaultSettings& d = frame::Defaults();
    // A new grid symbol is laid out over the present frame, so it needs no comparison with the
    // prototype and the load ends here.
    for (int32_t side = 0; side < 2; ++side)
      for (int32_t pattern = 1; pattern <= 4; ++pattern) {
        const int32_t row = PatternRowLink(pattern, side == 1);
        if (!CreateDefaultPattern(row, row + 1, side == 1 ? kSolderLayer : kComponentLayer, d.defaultRowPitch,
                                  d.defaultColumnPitch, f))
          return false;
      }
    return true;
  }
  const int32_t items = S_SymbolItemArray(p.gridSymbol);
  OA_MaskAll(items, kCellStored, kCellMarkBits);
  const int32_t zones = S_SymbolItemArray(p.zoneSymbol);
  const int32_t k = IA_SearchMaskLink(zones, 1, kCellStored, kBoardFramePrototypeLink);
  ItemRecord proto;
  // Without a readable prototype there is no earlier frame to compare with: one is made for the
  // present frame and the lines stay as they are.
  if (k < 1 || I_ReadItem(OA_Object(zones, k), proto) == 0)
    return MakeFramePrototype(p.zoneSymbol, f) || Fail(11, "");
  if (proto.x == f[0] && proto.y == f[1] && proto.shape1 == f[2] - f[0] && proto.shape2 == f[3] - f[1])
    return true;
  // The prototype is updated along with the lines. If it kept the old frame, the next load would
  // take the board as changed again.
  RespanPatternLines(items, f);
  proto.x = f[0];
  proto.y = f[1];
  proto.shape1 = f[2] - f[0];
  proto.shape2 = f[3] - f[1];
  I_ChangeItemXY(OA_Object(zones, k), proto);
  return true;
}

namespace {

inline constexpr int32_t kCellMark = kCellStored;
inline constexpr int32_t kCellMaskBits = kCellMarkBits;

// Every link the prefixes are stored under, with its row of the tables, in
// storing order; `orientation` says which error a failure gives.
struct PrefixLink {
  int32_t link;
  // Points into the prefix tables themselves, so filling a row through it changes the table.
  PrefixRow* row;
  bool orientation;
};

std::vector<PrefixLink> PrefixLinks() {
  std::vector<PrefixLink> links;
  // Each side takes four links in a row: the solder side (1) with p = 2 gives 21 + 4 + 2 = 27, its
  // third pattern.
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
    // A slot kept from before would hold a prefix of a design read earlier,
    // or one the texts moved to a lower slot, twice.
    p.row->fill("");
    int32_t slot = 0;
    // The slot advances only for a text that could be read, so the filled slots have no gaps.
    // Texts beyond kPrefixSlots are not taken.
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
  // The deletion matches on the mark as well as the link, so items now displayed are first set
  // back to the stored mark.
  OA_MaskAll(items, kCellMark, kCellMaskBits);
  DeleteItemsByLink(symbol, kCellMark, link);
}

bool StorePatternCellNames() {
  const int32_t symbol = PlacementPatterns().gridSymbol;
  // Without a grid symbol there is nowhere to write, and this counts as success.
  if (symbol == 0) return true;
  const std::vector<PrefixLink> links = PrefixLinks();
  const auto dropPending = [&] {
    for (const PrefixLink& p : links) DeletePatternNameItems(PendingLink(p.link));
  };
  for (const PrefixLink& p : links) {
    for (const std::string& prefix : *p.row) {
      // Empty slots make no text, so gaps close at the next load: "A", "", "B" comes back as "A",
      // "B".
      if (prefix.empty()) continue;
      ItemRecord r;
      r.kind = KRN_ITEM_TEXT;
      r.status = 1;
      r.link = PendingLink(p.link);
      int32_t error = 0, index = 0;
      CreateItemInOwner(error, kOwnerSymbol, symbol, r, prefix, index);
      if (error != 0) {
        // Only texts under negated links are removed, so the stored prefixes survive the failure
        // unchanged.
        dropPending();
        ShowPlacementError(p.orientation ? 13 : 12, "");
        return false;
      }
    }
  }
  for (const PrefixLink& p : links) {
    // The old texts must go before the new ones take their link, or the deletion would remove
    // both. It also sets the mark on all items that the relinking then searches for.
    DeletePatternNameItems(p.link);
    RelinkSymbolItems(symbol, kCellMark, PendingLink(p.link), p.link);
  }
  return true;
}

namespace {

// Every item of a symbol with the mark and link takes the attribute word and
// layer byte.
void RemarkLinked(int32_t symbol, int32_t mark, int32_t link, int32_t status, int32_t layerByte) {
  const int32_t items = symbol == 0 ? 0 : S_SymbolItemArray(symbol);
  if (items == 0) return;
  for (int32_t k = IA_SearchMaskLink(items, 1, mark, link); k >= 1;
       k = IA_SearchMaskLink(items, k + 1, mark, link))
    I_ChangeItemAttr(OA_Object(items, k), status, layerByte, 0, 1);
}

void DrawShown(int32_t symbol, int32_t drawMode) {
  if (symbol == 0) return;
  OpenView();
  G_SetDrawMode(drawMode);
  // The items hold board coordinates, so the symbol is drawn at 0, 0 to put them in their true
  // place.
  S_SetCompLocation(0, 0, 0, 0);
  S_DrawSymbol(symbol, kCellShown, 0);
  // The mode goes back to 0 so that later drawing does not inherit this one.
  G_SetDrawMode(0);
  CloseView();
}

void ShowLines(int32_t rowLink, int32_t layerByte) {
  const int32_t grid = PlacementPatterns().gridSymbol;
  RemarkLinked(grid, kCellStored, rowLink, kCellShown, layerByte);
  RemarkLinked(grid, kCellStored, rowLink + 1, kCellShown, layerByte);
}

}  // namespace

// Sets fields only: nothing is erased and no item is re-marked, unlike ResetPlacementCellsDisplay.
// The -1 values let DrawPlacementPatterns go past its first check.
void ResetPlacementDisplayState() {
  PlacementPatternState& p = PlacementPatterns();
  p.cellDisplayKind = 0;
  p.cellSymbolsLoaded = {-1, -1};
  p.shownPattern = 0;
  p.patternDisplayMade = 0;
  p.menuPattern = 99;
}

void ResetPlacementCellsDisplay() {
  HidePlacementCells();
  PlacementPatternState& p = PlacementPatterns();
  p.menuPattern = 99;
  p.shownPattern = 0;
}

void HidePlacementCells() {
  PlacementPatternState& p = PlacementPatterns();
  OpenView();
  G_SetDrawMode(View().drawFlags | 6);
  S_SetCompLocation(0, 0, 0, 0);
  // Drawing selects items by kCellShown, so this has to happen before the marks are set back
  // below.
  if (p.gridSymbol != 0) S_DrawSymbol(p.gridSymbol, kCellShown, 0);
  if (p.zoneSymbol != 0) S_DrawSymbol(p.zoneSymbol, kCellShown, 0);
  G_SetDrawMode(0);
  CloseView();
  if (p.cellDisplaySide != kComponentLayer && p.cellDisplaySide != kSolderLayer) return;
  // The kind, side and link must still describe what is on display, or the wrong items are set
  // back. Callers therefore hide first and assign the new values afterwards.
  if (p.cellDisplayKind == 4) {
    RemarkLinked(p.gridSymbol, kCellShown, p.cellDisplayLink, kCellStored, p.cellDisplaySide);
    RemarkLinked(p.gridSymbol, kCellShown, p.cellDisplayLink + 1, kCellStored, p.cellDisplaySide);
  } else if (p.cellDisplayKind == 5) {
    RemarkLinked(p.zoneSymbol, kCellShown, p.cellDisplayLink, kCellStored, p.cellDisplaySide);
  }
}

void ShowPlacementCells(int32_t pattern, int32_t solder) {
  PlacementPatternState& p = PlacementPatterns();
  p.patternDisplayMade = -1;
  HidePlacementCells();
  p.cellDisplayKind = 4;
  const bool solderSide = solder != 0;
  p.cellDisplaySide = solderSide ? kSolderLayer : kComponentLayer;
  p.cellDisplayLink = PatternRowLink(pattern, solderSide);
  // A pattern outside 1..4 marks no lines, so such a call leaves the former display hidden and
  // shows no new pattern.
  if (pattern >= 1 && pattern <= 4) ShowLines(p.cellDisplayLink, ShownLayerByte(p.cellDisplaySide));
  DrawShown(p.gridSymbol, View().drawFlags | 4);
  if (WindowHooks().takeViewCopy) WindowHooks().takeViewCopy();
}

void DrawPlacementPatterns() {
  PlacementPatternState& p = PlacementPatterns();
  if (p.cellSymbolsLoaded[0] == 0 || p.cellSymbolsLoaded[1] == 0) return;
  const int32_t mode = Command().EditMode;
  // Changing between the two modes hides what the other one showed, before cellDisplayKind is
  // overwritten. When the kind already fits, the shown items are simply drawn again.
  if ((mode == 7 && p.cellDisplayKind == 5) || (mode == 8 && p.cellDisplayKind == 4)) HidePlacementCells();
  p.patternDisplayMade = -1;
  const bool solderSide = OptionDown(0);
  const int32_t side = solderSide ? kSolderLayer : kComponentLayer;
  if (mode == 7) {
    p.cellDisplayKind = 4;
    p.cellDisplaySide = side;
    for (int32_t pattern = 1; pattern <= 4; ++pattern) {
      // Option 2 stands for pattern 1, up to option 5 for pattern 4, and the first one down wins.
      // With none down, cellDisplayLink keeps its former value.
      if (!OptionDown(pattern + 1)) continue;
      p.cellDisplayLink = PatternRowLink(pattern, solderSide);
      ShowLines(p.cellDisplayLink, ShownLayerByte(side));
      break;
    }
    DrawShown(p.gridSymbol, View().drawFlags | 4);
  } else if (mode == 8) {
    p.cellDisplayKind = 5;
    p.cellDisplaySide = side;
    p.cellDisplayLink = solderSide ? kZoneLinkSolderSide : kZoneLinkComponentSide;
    // Zones already shown no longer carry kCellStored, so a repeated paint leaves their marks
    // alone and only draws them.
    RemarkLinked(p.zoneSymbol, kCellStored, p.cellDisplayLink, kCellShown, ShownLayerByte(side));
    DrawShown(p.zoneSymbol, View().drawFlags | 4);
  }
}

}  // namespace layed

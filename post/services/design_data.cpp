/*
 * Reads design data for the outputs and checks its range. FindValueBeyondBoard sends one ValueWalk
 * through traces, vias, components, symbols, pad stacks and layout text; the first value out of
 * range fills its fault, which stops further checks and becomes the result.
 * DesignValuesFitTheBoard turns that into a message. Separately, ReadPadStackLayerSizes refills a
 * shared table that PadSizes hands out by reference, so its contents last only until the next
 * read.
 */
#include "post/services/design_data.h"

#include <initializer_list>
#include <utility>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "post/services/post_messages.h"

namespace layps {

namespace {
PadSizeTable g_padSizes;

template <class F>
void ForEachVia(F&& f) {
  // The cursor from OM_GetFirst goes into each search, and an id of 0 ends the walk.
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) f(id);
}

// The walk of every value the outputs read; the first that does not fit
// is kept with its object and name.
class ValueWalk {
 public:
  // Empty while all values fit. Once set it is not replaced, so the walk's order decides which
  // fault is reported.
  std::string fault;

  // False also after an earlier fault. Both limits belong to the range: 220000000 fits, 220000001
  // is reported.
  bool Fits(const std::string& object, std::initializer_list<std::pair<const char*, int64_t>> values) {
    if (!fault.empty()) return false;
    for (const auto& [name, value] : values) {
      if (value >= -kBoardValueLimit && value <= kBoardValueLimit) continue;
      fault = object + ": " + name + " = " + std::to_string(value);
      return false;
    }
    return true;
  }

  // Position, widths and shape words of an item, and the points its shape
  // words reach.
  void Item(const std::string& object, const ItemRecord& r) {
    // Widened to 64 bits so that the sums below cannot overflow: x = 200,000,000 with shape1 =
    // 2,000,000,000 gives 2,200,000,000, more than an int32_t holds.
    const int64_t x = r.x, y = r.y;
    if (!Fits(object, {{"x", x}, {"y", y}, {"width", r.width}, {"gap", r.gap}})) return;
    // For lines and triangles the shape words are offsets from x and y, so the sums are checked;
    // for the other kinds listed they are sizes, checked as they stand.
    switch (r.kind) {
      case KRN_ITEM_LINE: Fits(object, {{"end x", x + r.shape1}, {"end y", y + r.shape2}}); break;
      case KRN_ITEM_TRIANGLE:
        Fits(object, {{"x of B", x + r.shape1},
                      {"y of B", y + r.shape2},
                      {"x of C", x + r.shape3},
                      {"y of C", y + r.shape4}});
        break;
      case KRN_ITEM_RECTANGLE: Fits(object, {{"width", r.shape1}, {"height", r.shape2}}); break;
      case KRN_ITEM_CIRCLE:
      case KRN_ITEM_ARC: Fits(object, {{"radius", r.shape1}}); break;
      case KRN_ITEM_TEXT: Fits(object, {{"size", r.shape1}, {"second size", r.shape2}}); break;
      default: break;
    }
  }

  // With absolute set, the caller must have set the component location first, as WalkComponents
  // does. Items that cannot be read are skipped and not reported.
  void Items(const std::string& owner, int32_t array, bool absolute = false) {
    for (int32_t i = 1; i <= OA_GetCount(array) && fault.empty(); ++i) {
      ItemRecord r;
      const int32_t item = OA_Object(array, i);
      if ((absolute ? I_ReadItemAbs(item, r) : I_ReadItem(item, r)) == 0) continue;
      Item(owner + " item " + std::to_string(i), r);
    }
  }

  void PadStack(const std::string& object, int32_t handle) {
    PadStackRecord p;
    // A record that cannot be read skips only the hole diameter; the items are still walked.
    if (S_ReadPadStack(handle, p) != 0) Fits(object, {{"hole diameter", p.holeDiameter}});
    Items(object, S_PadStackItemArray(handle));
  }
};

template <class F>
void ForEachMember(int32_t map, F&& f) {
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) f(id);
}

std::string Named(const char* kind, int32_t handle, int32_t id) {
  const std::string name = frame::ReadCString(O_GetName(handle));
  return std::string(kind) + " " + (name.empty() ? std::to_string(id) : name);
}

void WalkTraces(ValueWalk& w) {
  ForEachMember(DB_TraceMap(), [&w](int32_t id) {
    TraceRecord t;
    if (T_ReadTrace(id, t) == 0) return;
    // The trace map also holds the board outline, under the id -1.
    const std::string trace = id == -1 ? std::string("Board outline") : "Trace " + std::to_string(id);
    for (int32_t k = 1; k <= t.recordCount && w.fault.empty(); ++k) {
      TraceVertexRecord r;
      if (T_ReadRecord(id, k, r) == 0) continue;
      const std::string object = trace + " record " + std::to_string(k);
      // An arc record is judged by its centre and radius, with the centre given relative to x and
      // y and summed in 64 bits.
      if (r.IsArc()) {
        w.Fits(object, {{"centre x", int64_t{r.x} + r.CentreDx()},
                        {"centre y", int64_t{r.y} + r.CentreDy()},
                        {"radius", r.Radius()}});
      } else {
        w.Fits(object, {{"x", r.x}, {"y", r.y}, {"width", r.width}, {"gap", r.gap}});
      }
    }
  });
}

void WalkComponents(ValueWalk& w) {
  ForEachMember(DB_LayCompMap(), [&w](int32_t id) {
    LayoutComponentRecord c;
    if (L_ReadComponent(id, c) == 0) return;
    const std::string object = "Component " + frame::ReadCString(c.name);
    if (!w.Fits(object, {{"x", c.x}, {"y", c.y}})) return;
    w.Items(object + " text", L_CompTextArray(id));
    // The package's items and pins where the component puts them.
    S_SetCompLocation(c.x, c.y, c.rotation, (c.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0);
    w.Items(object, S_SymbolItemArray(c.packageId), true);
    // Sets the placement back to zero so that it does not carry over to later absolute reads.
    // Items reports a fault without leaving this function, so this line runs in that case too.
    S_SetCompLocation(0, 0, 0, 0);
    for (int32_t k = 1; k <= OA_GetCount(S_SymbolEntryArray(c.packageId)) && w.fault.empty(); ++k) {
      SymbolEntryRecord e;
      // Read through the component, unlike the pins in WalkSymbols, which are read from the
      // package itself.
      if (L_ReadEntry(id, k, e) != 0) w.Fits(object + " pin " + std::to_string(k), {{"x", e.x}, {"y", e.y}});
    }
  });
}

// Symbols (packages and the special symbols) in their own coordinates,
// with the pad stacks of the packages.
void WalkSymbols(ValueWalk& w) {
  ForEachMember(DB_SymbMap(), [&w](int32_t id) {
    if (!w.fault.empty()) return;
    const std::string object = Named("Symbol", S_Symbol(id), id);
    w.Items(object, S_SymbolItemArray(id));
    SymbolRecord s;
    // A symbol whose record cannot be read has had its items checked, but its pins and pad stacks
    // are passed over.
    if (S_ReadSymbol(id, s) == 0) return;
    w.Fits(object, {{"round size", s.roundSize}});
    for (int32_t k = 1; k <= s.entryCount && w.fault.empty(); ++k) {
      SymbolEntryRecord e;
      if (S_ReadEntry(id, k, e) != 0) w.Fits(object + " pin " + std::to_string(k), {{"x", e.x}, {"y", e.y}});
    }
    // These stacks belong to the symbol; those in the design's own map are walked by
    // FindValueBeyondBoard.
    const int32_t stacks = S_SymbolPadStackMap(id);
    ForEachMember(stacks, [&](int32_t number) {
      if (w.fault.empty())
        w.PadStack(object + " pad stack " + std::to_string(number), OM_Object(stacks, number));
    });
  });
}

}  // namespace

std::string FindValueBeyondBoard() {
  ValueWalk w;
  WalkTraces(w);
  ForEachVia([&w](int32_t id) {
    ViaRecord v;
    if (V_ReadVia(id, v) != 0) w.Fits("Via " + std::to_string(id), {{"x", v.x}, {"y", v.y}});
  });
  WalkComponents(w);
  WalkSymbols(w);
  const int32_t stacks = DB_PadStackMap();
  ForEachMember(stacks, [&](int32_t number) {
    if (w.fault.empty()) w.PadStack("Pad stack " + std::to_string(number), OM_Object(stacks, number));
  });
  w.Items("Layout text", DB_LayoutTextArray());
  return w.fault;
}

bool DesignValuesFitTheBoard() {
  const std::string fault = FindValueBeyondBoard();
  if (fault.empty()) return true;
  frame::ShowMessageBox(fault + "\r\nbeyond the board's range of +-220,000,000 units",
                        frame::kButtonsOk + frame::kIconExclamation, PostMessageTitle());
  return false;
}

// Gates are tried in order, and one without a schematic component, a readable record or a matching
// text passes the search on to the next. The record must be that of the same component, since its
// gateCount bounds the loop.
void GetComponentValueText(int32_t component, const LayoutComponentRecord& record, std::string& value) {
  value = "none";
  for (int32_t gate = 1; gate <= record.gateCount; ++gate) {
    const int32_t sch = L_GetSchCompId(component, gate);
    if (sch == 0) continue;
    SchematicComponentRecord c;
    if (C_ReadComponent(sch, c) == 0) continue;
    const int32_t texts = C_CompTextArray(sch);
    const int32_t index = OA_SearchMask(texts, 1, 8);
    ItemRecord item;
    if (index == 0 || I_ReadItem(OA_Object(texts, index), item) == 0) continue;
    value = frame::ReadCString(item.text);
    return;
  }
}

const PadSizeTable& PadSizes() { return g_padSizes; }

void ReadPadStackLayerSizes(int32_t padStackNumber, PadStackRecord& record, int32_t& gap) {
  // Cleared before the read, so an unreadable pad stack leaves an empty table instead of the sizes
  // of the previous one; gap then keeps the caller's value.
  g_padSizes = PadSizeTable{};
  const int32_t stack = OM_Object(DB_PadStackMap(), padStackNumber);
  if (S_ReadPadStack(stack, record) == 0) return;
  g_padSizes[0][0] = record.holeCategory;
  g_padSizes[0][1] = record.holeDiameter;
  const int32_t items = S_PadStackItemArray(stack);
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    if (!layed::IsViaPadItem(I_ReadItem(OA_Object(items, i), r), r)) continue;
    // Layer 31 has its row too: a bottom pad item is kept, not lost.
    auto& row = g_padSizes[static_cast<size_t>(r.layerByte & 31)];
    // The caller gets the gap of the last pad item read, while the table keeps one for each layer.
    // Without a pad item gap stays as it was.
    gap = r.gap;
    row[2] = r.gap;
    if (r.kind == KRN_ITEM_RECTANGLE) {
      row[0] = 1;
      row[1] = r.shape1;
    } else {
      // For pads other than rectangles shape1 is taken as a radius and doubled: 30000 is stored as
      // 60000. The shape flag is not written here.
      row[1] = 2 * r.shape1;
    }
  }
}

void SetBuriedViaSpans(int32_t bury) { layed::BuryVias(bury); }

}  // namespace layps

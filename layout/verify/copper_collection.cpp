#include "layout/verify/copper_collection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "frame/geometry.h"
#include "frame/messages.h"
#include "layout/automation/copper_areas.h"
#include "layout/automation/hole_in_pad.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/data/via_padstacks.h"
#include "layout/verify/check_exchange.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "platform/kernel.h"

namespace layed {

namespace {

bool Running() { return ClearanceRun().RunState == kRunRunning; }

int32_t FreshTag() { return --ClearanceRun().NextFreeTag; }

bool MeasuringPourCopper() { return ClearanceRun().PourCopper.on; }

// How far a pin's hole lies inside its pad on a layer (HoleDepthInPad)
// under one turn of part, pin and side. Pins so turned differ in it by the
// rounding of their places alone, a few units. By pad stack, layer, part
// turn, pin turn and side; for one walk of the pins, in which the design
// and its film gaps hold still.
using HoleDepths = std::map<std::array<int32_t, 5>, double>;

// The opening a poured film cuts round a pin's plated hole on a layer: the
// hole's own where the pin has no pad there or one the hole reaches past
// (IsHoleInsidePad), else none, the pad's opening holding it. The pin's
// placement is set; a depth found for a pin turned alike answers unless the
// hole comes within the rounding's reach of the pad's side.
int32_t PinHoleOpeningGap(HoleDepths& depths, const LayoutComponentRecord& c, const SymbolEntryRecord& entry,
                          const SymbolEntryRecord& placed, int32_t padStack, int32_t hole, int32_t padLayer) {
  constexpr double kRounding = 64;
  const std::array<int32_t, 5> key{padStack, padLayer, c.rotation, entry.rotation,
                                   (c.status & kMirroredComponent) != 0 ? 1 : 0};
  auto found = depths.find(key);
  if (found == depths.end())
    found = depths.emplace(key, HoleDepthInPad(padStack, padLayer, placed.x, placed.y, hole)).first;
  if (std::abs(found->second) > kRounding) return found->second > 0 ? kNoOpening : PourClearance(0);
  return IsHoleInsidePad(padStack, padLayer, placed.x, placed.y, hole) ? kNoOpening : PourClearance(0);
}

void ShowLabel(const char* text, const char* number) {
  ShowCheckProgress(frame::GetMessageText(text, number) + frame::GetMessageText(" (<Esc> to Cancel)", "148"));
}

void ResetPlacement() {
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
}

// Cover walks see only shown layers; a windowed check shows every layer
// around them, so that parts and vias on hidden layers are checked too.
void WithEveryLayerShown(const std::function<void()>& walk) {
  std::array<uint16_t, 2> kept{};
  E_MemCopy(kept.data(), E_SysTable(11), 4);
  const std::array<uint16_t, 2> all{0xFFFF, 0xFFFF};
  E_MemCopy(E_SysTable(11), all.data(), 4);
  walk();
  E_MemCopy(E_SysTable(11), kept.data(), 4);
}

// How far from a window's centre the copper of a part or via can take part
// in an error inside the window: the circle about the window, grown by the
// run's WindowMargin.
int32_t WindowCoverReach(const CheckWindow& w) {
  return static_cast<int32_t>(
      std::min<int64_t>(int64_t{w.reach} + ClearanceRun().WindowMargin + 1, INT32_MAX));
}

// Whether the component has a text of its own on a checked copper layer
// (the cover walks know a part by its pads and body alone, and a text may
// lie anywhere).
bool HasCheckedText(int32_t id) {
  LayoutComponentRecord c;
  if (L_ReadComponent(id, c) == 0) return false;
  const int32_t texts = L_CompTextArray(id);
  for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(texts, i), r) == 0 || (r.status & kComponentTexts) != kComponentTexts) continue;
    const int32_t layer = (r.layerByte & 31) ^ ((c.status & kMirroredComponent) != 0 ? 31 : 0);
    if (layer != 31 && OnCheckedLayer(layer)) return true;
  }
  return false;
}

// A windowed check marks the components around each of its windows, as the
// free vias: a pad reaching into the window at a trace's end lies outside
// the circle about entry 0 (the whole area's box, not widened). Parts with
// copper texts are marked too; their copper far from the windows is left
// out as it is written.
void MarkWindowComponents() {
  if (ClearanceRun().WholeBoard != 0) return;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    if (id > 0 && HasCheckedText(id)) O_Mask(L_Component(id), kInCheck, kInCheck);
  WithEveryLayerShown([] {
    const std::vector<CheckWindow>& windows = ClearanceCheckWindows();
    int32_t entry = 0;
    for (size_t w = 1; w < windows.size(); ++w)
      for (int32_t id =
               L_CoverComponent(windows[w].centreX, windows[w].centreY, WindowCoverReach(windows[w]), entry);
           id != 0; id = L_CoverNextComponent())
        O_Mask(L_Component(id), kInCheck, kInCheck);
  });
}

// Every component marked for the check, with its record, until a cancel.
void ForEachCheckedComponent(bool& stop,
                             const std::function<void(int32_t, const LayoutComponentRecord&)>& take) {
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kInCheck, kInCheck); id != 0 && Running() && !stop;
       id = OM_SearchMask(map, cursor, kInCheck, kInCheck)) {
    LayoutComponentRecord c;
    if (id <= 0 || L_ReadComponent(id, c) == 0) continue;
    take(id, c);
  }
}

// The pads of one pin, and its drilled hole as a pad of the hole's diameter
// on every selected layer: the plated hole goes through every layer, also
// those where the pin has no pad or a pad beside the hole.
void CollectPin(bool& stop, HoleDepths& depths, int32_t component, const LayoutComponentRecord& c,
                int32_t package, int32_t pin, bool mirrored) {
  SymbolEntryRecord entry;
  if (S_ReadEntry(package, pin, entry) == 0) return;
  int32_t tag = 0;
  N_SetNodeView(1);
  if (N_FindCompEntry(component, pin, tag) == 0) tag = FreshTag();
  N_SetNodeView(0);
  const int32_t padStack = OM_Object(S_SymbolPadStackMap(package), entry.padStackIndex);
  PadStackRecord stack;
  if (S_ReadPadStack(padStack, stack) == 0) return;
  S_SetCompLocation(c.x, c.y, c.rotation, mirrored ? -1 : 0);
  S_SetPadLocation(entry.x, entry.y, entry.rotation);
  ClearanceRun().PadStrokes = true;
  DispatchItemShapes(stop, S_PadStackItemArray(padStack), kPadItems, true, tag, mirrored, 0,
                     stack.holeDiameter <= 0);
  ClearanceRun().PadStrokes = false;
  if (stop || stack.holeDiameter <= 0) return;
  SymbolEntryRecord placed;
  if (L_ReadEntry(component, pin, placed) == 0) return;
  for (int32_t n = 1; n <= 30 && !stop; ++n) {
    if (!OnCheckedLayer(n)) continue;
    if (MeasuringPourCopper())
      ClearanceRun().ShapeGap =
          PinHoleOpeningGap(depths, c, entry, placed, padStack, stack.holeDiameter, mirrored ? (n ^ 31) : n);
    WritePadRecord(stop, stack.holeDiameter, tag, placed.x, placed.y, n);
  }
}

}  // namespace

// Each pad with its own shape, offset and turn, as the films plot them; the
// hole on every layer of the mask, for the plated hole goes through them. A
// poured film opens each pad by its film gap, and the hole where the via
// has no pad; a pad of no size is none (the film and the net test open the
// hole there too).
bool CollectViaPads(bool& stop, const ViaRecord& via, int32_t tag) {
  const std::vector<ItemRecord> pads = ReadViaPads(via);
  const int32_t padStack = OM_Object(DB_PadStackMap(), via.padStack);
  PadStackRecord record;
  const int32_t hole = S_ReadPadStack(padStack, record) != 0 ? record.holeDiameter : 0;
  bool written = false;
  for (int32_t n = 1; n <= 30 && !stop; ++n) {
    if (!OnCheckedLayer(n) || (via.layerMask & (1 << n)) == 0) continue;
    bool padded = false;
    for (const ItemRecord& pad : pads) {
      if ((pad.layerByte & 31) != n || stop) continue;
      ClearanceRun().ShapeGap = pad.gap;
      AddFilledItem(stop, tag, pad, n);
      written = true;
      padded = padded || pad.shape1 != 0;
    }
    if (hole <= 0 || stop) continue;
    ClearanceRun().ShapeGap = padded ? kNoOpening : PourClearance(0);
    AddPad(stop, tag, via.x, via.y, hole, n);
    written = true;
  }
  return written;
}

namespace {

// A via that is a vertex of a trace, with the trace's tag.
void CollectTraceVia(bool& stop, int32_t viaId, int32_t tag) {
  ViaRecord via;
  if (V_ReadVia(viaId, via) == 0) return;
  O_Mask(V_Via(viaId), 0, kViaPadPending);
  CollectViaPads(stop, via, tag);
}

void ReadVia(bool& stop, const TraceVertexRecord& r, int32_t tag) {
  if ((r.flags & KRN_REC_VIA) != 0) CollectTraceVia(stop, r.ref, tag);
}

// The chords of the arc from `start` around the arc record's centre to `end`.
void CollectTraceArc(bool& stop, int32_t tag, const TraceVertexRecord& start, const TraceVertexRecord& arc,
                     const TraceVertexRecord& end, int32_t width, int32_t layer) {
  const int32_t cx = start.x + arc.CentreDx(), cy = start.y + arc.CentreDy();
  double ux = start.x - cx, uy = start.y - cy, vx = end.x - cx, vy = end.y - cy;
  if ((arc.flags & KRN_REC_CLOCKWISE) != 0) {
    std::swap(ux, vx);
    std::swap(uy, vy);
  }
  if ((ux == 0 && uy == 0) || (vx == 0 && vy == 0)) return;
  const double a1 = frame::GetVectorAngle(ux, uy), a2 = frame::GetVectorAngle(vx, vy);
  double sweep = a2 - a1;
  if (sweep < 0) sweep += 360;
  AddArcSegments(stop, tag, cx, cy, arc.Radius(), width, a1, sweep, layer);
}

// The trace's vias and, with `copper`, its segments and arcs on the checked
// layers.
void CollectTrace(bool& stop, int32_t trace, bool copper) {
  TraceRecord header;
  TraceVertexRecord first;
  if (T_ReadTrace(trace, header) == 0 || T_ReadRecord(trace, 1, first) == 0) return;
  const int32_t tag = header.netId;
  ReadVia(stop, first, tag);
  TraceVertexRecord start = first;
  for (int32_t k = 1; !stop;) {
    const int32_t width = CheckedStrokeWidth(start.width), layer = start.layer & 31;
    TraceVertexRecord next;
    if (T_ReadRecord(trace, k + 1, next) == 0) return;
    ReadVia(stop, next, tag);
    // A poured film opens a stroke by its gap, or of gap 0 by the clearance
    // a pour keeps from it, in a pour of another net.
    ClearanceRun().ShapeGap = PourClearance(start.gap);
    if (!next.IsArc()) {
      if (copper && OnCheckedLayer(layer))
        WriteTraceRecord(stop, width, tag, start.x, start.y, next.x, next.y, layer);
      start = next;
      k += 1;
      continue;
    }
    TraceVertexRecord end;
    const bool hasEnd = T_ReadRecord(trace, k + 2, end) != 0;
    if (copper && hasEnd && OnCheckedLayer(layer)) CollectTraceArc(stop, tag, start, next, end, width, layer);
    if (!hasEnd || stop) return;
    ReadVia(stop, end, tag);
    start = end;
    k += 2;
  }
}

// Every trace (or with `marked` those marked), its vias and with `copper`
// its segments and arcs.
void WalkTraces(bool& stop, bool copper, bool marked = false) {
  ShowLabel(" Traces", "991332");
  const int32_t map = DB_TraceMap();
  if (!marked) OM_MaskAll(map, kInCheck, kInCheck);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kInCheck, kInCheck); id != 0 && Running() && !stop;
       id = OM_SearchMask(map, cursor, kInCheck, kInCheck))
    if (id > 0) CollectTrace(stop, id, copper);
}

}  // namespace

void CollectComponentPads(bool& stop) {
  MarkWindowComponents();
  CollectMarkedComponentPads(stop);
}

void CollectMarkedComponentPads(bool& stop) {
  ShowLabel("  Component Pads", "1477");
  HoleDepths depths;
  ForEachCheckedComponent(stop, [&stop, &depths](int32_t id, const LayoutComponentRecord& c) {
    const bool mirrored = (c.status & kMirroredComponent) != 0;
    SymbolRecord package;
    if (S_ReadSymbol(c.packageId, package) == 0) return;
    for (int32_t pin = 1; pin <= package.entryCount && !stop; ++pin)
      CollectPin(stop, depths, id, c, c.packageId, pin, mirrored);
  });
  ResetPlacement();
}

// The pour outlines are left out by an exclusion of their own: no item of
// the design changes. The tear drops that the post-processor's artwork
// editing makes lie in the relieve symbol, whose other items are openings;
// the films plot those drops as copper with the traces.
void CollectCopperItems(bool& stop) {
  ShowLabel("  Copper Planes", "1491");
  ResetPlacement();
  EnsureBoardSymbols();
  if (Board().copperSymbol != 0)
    DispatchItemShapes(stop, S_SymbolItemArray(Board().copperSymbol), kPadItems, false, 0, false,
                       kPourOutline);
  if (!stop && Board().airgapMaskSymbol != 0)
    DispatchItemShapes(stop, S_SymbolItemArray(Board().airgapMaskSymbol), kTearDropItem, false, 0, false);
}

// The pour outlines, and inside each pour area the lines that find another
// net's area lying wholly within it (outlines that never come near).
void CollectPourOutlines(bool& stop) {
  ShowLabel("  Copper Planes", "1491");
  ResetPlacement();
  EnsureBoardSymbols();
  const int32_t symbol = Board().copperSymbol;
  if (symbol == 0) return;
  const int32_t items = S_SymbolItemArray(symbol);
  DispatchItemShapes(stop, items, kPourOutline, false, 0, false);
  for (int32_t i = 1; i <= OA_GetCount(items) && !stop && Running(); ++i) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, i), r) == 0 ||
        (r.status & (kPourOutline | kPolylineFirst)) != (kPourOutline | kPolylineFirst))
      continue;
    const int32_t layer = r.layerByte & 31;
    int32_t error = 0, first = 0, last = 0;
    std::vector<PolygonVertexRecord> ring;
    ReadPolylinePoints(error, symbol, i, first, last, ring);
    if (error == 0 && OnCheckedLayer(layer))
      AddPourFill(stop, r.link, ring, ClearanceRun().PourFillSpacing, layer);
  }
}

std::vector<int32_t> PourNets(const CopperAreaTables& pours) {
  std::vector<int32_t> nets;
  for (size_t a = 1; a < pours.areas.size(); ++a)
    if (std::find(nets.begin(), nets.end(), pours.areas[a].net) == nets.end())
      nets.push_back(pours.areas[a].net);
  return nets;
}

void CollectPourCopper(bool& stop, const CopperAreaTables& pours, int32_t net, int32_t spacing,
                       int32_t layer) {
  ShowLabel("  Copper Planes", "1491");
  for (size_t a = 1; a < pours.areas.size() && !stop && Running(); ++a) {
    const CopperAreaRecord& area = pours.areas[a];
    if (area.net != net || area.last - area.first < 3) continue;
    const std::vector<PolygonVertexRecord> ring(pours.vertices.begin() + area.first,
                                                pours.vertices.begin() + area.last + 1);
    for (size_t k = 0; k + 1 < ring.size() && !stop; ++k)
      WriteTraceRecord(stop, 0, net, int32_t(std::lround(ring[k].x)), int32_t(std::lround(ring[k].y)),
                       int32_t(std::lround(ring[k + 1].x)), int32_t(std::lround(ring[k + 1].y)), layer);
    if (!stop) AddPourFill(stop, net, ring, spacing, layer);
  }
}

void CollectComponentItems(bool& stop) {
  ShowLabel("  Graphic Items", "14130");
  ForEachCheckedComponent(stop, [&stop](int32_t id, const LayoutComponentRecord& c) {
    const bool mirrored = (c.status & kMirroredComponent) != 0;
    const int32_t tag = FreshTag();
    S_SetCompLocation(c.x, c.y, c.rotation, mirrored ? -1 : 0);
    S_SetPadLocation(0, 0, 0);
    DispatchItemShapes(stop, S_SymbolItemArray(c.packageId), kPadItems, true, tag, mirrored);
    if (!stop) DispatchItemShapes(stop, L_CompTextArray(id), kComponentTexts, true, tag, mirrored);
  });
  ResetPlacement();
}

// The error markers are no copper (the films leave them out); the pour
// pass meets those that pass 0 has just made.
void CollectLayoutTexts(bool& stop) {
  ShowLabel("  Texts", "991313");
  const int32_t tag = FreshTag();
  ResetPlacement();
  DispatchItemShapes(stop, DB_LayoutTextArray(), kPadItems, true, tag, false, kMarkerMask);
}

void CollectTraces(bool& stop) { WalkTraces(stop, true); }

void CollectMarkedTraces(bool& stop) { WalkTraces(stop, true, true); }

void CollectTraceCopper(bool& stop, int32_t trace) { CollectTrace(stop, trace, true); }

void CollectTraceVias(bool& stop) { WalkTraces(stop, false); }

void CollectFreeVias(bool& stop) {
  ShowLabel("  Free Via Pads", "14125");
  ClearanceRunState& run = ClearanceRun();
  if (run.WholeBoard == 0) {
    WithEveryLayerShown([] {
      const std::vector<CheckWindow>& windows = ClearanceCheckWindows();
      for (size_t w = 1; w < windows.size(); ++w)
        for (int32_t id = V_CoverVia(windows[w].centreX, windows[w].centreY, WindowCoverReach(windows[w]));
             id != 0; id = V_CoverNextVia())
          if (id > 0) O_Mask(V_Via(id), kViaInCheck, kViaInCheck);
    });
  }
  const int32_t map = DB_ViaMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, kViaInCheck, kViaInCheck); id != 0 && Running() && !stop;
       id = OM_SearchMask(map, cursor, kViaInCheck, kViaInCheck)) {
    ViaRecord via;
    if (id > 0 && V_ReadVia(id, via) != 0 && (via.status & kViaPadPending) != 0) CollectFreeVia(stop, id);
  }
}

void CollectFreeVia(bool& stop, int32_t id) {
  ViaRecord via;
  if (V_ReadVia(id, via) == 0) return;
  O_Mask(V_Via(id), 0, kViaPadPending);
  const int32_t tag = FreshTag();
  if (!CollectViaPads(stop, via, tag)) ++ClearanceRun().NextFreeTag;
}

}  // namespace layed

#include "layout/verify/pour_window_traces.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "layout/automation/pad_stack_measure.h"
#include "layout/data/map_walk.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/copper_collection.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kEveryLayer = 0x7FFFFFFE;  // layers 1..30
// An arc's chords (at most 7.5 degrees each) lie inside it by their
// sagitta, less than this share of its radius; each is widened by twice
// that, rounded up.
constexpr double kChordSagitta = 0.0025;

bool Running() { return ClearanceRun().RunState == kRunRunning; }

bool Empty(const ShapeBox& b) { return b.left > b.right; }

ShapeBox Grown(const ShapeBox& b, double by) {
  return {b.left - by, b.bottom - by, b.right + by, b.top + by};
}

void Add(ShapeBox& box, double x, double y) {
  box = {std::min(box.left, x), std::min(box.bottom, y), std::max(box.right, x), std::max(box.top, y)};
}

// A via of the pad stack at the origin, on every layer, as CollectViaPads
// writes it, measured by the writers; widened as a package's
// (pour_window_parts.cpp) for the rounding at other places.
ShapeReach MeasureViaStack(int32_t padStack) {
  ShapeReach reach;
  ClearanceRunState& run = ClearanceRun();
  const uint32_t layers = run.CheckLayerMask;
  run.CheckLayerMask = kEveryLayer;
  run.Reach = &reach;
  bool stop = false;
  ViaRecord via;
  via.layerMask = kEveryLayer;
  via.padStack = padStack;
  CollectViaPads(stop, via, 0);
  run.Reach = nullptr;
  run.CheckLayerMask = layers;
  reach.copper = reach.copper * 1.1 + 256;
  reach.opening = reach.opening * 1.1 + 256;
  return reach;
}

const ShapeReach& ViaStackReach(LayerCopperReaches& reaches, int32_t padStack) {
  const auto found = reaches.viaStacks.find(padStack);
  if (found != reaches.viaStacks.end()) return found->second;
  return reaches.viaStacks.emplace(padStack, MeasureViaStack(padStack)).first->second;
}

// The trace's segments and arcs on the layer as CollectTraceCopper walks
// them, and its vias.
TraceReach MeasureTrace(int32_t id, int32_t layer) {
  TraceReach t;
  t.id = id;
  TraceRecord header;
  TraceVertexRecord start;
  if (T_ReadTrace(id, header) == 0 || T_ReadRecord(id, 1, start) == 0) return t;
  const auto via = [&t](const TraceVertexRecord& r) {
    if ((r.flags & KRN_REC_VIA) != 0) t.vias.push_back(r.ref);
  };
  const auto widen = [&t](double half, int32_t gap) {
    t.copper = std::max(t.copper, half);
    t.opening = std::max(t.opening, half + std::max(0, gap));
  };
  via(start);
  for (int32_t k = 1;;) {
    TraceVertexRecord next;
    if (T_ReadRecord(id, k + 1, next) == 0) break;
    via(next);
    const bool here = (start.layer & 31) == layer;
    const double half = std::abs(static_cast<double>(CheckedStrokeWidth(start.width))) / 2;
    const int32_t gap = PourClearance(start.gap);
    if (!next.IsArc()) {
      if (here) {
        Add(t.centre, start.x, start.y);
        Add(t.centre, next.x, next.y);
        widen(half, gap);
      }
      start = next;
      k += 1;
      continue;
    }
    TraceVertexRecord end;
    if (T_ReadRecord(id, k + 2, end) == 0) break;
    if (here) {
      // The chords' ends lie on the arc's circle, rounded.
      const double cx = double(start.x) + next.CentreDx(), cy = double(start.y) + next.CentreDy();
      const double r = std::abs(static_cast<double>(next.Radius())) + 1;
      Add(t.centre, cx - r, cy - r);
      Add(t.centre, cx + r, cy + r);
      widen(half + r * kChordSagitta + 1, gap);
    }
    via(end);
    start = end;
    k += 2;
  }
  return t;
}

std::vector<ShapeBox> WindowBoxes() {
  std::vector<ShapeBox> boxes;
  const std::vector<CheckWindow>& windows = ClearanceCheckWindows();
  for (size_t i = 1; i < windows.size(); ++i) {
    const CheckWindow& w = windows[i];
    const double x2 = double(w.x) + w.width, y2 = double(w.y) + w.height;
    boxes.push_back({std::min<double>(w.x, x2), std::min<double>(w.y, y2), std::max<double>(w.x, x2),
                     std::max<double>(w.y, y2)});
  }
  return boxes;
}

// Each via whose marks are `value` under `mask`, with its record.
template <class Take>
void ForEachVia(int32_t value, int32_t mask, Take&& take) {
  ForEachInMap(DB_ViaMap(), value, mask, [&](int32_t id) {
    ViaRecord via;
    if (V_ReadVia(id, via) != 0) take(id, via);
  });
}

}  // namespace

// A segment's stretch is written when its centreline comes within its half
// width and WindowMargin + 1 of a window along each axis; a via's copper
// lies within R of its place, which then lies within 2R + 2 (margin + 1) of
// the window (as a part's, pour_window_parts.cpp).
void MarkTracesAndViasNearWindows(LayerCopperReaches& reaches, int32_t layer) {
  if (!reaches.measured) {
    const int32_t map = DB_TraceMap();
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
      if (id > 0) reaches.traces.push_back(MeasureTrace(id, layer));
    reaches.measured = true;
  }
  const double margin = ClearanceRun().WindowMargin;
  const std::vector<ShapeBox> windows = WindowBoxes();
  const auto viaNear = [&](const ViaRecord& via) {
    const double reach = 2 * ViaStackReach(reaches, via.padStack).copper + 2 * margin + 8;
    return InCheckWindows(via.x, via.y, static_cast<int32_t>(std::min<double>(std::ceil(reach), INT32_MAX)));
  };
  OM_MaskAll(DB_TraceMap(), 0, kInCheck);
  for (const TraceReach& t : reaches.traces) {
    const ShapeBox reach = Grown(t.centre, t.copper + margin + 2);
    const bool near =
        (!Empty(t.centre) && std::any_of(windows.begin(), windows.end(),
                                         [&](const ShapeBox& w) { return BoxesMeet(reach, w); })) ||
        std::any_of(t.vias.begin(), t.vias.end(), [&](int32_t id) {
          ViaRecord via;
          return V_ReadVia(id, via) != 0 && viaNear(via);
        });
    if (near) {
      O_Mask(T_Trace(t.id), kInCheck, kInCheck);
      continue;
    }
    for (const int32_t id : t.vias)
      if (V_Via(id) != 0) O_Mask(V_Via(id), 0, kViaPadPending);
  }
  OM_MaskAll(DB_ViaMap(), 0, kViaInCheck);
  ForEachVia(kViaPadPending, kViaPadPending, [&](int32_t id, const ViaRecord& via) {
    if (viaNear(via)) O_Mask(V_Via(id), kViaInCheck, kViaInCheck);
  });
}

void CollectOpeningsOfFarTraces(bool& stop, LayerCopperReaches& reaches,
                                const std::vector<PourShape>& taken) {
  if (taken.empty()) return;
  const HeldCopper held(taken);
  const auto viaOpens = [&](const ViaRecord& via) {
    const double r = ViaStackReach(reaches, via.padStack).opening;
    return held.MayHold({via.x - r, via.y - r, via.x + r, via.y + r});
  };
  for (const TraceReach& t : reaches.traces) {
    if (stop || !Running()) return;
    if ((O_GetStatus(T_Trace(t.id)) & kInCheck) != 0) continue;
    if ((!Empty(t.centre) && held.MayHold(Grown(t.centre, t.opening + 2))) ||
        std::any_of(t.vias.begin(), t.vias.end(), [&](int32_t id) {
          ViaRecord via;
          return V_ReadVia(id, via) != 0 && viaOpens(via);
        }))
      CollectTraceCopper(stop, t.id);
  }
  ForEachVia(kViaPadPending, kViaPadPending, [&](int32_t id, const ViaRecord& via) {
    if (!stop && Running() && viaOpens(via)) CollectFreeVia(stop, id);
  });
}

}  // namespace layed

// Which traces and free vias a windowed check's pour pass collects, as it
// collects the parts (pour_window_parts.h): those whose copper may come
// near a window whole, in their order; of the rest, only those whose
// openings may meet the taken copper grown by its clearance, for their
// openings. Every other one's openings lie apart from all taken copper and
// cannot hold any of it: the result is that of a pass over all of them.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/verify/check_exchange.h"
#include "layout/verify/pour_copper_shapes.h"

namespace layed {

// A trace's copper on one layer: the box of its segments' centrelines there
// (of an arc its whole circle; empty when it has none), how far their copper
// reaches beyond it, and that with the opening a poured film cuts round
// them; and the vias at its vertices, on any layer.
struct TraceReach {
  int32_t id = 0;
  ShapeBox centre{INFINITY, INFINITY, -INFINITY, -INFINITY};
  double copper = 0;
  double opening = 0;
  std::vector<int32_t> vias;
};

// Measured once for the pour pass of a layer, under its film gaps: its
// traces, and by via pad stack how far a via's pads and hole reach.
struct LayerCopperReaches {
  bool measured = false;
  std::vector<TraceReach> traces;
  std::unordered_map<int32_t, ShapeReach> viaStacks;
};

// With every via pending: marks for the check the traces (kInCheck) whose
// copper or vias may come within WindowMargin of a window and the free
// vias (kViaInCheck) that may, clearing the others' marks; the vias of the
// traces not marked are no longer pending (they are no free vias).
void MarkTracesAndViasNearWindows(LayerCopperReaches& reaches, int32_t layer);

// After the collectors: the traces and free vias not collected whose
// openings may meet the taken copper grown by its clearance, which adds
// openings alone.
void CollectOpeningsOfFarTraces(bool& stop, LayerCopperReaches& reaches, const std::vector<PourShape>& taken);

}  // namespace layed

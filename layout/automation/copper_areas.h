// Whether a quadrilateral, a pin's, pad's or via's opening or a trace
// stroke touches a copper pour area of the tables.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "layout/data/copper_area_tables.h"
#include "layout/data/items.h"
#include "platform/kernel_records.h"

namespace layed {

// Whether the quadrilateral of the four corners (x, y pairs, in order round
// it) touches an area: a corner lies in one, a side meets an outline, or an
// area lies wholly inside it.
bool IsQuadTouchingCopperAreas(const std::array<double, 8>& corners, const CopperAreaTables& tables);
// Whether the opening of a pin at (x, y) on the layer (PinFrameOnLayer)
// touches an area; the placement of its pad stack set.
bool IsPinTouchingCopperAreas(int32_t stack, int32_t holeDiameter, int32_t x, int32_t y, int32_t layer,
                              const CopperAreaTables& tables);
// A filled rectangle or circle item grown by `gap` on every side, as a
// pour's opening cuts it: a rectangle keeps its turn, its corner moves out.
ItemRecord GrownPadItem(const ItemRecord& pad, int32_t gap);
// Whether a filled rectangle (by its corners) or circle (by its frame) item
// touches an area.
bool IsPadItemTouchingCopperAreas(const ItemRecord& pad, const CopperAreaTables& tables);
// The corners of the segment from (x1, y1) to (x2, y2) widened by `half` to
// each side and lengthened by as much at each end, in order round it.
std::array<double, 8> SegmentOutlineCorners(double x1, double y1, double x2, double y2, double half);
// A trace stroke: straight from (x1, y1) to (x2, y2), or with a radius the
// arc about (cx, cy) from `start` through `sweep` degrees counter-clockwise.
struct TraceStrokeShape {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double cx = 0, cy = 0, radius = 0, start = 0, sweep = 0;
};
// The clearance the opening pass of a poured film gives a trace stroke of
// the gap and width: its gap; for gap 0 the clearance a pour keeps from
// copper of gap 0 (PourClearance) where the stroke so grown meets an area
// of `foreign` (the other nets' pours), else 0, so that it joins a pour of
// its own net flush. The opening cuts the stroke out of every pour it
// touches, its own net's too.
int32_t StrokeOpeningGap(int32_t gap, int32_t width, const TraceStrokeShape& stroke,
                         const CopperAreaTables& foreign);
// Whether the opening of a placed via in a pour of the layer touches an
// area: each of its pads there grown by the clearance a pour keeps from it
// (PourClearance of its gap), or, where it has no pad there, its plated
// hole's opening. False when the via does not reach the layer.
bool IsViaTouchingCopperAreas(const ViaRecord& via, int32_t layer, const CopperAreaTables& tables);

// Whether a trace of the net ends at the node on the layer: a pin in its
// own net's pour there, which a relieved pour would join through its relief
// pattern, is then cut out of the pour like another net's pin, and joins it
// only through that trace's copper.
bool IsTraceEndOnLayer(int32_t net, int32_t nodeIndex, const NodeRecord& node, int32_t layer);

}  // namespace layed

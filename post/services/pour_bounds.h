// Where poured copper must stop short of its outline: bands that keep the
// pour areas of different nets on a layer apart, and the outside of the
// board. Both read the prepared copper-area tables of the layer; the
// Gerber opening pass and the artwork view cut them out of the pour.
#pragma once

#include <cstdint>
#include <functional>

#include "post/services/polygon_fill.h"
#include "post/services/pour_cells.h"

namespace layps {

// A stroke with round ends from (x1, y1) to (x2, y2), `width` wide.
struct PourBand {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0, width = 0;
};

// For every side of a pour area of the layer that comes within the area's
// clearance (`PourClearance` of its gap) of an area of another net: the
// side, twice that clearance wide, so that no two nets' pours meet, even
// where they overlap. `f` giving false ends the walk.
void ForEachPourSeparation(int32_t layer, const std::function<bool(const PourBand&)>& f);

// The board outline (trace -1) as a closed polygon (element 0 a zero
// translation), each arc by chords within 1,270 units; empty without one.
PointArray BoardOutlinePolygon();

// Everything outside the board outline as far as the pour areas reach, as
// filled rectangles and triangles; nothing without an outline or areas.
PourCut BeyondBoardEdgeFill(PourFillSink& sink);

}  // namespace layps

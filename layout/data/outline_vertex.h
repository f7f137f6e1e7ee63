// The board outline's vertex nearest to a point, as the markers and the
// dimension tools take it.
#pragma once

#include <cstdint>

namespace layed {

// The nearest bend point of the board outline under (x, y) (layer 0 made
// visible for the pick), or for an arc record the arc's centre; false when
// no outline segment lies there. The edited trace (TraceCursor()) is left on
// the picked outline.
bool NearestOutlinePoint(int32_t& x, int32_t& y);

}  // namespace layed

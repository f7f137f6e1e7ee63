// Copper pour areas in Gerber: an area filled as one region when the
// photoplotter fills contours (`Autofill`), or cut into filled rectangles and
// triangles; and the fill outside a layer's areas for an opening pass
// without a clear layer.
#pragma once

#include <cstdint>

#include "post/services/polygon_fill.h"

namespace layps {

// The outline: element 0 a translation (zero), vertices 1..n, the closing
// point n. Stop 1 when a primitive fails.
void WriteCopperPourArea(int32_t& stop, const PointArray& outline);
void WriteRelieveAreaFill(int32_t& stop, int32_t layer);

}  // namespace layps

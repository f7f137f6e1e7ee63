// The board outline and the copper planes of the design's pour symbol.
#pragma once

#include <cstdint>

namespace layps {

// Mode -1 (or the opening pass, widened by twice each vertex's gap) writes
// the whole outline; otherwise only the ends of each straight side, a third
// of it up to 254,000 units, and every arc. Points are moved by (ox, oy).
void WriteBoardOutline(int32_t& stop, int32_t opening, int32_t mode, int32_t ox, int32_t oy);
// The pour symbol's items with flag bit 1 on the layer, except the pour
// outlines (mask 72); every item's bit 1 is as it was afterwards.
void WritePlaneItems(int32_t& stop, int32_t layer, int32_t grow);

}  // namespace layps

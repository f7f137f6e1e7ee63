// The block and box states: the rectangle of a copy (24), a move (27), a
// tool (29) or a box zoom or copy (99), and the vectors of a block move (28)
// and copy (30).
#pragma once

#include <cstdint>

namespace layps {

// The block rubber band: mode 1 the rectangle from the pick point to the
// cursor, mode 2 the rectangle moved, turned, scaled or mirrored.
void TrackBlockOperation(int16_t shift, int32_t& x, int32_t& y, int32_t mode);
// The fixed rectangle's centre, snapped, as the pick point and its corner as
// the block's reference.
void TakeBlockPickPoint();

}  // namespace layps

// The states of one item: a new item (21) or its picked point (22)
// following the cursor, a copy (23), a move (25) and a point edit (26).
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace layps {

// The current item moved so that its grabbed point follows the cursor, or
// turned about its reference point (option 0 a quarter turn, option 1 by
// pointing), written back into the design at every move.
void TrackItemMove(int16_t shift, int32_t& x, int32_t& y);
// The item's own angle in degrees: a line's direction, a rectangle's or a
// text's turn, an arc's start.
double ItemAngle(const ItemRecord& item);
// The item's readout: its kind's measures (a text's own text), then its
// layer and width.
std::string ItemMoveReadout(const ItemRecord& item, double angle, const std::string& itemText = {});

}  // namespace layps

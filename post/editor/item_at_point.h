// The item of a symbol under a point, read as the current item with its
// pick points: what the tools, the marker snaps and the dimension tools
// start from.
#pragma once

#include <cstdint>

#include "post/editor/dimension_points.h"

namespace layps {

// The drawing symbol of the drill template.
inline constexpr int32_t kTemplateDrawingSymbol = -86;

// The item of `symbol` under (x, y) into the current records (its index in
// `index`) with its pick points at (x, y); false when none lies there or it
// cannot be read.
bool PickItemAt(int32_t symbol, int32_t x, int32_t y, int32_t& index);
// The item (flag word 1) of the current component's package under the board
// point, read placed into the current records with its pick points; the
// component's placement is the one its pick set.
bool PickComponentItemAt(int32_t x, int32_t y);
// The pick points of the current item as the dimension points read them.
ItemPickPoints CurrentPickPoints();

}  // namespace layps

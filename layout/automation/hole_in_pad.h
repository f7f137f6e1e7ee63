// Whether a pin's plated hole lies inside its pad on a layer, by the pad's
// own shape: a pad turned on the board, or set off its hole's centre, may
// hold a hole its frame would hold, and still leave the hole reaching past
// its copper.
#pragma once

#include <cstdint>

namespace layed {

// How far the rim of the hole `holeDiameter` wide at (x, y) lies inside the
// copper of the pad stack's pad items on `layer` (the pad stack's own
// layer), read under the placement set: the most of any one item; negative
// where the hole reaches past each of them, -infinity where the pad stack
// has no pad item there.
double HoleDepthInPad(int32_t stack, int32_t layer, int32_t x, int32_t y, int32_t holeDiameter);

// Whether that hole lies inside the pad (HoleDepthInPad, less the rounding
// of the items' places to whole units): a pour opening round the pad then
// keeps its clearance from the hole too; else the hole needs an opening of
// its own. False for no hole.
bool IsHoleInsidePad(int32_t stack, int32_t layer, int32_t x, int32_t y, int32_t holeDiameter);

}  // namespace layed

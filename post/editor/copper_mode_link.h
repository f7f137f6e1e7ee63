// The layout editor's Copper-mode routines compiled into the item editor:
// the item editor's markers, edited symbol, net, block rectangle and block
// transform are handed over before each call. The pour areas, the box
// operations and the block changes of item_feedback.h are these routines.
#pragma once

#include <cstdint>

namespace layps {

// The item editor's markers 0..2, edited symbol, current net, block
// rectangle (as the selection box) and block transform made the Copper
// mode's.
void ShareEditWithCopperMode();

}  // namespace layps

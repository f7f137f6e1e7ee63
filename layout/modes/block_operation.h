// The Block Edit mode's operation on the objects inside the block: move and
// turn, delete, lock and unlock.
#pragma once

#include <cstdint>

namespace layed {

// The objects of the chosen kinds (kBlock... bits) inside LastBox, searched
// from AnchorPoint within the box's diagonal. touched: -1 when one was
// handled, else 0. No selection mark is left behind.
void ApplyBlockOperation(int32_t operation, int32_t kinds, int32_t& touched);

}  // namespace layed

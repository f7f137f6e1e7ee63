/*
 * Asks the kernel for the pad box and the item box separately and merges whichever exist.
 */
#include "layout/data/component_extent.h"

#include <algorithm>

#include "platform/kernel.h"

namespace layed {

std::array<int32_t, 4> ComponentExtent(int32_t id, int32_t x, int32_t y) {
  std::array<int32_t, 4> pads{}, items{};
  const bool hasPads = L_FrameCompEntries(id, pads.data()) != 0;
  const bool hasItems = L_FrameCompItems(id, items.data()) != 0;
  if (!hasPads && !hasItems) return {x, y, x, y};
  if (!hasPads) return items;
  if (!hasItems) return pads;
  // Pads (10, 10, 50, 30) with items (0, 15, 40, 45) give (0, 10, 50, 45).
  return {std::min(pads[0], items[0]), std::min(pads[1], items[1]), std::max(pads[2], items[2]),
          std::max(pads[3], items[3])};
}

}  // namespace layed

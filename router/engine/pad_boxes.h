// Boxes of pad-stack items placed at their node, the one rule the grid, the
// probes, the loaders and the box collections share; they differ only in how
// a line item grows by its width.
#pragma once

#include <cstdint>
#include <optional>

#include "router/engine/geometry.h"
#include "router/engine/global_memory.h"
#include "router/engine/tables.h"

namespace lrt {

enum class LineGrowth {
  kHalf,            // w / 2
  kHalfUpToEven,    // (w + w mod 2) / 2
  kHalfPlusOneOdd,  // w / 2, plus 1 when that is odd
};

// The item's shape without its area-outline marks.
inline int32_t BaseShape(const PadStackItemEntry& item) { return item.shape & 0x0F; }
inline bool NodeMirrored(const NodeEntry& n) { return (n.flags & kNodeMirrored) != 0; }
inline Point NodePoint(const NodeEntry& n) { return {n.x, n.y}; }

// Circle: centre +- its radius; square: centre +- half the side; rectangle:
// its corners (the second turned by the item's own rotation) turned with the
// part; line: its end points turned with the part and grown. None for other
// shapes.
std::optional<BoundingBox> PadItemBox(const PadStackItemEntry& item, const NodeEntry& node,
                                      LineGrowth growth);
// The item chain of the node's pad stack for board layer n (31 - n on a
// mirrored part); 0 when none.
int32_t PadItemsOnLayer(const Table<PadStackEntry>& stacks, const NodeEntry& node, int32_t layer);
// The first copper layer on which the pin's pad stack has an item (as
// stored, not mirrored); 2 when none.
int32_t FirstPadLayer(const Table<PadStackEntry>& stacks, const NodeEntry& pin);
// The box of the pin's pad items on the layer (0 meaning 2; 31 - layer on a
// mirrored part; 30 or more read as 2); the pin point when none contributes.
BoundingBox PadBoxOnLayer(const Table<PadStackEntry>& stacks, const Table<PadStackItemEntry>& items,
                          const NodeEntry& pin, int32_t layer);

BoundingBox Grow(const BoundingBox& b, int32_t d);
BoundingBox Union(const BoundingBox& a, const BoundingBox& b);

}  // namespace lrt

// Kernel item arrays into Gerber shapes: the items of one layer that carry
// the selection bits, each plotted by its kind.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace layps {

// The selection for the items of a placed component (its package, texts or
// pads), asked for on their own layer: on the solder side (mirrored) the
// selection bit 0x100 mirrors their texts of the layers 0..15 instead of
// 16..31, as the view shows them.
inline int32_t ComponentSelection(int32_t selection, bool mirrored) {
  return selection | (mirrored ? 0x100 : 0);
}

// Layer 127 takes the items of every layer. A width override of 0 keeps
// each item's width; the grow flag widens items by twice their gap. Items
// carrying a bit of a non-zero `exclude` are left out.
void WriteItemArray(int32_t& stop, int32_t itemArray, int32_t layer, int32_t selection, int32_t grow,
                    int32_t widthOverride, int32_t exclude = 0);
// A filled rectangle or circle item in board coordinates; other kinds
// write nothing.
void PlotFilledPadItem(int32_t& stop, const ItemRecord& r);
// The items whose flag word is 0 (the heat-relief pattern of a pad stack),
// whatever their layer; none of the pad's own items.
void WriteUnflaggedItems(int32_t& stop, int32_t itemArray);
// The items of a symbol placed at (x, y) with the rotation and side.
void WritePlacedSymbolItems(int32_t& stop, int32_t layer, int32_t symbol, int32_t x, int32_t y,
                            int32_t rotation, int32_t mirrored, int32_t selection);

}  // namespace layps

// The net highlight in the layout view: a net's nodes, ratsnest and traces
// marked and drawn in the highlight colour and taken away again; and items of
// a symbol erased from the view around the edit modes' redraws.
#pragma once

#include <cstdint>

namespace layed {

// The mark a net, its nodes and traces carry while they are drawn normally;
// UnhighlightNet leaves it for the caller's redraw.
inline constexpr int32_t kRedrawMark = 128;

// The flag handed to the ratsnest drawing.
int32_t RatsnestFlag();

void HighlightNet(int32_t netId);
// Leaves the net, its nodes and traces marked kRedrawMark for the caller's
// redraw.
void UnhighlightNet(int32_t netId);
// The net and its nodes get 1 and lose the other bits of the mask.
void HighlightNetNodes(int32_t netId, int32_t mask);
// The net and its nodes get the value and lose 1.
void UnhighlightNetNodes(int32_t netId, int32_t value);

void EraseMarkedItems(int32_t symbolId, bool deleteItems, int32_t mask);
void EraseItemRange(bool deleteGroup, int32_t symbolId, int32_t firstIndex, int32_t lastIndex);
void EraseItemsByLink(int32_t symbolId, int32_t mask, int32_t link);

}  // namespace layed

// Whether a component pin's pad reaches a layer, and the traces of a node
// that is to move to another pin.
#pragma once

#include <cstdint>

namespace layed {

// error 0 when the pad of entry `entry` of layout component `componentId`
// reaches `layer` (a hole reaches every layer, a surface pad only the outer
// layer of its side and never when a hole is required), else 1.
void CheckPinOnLayer(int32_t& error, int32_t componentId, int32_t entry, int32_t layer, int32_t holeRequired);

// Before the node `node` of `net` moves to the pin (a swap): true when every
// trace segment ending on the node lies on a layer that pin's pad reaches.
// Otherwise the segment would end on a layer without the pad's copper, an
// open on the board: message 54 names the pin and that layer, and false.
bool NodeTracesReachPin(int32_t net, int32_t node, int32_t componentId, int32_t entry);

}  // namespace layed

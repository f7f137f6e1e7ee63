// Loading the board's components: every placed layout component, each
// footprint once with its pads and pad stacks, the node table of the pads,
// the pin groups, the board copper items and the board outline's node.
#pragma once

#include <cstdint>

#include "platform/kernel_records.h"

namespace lrt {

struct Engine;
struct PinGroup;

// True when the node table is complete; false with the error state set.
bool LoadComponents(Engine& e);
bool LoadFootprint(Engine& e, int32_t component, const LayoutComponentRecord& record);
bool BuildPinTable(Engine& e);
// Groups one component's pins by their pitch.
bool BuildPinGroups(Engine& e, int32_t firstNode, int32_t count);
// The copper-item nodes from firstNode on; the next free node, or 0.
int32_t LoadBoardCopperItems(Engine& e, int32_t firstNode, const int32_t (&pointStacks)[32]);
// The node of the copper range loaded so far at exactly (x, y) with copper on
// the layer, or 0.
int32_t CopperNodeAt(const Engine& e, int32_t endNode, int32_t x, int32_t y, int32_t layer);
// Inserts the node so that the group's list stays sorted by x, then y.
bool InsertGroupNode(const Engine& e, PinGroup& group, int32_t node);

}  // namespace lrt

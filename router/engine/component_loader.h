// Loading the board's components: every placed layout component, each
// footprint once with its pads and pad stacks, the node table of the pads,
// the pin groups, the board copper items and the board outline's node.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace lrt {

struct Engine;
struct PinGroup;
struct PadStackEntry;

// True when the node table is complete; false with the error state set.
bool LoadComponents(Engine& e);
bool LoadFootprint(Engine& e, int32_t component, const LayoutComponentRecord& record);
bool BuildPinTable(Engine& e);
// Groups one component's pins by their pitch.
bool BuildPinGroups(Engine& e, int32_t firstNode, int32_t count);
// The copper-item nodes from firstNode on; the next free node, or 0.
int32_t LoadBoardCopperItems(Engine& e, int32_t firstNode, const int32_t (&pointStacks)[32]);
// Writes one copper-item node; node + 1, or 0 with 323/307 beyond 31999.
int32_t AddCopperNode(Engine& e, int32_t node, int32_t x, int32_t y, int32_t net, int32_t padStack);
// The node of the copper range loaded so far at exactly (x, y) with copper on
// the layer, or 0.
int32_t CopperNodeAt(const Engine& e, int32_t endNode, int32_t x, int32_t y, int32_t layer);
// The next pad-stack item, or 0 with (location, 309) when the table is full.
int32_t NewItem(Engine& e, int32_t location);
// The next pad stack, or 0 with (location, 308) beyond 999.
int32_t NewPadStack(Engine& e, int32_t location);
// True when the pad stack has an item on a copper layer.
bool HasCopper(const PadStackEntry& p);
// Reads a kernel pad stack's copper items on the layers (bit n: layer n), or
// the footprint's own items when it has none and symbol is not 0, and its
// plated hole (`AddHoleItem`); false with (location, reason) set. Values out
// of range are refused as the pads of owner.
bool ReadPadStackItems(Engine& e, int32_t padStack, int32_t kernelPadStack, int32_t symbol, int32_t layers,
                       int32_t location, const std::string& owner);
// A drilled pad stack with copper gets a disc of the drill's size on every
// layer of the mask that has no pad item: the plated hole.
bool AddHoleItem(Engine& e, int32_t padStack, int32_t drill, int32_t layers, int32_t location);
// Inserts the node so that the group's list stays sorted by x, then y.
bool InsertGroupNode(const Engine& e, PinGroup& group, int32_t node);
// The node of a component's pin (1-based footprint entry), found through the
// component's run of nodes by pin number; 0 when the pin has no node.
int32_t NodeOfPin(const Engine& e, int32_t component, int32_t pinNumber);

}  // namespace lrt

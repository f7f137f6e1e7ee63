// The engine's pad-stack and node tables as the loaders fill them: new
// pad-stack items and pad stacks, a kernel pad stack's copper read into
// them, the copper-item nodes, and the node of a component's pin. Shared by
// the component loader and the fixed-copper loader.
#pragma once

#include <cstdint>
#include <string>

namespace lrt {

struct Engine;
struct PadStackEntry;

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
// Writes one copper-item node; node + 1, or 0 with 323/307 beyond 31999.
int32_t AddCopperNode(Engine& e, int32_t node, int32_t x, int32_t y, int32_t net, int32_t padStack);
// The node of a component's pin (1-based footprint entry), found through the
// component's run of nodes by pin number; 0 when the pin has no node.
int32_t NodeOfPin(const Engine& e, int32_t component, int32_t pinNumber);

}  // namespace lrt

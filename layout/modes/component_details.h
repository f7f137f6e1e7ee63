// The information text on the picked component shown in the information
// window: identity, part and package, placement, side and lock, the picked
// pad with its net, gate and pad stack, the gates and the connected nets.
#pragma once

#include <cstdint>
#include <string>

namespace layed {

// The text on CurrentComponent and CurrentEntry (0: no pad), shown at the
// last mouse position.
void ShowComponentDetails();
std::string ComponentDetailsText();
// Appends the description of the pad stack of the package's entry: its
// size, hole and items, non-electrical items first, then layer by layer.
void AppendPadStackDescription(int32_t packageId, int32_t entry, std::string& text);

}  // namespace layed

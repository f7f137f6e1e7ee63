// Removing nets that lost their last reference, and the renewal of the bus
// member labels on the schematic wires after a membership changed.
#pragma once

#include <cstdint>

namespace layed {

// A net without nodes, wires, traces and marked copper items linked to it is
// deleted, its bus membership removed first.
void DeleteNetIfEmpty(int32_t netId, bool& deleted);
void RenumberBusMemberTexts(int32_t busId);

}  // namespace layed

// Removing nets that lost their last reference, and the renewal of the bus
// member labels on the schematic wires after a membership changed.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel_records.h"

namespace layed {

// A net without nodes, wires, traces and marked copper items linked to it is
// deleted, its bus membership removed first.
void DeleteNetIfEmpty(int32_t netId, bool& deleted);
void RenumberBusMemberTexts(int32_t busId);

// Deletes a net with its wires, traces, nodes, bus membership and the copper
// items linked to it.
void DeleteNet(int32_t netId);
// View 0 or 1 selects the node side (others leave it). With a component, the
// nodes of its pin (entry 0: all pins) and their nets get the mask first; the
// masked nodes of every masked net are deleted and nets left empty with them.
void DeleteMarkedNodes(int32_t view, int32_t componentId, int32_t entry, int32_t mask);
void DeleteMarkedNetNodes(int32_t netId, int32_t mask, bool& deleted);
// Removes one pin's connection: wire vertices at its schematic pin, trace
// vertices at its layout pin made free bend points, then its node on the
// side of the view; when the node goes (view 0 or 1), the steps of its net's
// traces that touch the pin's pad go too.
void DeletePinNode(int32_t view, const NodeRecord& node);
// Moves the wires, traces, nodes (keeping their numbers) and copper items of
// `sourceNet` to `targetNet` and deletes the source. A source node on a pin
// the target already holds hands that side (with the trace records or wire
// ends on it) to the target's node, and goes when it has no side left. A
// node that cannot be made in the target is made again in the source, error
// 34 is reported and the source kept; otherwise error is that of renewing
// the target's labels.
void MergeNets(int32_t& error, int32_t targetNet, int32_t sourceNet);
// Renews the net-name labels (bit 4 with a non-zero kind, else bit 2) of the
// net's wires with `name`; error is that of the last label made.
void RenewNetTexts(int32_t& error, int32_t kind, int32_t netId, const std::string& name);

}  // namespace layed

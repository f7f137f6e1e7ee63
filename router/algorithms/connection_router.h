// Routing one connection, and the copper-area vias of SMD pins that a
// routing pass places before its first connection.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Routes the connection of the node to its partner; routed = 1 when it got a
// path. False with the error state set on a failure.
bool RouteConnection(Engine& e, int32_t node, int32_t& routed);
// Gives every SMD pin that touches a copper area of its net its via; false
// with the error state set.
bool FanoutAreaSmdPins(Engine& e);

}  // namespace lrt

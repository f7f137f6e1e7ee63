// Routing one connection, and the copper-area vias of SMD pins that a
// routing pass places before its first connection.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Routes the connection of the node to its partner; routed = 1 when it got a
// path. False with the error state set on a failure.
bool RouteConnection(Engine& e, int32_t node, int32_t& routed);
// The pin another try joins to when its connection failed: the first pin of
// the net (in net order, not the pin) that has a routed path and either the
// same partner (that pin) or is the partner (its partner); 0 when none.
int32_t RetryPartner(const Engine& e, int32_t pin);
// True when the last one-bend try of an SMD connection made a path longer
// than 1.2 times the Manhattan distance of its ends.
bool LastBendTooLong(int64_t pathLength, int64_t dx, int64_t dy);

// Takes the pin's fanout path off the screen, out of the grid and back to
// the vertex store, enters its routed path into the grid again and redraws
// what ends at the pin.
void RemoveFanoutPath(Engine& e, int32_t pin);

}  // namespace lrt

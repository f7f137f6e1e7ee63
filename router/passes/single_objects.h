// Routing, re-routing and deleting one connection or the connections of one
// component at a board point, and routing a component's connections one
// step at a time.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

void RouteTraceAt(Engine& e, int32_t x, int32_t y);
void RerouteTraceAt(Engine& e, int32_t x, int32_t y);
void DeleteTraceAt(Engine& e, int32_t x, int32_t y);
void RouteComponentAt(Engine& e, int32_t x, int32_t y);
void DeleteComponentAt(Engine& e, int32_t x, int32_t y);
// The same ahead of routing the component again: a net left out of routing
// keeps its routes, since nothing would ever route it again.
void RipUpComponentAt(Engine& e, int32_t x, int32_t y);
// The number of connection ends on the component at the point (a connection
// with both ends on it counts 2); 0 when none, nothing is picked or a buffer
// cannot be had.
int32_t InitComponentRouting(Engine& e, int32_t x, int32_t y);
// Routes the current connection of that component and steps to the next;
// false when the connection router fails.
bool RouteNextOfComponent(Engine& e, int32_t& routed, bool& routedWritten, int32_t& done);

}  // namespace lrt

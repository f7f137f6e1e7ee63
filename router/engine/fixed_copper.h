// Copper of the design that no routed path will stand for, loaded as fixed
// obstacles beside the board copper items: vias that no trace names, and
// traces without length (a dot of copper, often on a pad and wider than it).
// The preload drops such traces, so without these nodes other nets would be
// routed through them.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Adds one node per such copper object from node on: flags board copper,
// SMD and fixed, the trace's net (0 for a via no trace names), in no net's
// chain, so that it is an obstacle to every other net and never routed. The
// next free node, or 0 with the error state set.
int32_t LoadFixedCopper(Engine& e, int32_t node);

}  // namespace lrt

// Copper of the design that no routed path will stand for, loaded as fixed
// obstacles beside the board copper items: vias that no trace names, traces
// without length (a dot of copper, often on a pad and wider than it), traces
// of fewer than two records, the traces of nets that are not routed (fewer
// than two placed pins), and traces with an arc, which stay as drawn (listed
// in the engine's kept traces). The preload takes no copper from them, so
// without these nodes other nets would be routed through them. The walk over
// the traces also refuses their values beyond the board's range.
#pragma once

#include <cstdint>

namespace lrt {

struct Engine;

// Adds nodes for such copper from node on (one per via and dot, a trace's
// segments in nodes of a few dozen items): flags board copper,
// SMD and fixed, the trace's net (0 for a via no trace names), in no net's
// chain, so that it is an obstacle to every other net and never routed. The
// next free node, or 0 with the error state set.
int32_t LoadFixedCopper(Engine& e, int32_t node);

}  // namespace lrt

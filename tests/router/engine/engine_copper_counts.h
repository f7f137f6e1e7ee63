// The engine's copper as the write-back writes it: every routed and fanout
// path's segments, the vias between a routed path's ends and after a fanout's
// pin.
#pragma once

#include <cstdint>

#include "router/engine/engine.h"
#include "tests/router/engine/copper_counts.h"

namespace lrt_test {

inline CopperTally TallyEngineCopper(const lrt::Engine& e) {
  CopperTally tally;
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    const lrt::NodeEntry& n = e.nodes[node];
    if (!n.net) continue;
    for (int32_t first : {n.routedPath, n.fanoutPath})
      for (int32_t v = first; v; v = e.vertices[v].next) {
        const lrt::Vertex& a = e.vertices[v];
        const bool routedEnd = first == n.routedPath && !a.next;
        if (a.viaType && v != first && !routedEnd) tally.Via(n.net, a.x, a.y);
        if (a.next) {
          const lrt::Vertex& b = e.vertices[a.next];
          tally.Segment(n.net, a.layer, a.x, a.y, b.x, b.y);
        }
      }
  }
  return tally;
}

}  // namespace lrt_test

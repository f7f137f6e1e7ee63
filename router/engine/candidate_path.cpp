/*
 * Builds a pin's routed path from a point list counted from 1; a failure midway leaves the
 * vertices stored so far.
 */
#include "router/engine/candidate_path.h"

#include "router/engine/engine.h"

namespace lrt {

bool StoreCandidatePath(Engine& engine, int32_t pin, PointList list) {
  if (list.Count() < 1) return true;
  NodeEntry& node = engine.nodes[pin];
  const int32_t netVia = engine.nets.Has(node.net) ? engine.nets[node.net].viaType : 0;
  VertexStore& store = engine.vertices;
  int32_t v = store.StartPinPath(node, list[1].x, list[1].y, 0, 1, list[1].layer);
  if (!v) return false;
  node.flags |= kNodeCandidate;
  for (int32_t i = 2; i <= list.Count(); ++i) {
    // The via sits on the first point of the new layer, with the net's via type.
    const int32_t via = list[i].layer == list[i - 1].layer ? 0 : netVia;
    v = store.InsertVertexAfter(v, list[i].x, list[i].y, via, 1, list[i].layer);
    if (!v) return false;
  }
  return true;
}

}  // namespace lrt

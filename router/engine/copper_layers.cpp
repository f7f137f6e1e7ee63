/*
 * Builds a bit mask of the layers touched by undrilled pads and by the live vertices of routed and
 * fanout paths, leaving outline nodes out.
 */
#include "router/engine/copper_layers.h"

#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

uint32_t OneLayerCopperLayers(const Engine& e) {
  uint32_t layers = 0;
  const auto add = [&](int32_t layer) {
    // Layers outside the copper range are dropped; a copper layer 3 would set bit 3, the value 8.
    if (layer >= kFirstCopperLayer && layer <= kLastCopperLayer) layers |= uint32_t{1} << layer;
  };
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    const NodeEntry& n = e.nodes[node];
    if (n.flags & kNodeOutline) continue;
    if (e.padStacks.Has(n.padStack) && e.padStacks[n.padStack].word[kPadStackDrillWord] == 0)
      for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer)
        if (PadItemsOnLayer(e.padStacks, n, layer)) add(layer);
    for (int32_t head : {n.routedPath, n.fanoutPath})
      for (int32_t v = head; v; v = e.vertices.NextLiveVertex(v)) add(e.vertices[v].layer);
  }
  return layers;
}

}  // namespace lrt

/*
 * Makes a single attempt at joining a pin to its partner, setting the shared router state and
 * wrong-direction limit for it and restoring the axis rule, layers and limit before looking at the
 * outcome.
 */
#include "router/algorithms/partner_route.h"

#include <cstdlib>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

bool RouteToPartnerOnLayers(Engine& e, int32_t pin, int32_t& routed, int32_t layer, int32_t limit) {
  routed = 0;
  const NodeEntry& n = e.nodes[pin];
  if (!e.nodes.Has(n.partner) || n.routedPath) return true;
  const Point a = NodePoint(n), b = NodePoint(e.nodes[n.partner]);
  // Being near in one axis is enough: with limit 100, offsets of 500 and 80 are still tried.
  if (std::llabs(int64_t{a.x} - b.x) > limit && std::llabs(int64_t{a.y} - b.y) > limit) return true;
  int32_t other = FirstPadLayer(e.padStacks, e.nodes[n.partner]);
  // A mirrored partner has its pad on the opposite outer layer, so the layer is swapped before
  // comparing.
  if (e.nodes[n.partner].flags & kNodeMirrored)
    other = other == kFirstCopperLayer ? kLastCopperLayer : kFirstCopperLayer;
  RouterState& r = e.router;
  r.currentNet = n.net;
  r.currentPin = pin;
  r.commitMode = true;
  r.testMode = false;
  r.axisRule = false;
  r.firstLegLayer = layer;
  r.secondLegLayer = other == layer ? layer : other;
  r.forcedLayer = other == layer ? layer : 0;
  const int32_t wrongLimit = e.params.wrongLimit;
  e.params.wrongLimit = e.params.fan.deviation;
  int32_t shape = 0;
  const bool ok = other == layer ? TryOneBendShapes(e, a, b, pin, shape) : TryCornerVia(e, a, b, pin, shape);
  e.params.wrongLimit = wrongLimit;
  r.axisRule = true;
  r.forcedLayer = r.firstLegLayer = r.secondLegLayer = 0;
  if (!ok) {
    // Only a fatal reason is passed on; another failure is cleared and leaves routed at 0.
    if (e.error.IsFatalReason() && e.error.reason) return false;
    e.error = {};
    return true;
  }
  routed = shape != 0 && e.nodes[pin].routedPath ? 1 : 0;
  return true;
}

}  // namespace lrt

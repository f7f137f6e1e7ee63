#include "router/algorithms/area_fanout.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "router/algorithms/connection_router.h"
#include "router/algorithms/fanout_offer.h"
#include "router/algorithms/via_placement.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/copper_areas.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"

namespace lrt {

namespace {

constexpr int32_t kTouchesArea = kNodeTouchesArea1 | kNodeTouchesArea2;

// A fanout path of the pin through the points, each vertex with the width
// and layer, a via of the type at the last one; false (nothing kept) on a
// failed allocation.
bool NewFanoutPath(Engine& e, int32_t pin, std::initializer_list<Point> points, int32_t width, int32_t layer,
                   int32_t lastViaType) {
  NodeEntry& n = e.nodes[pin];
  const int32_t routed = n.routedPath;
  int32_t v = 0, first = 0;
  std::size_t k = 0;
  for (const Point& p : points) {
    const int32_t via = ++k == points.size() ? lastViaType : 0;
    v = v ? e.vertices.InsertVertexAfter(v, p.x, p.y, via, width, layer)
          : (first = e.vertices.StartPinPath(n, p.x, p.y, via, width, layer));
    if (!v) break;
  }
  n.routedPath = routed;
  if (!first) return false;
  n.fanoutPath = first;
  if (!v) {
    e.vertices.FreeFanoutPath(n);
    return false;
  }
  e.vertices.CommitPinPaths(n);
  n.flags |= kNodeFanout;
  return true;
}

// True when the pin's pad touches a copper area of its net that carries the
// pin's hard link.
bool TouchesOwnArea(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net) || !n.hardLink) return false;
  const CountedArray<CopperArea*>& areas = e.nets[n.net].copperAreas;
  for (int32_t i = 0; i < areas.count; ++i)
    if (areas.items[i]->hardLink == n.hardLink && PadTouchesCopperArea(e, pin, *areas.items[i])) return true;
  return false;
}

}  // namespace

bool FanoutIntoCopperArea(Engine& e, int32_t pin) {
  NodeEntry& n = e.nodes[pin];
  if (n.fanoutPath) return true;
  if (!e.nets.Has(n.net)) return false;
  const NetEntry& net = e.nets[n.net];
  e.router.currentNet = n.net;
  const int32_t g = net.width / 2 + e.params.clearance;
  const int32_t padLayer = FirstPadLayer(e.padStacks, e.nodes[pin]);
  const int32_t layer = (n.flags & kNodeMirrored) ? 31 - padLayer : padLayer;
  const Point at = NodePoint(n);
  if ((n.flags & kNodeTouchesArea2) && (n.flags & kNodeAreaOutlinePoint)) {
    // An outline point of an area on another layer: a via beside it.
    if (!NewFanoutPath(e, pin, {at}, g, layer, 0)) return false;
    if (!MakeRoomForVia(e, pin, at.x + 2, at.y)) return false;
    NodeEntry& m = e.nodes[pin];
    const int32_t via = e.vertices.InsertVertexAfter(m.fanoutPath, at.x + 2, at.y, net.viaType, g, layer);
    if (!via) return false;
    e.vertices.CommitPinPaths(m);
    return true;
  }
  const BoundingBox pad = PadBoxOnLayer(e.padStacks, e.padStackItems, n, layer);
  const int32_t viaDiameter =
      e.viaTypes.Has(net.viaType) ? e.viaTypes[net.viaType].word[kViaDiameterWord] : 0;
  const int32_t m = viaDiameter / 4 + g;
  const std::array<Point, 4> escapes = {Point{pad.x1 + m, at.y}, Point{pad.x0 - m, at.y},
                                        Point{at.x, pad.y1 + m}, Point{at.x, pad.y0 - m}};
  std::array<int64_t, 4> ratings{};
  for (std::size_t i = 0; i < escapes.size(); ++i)
    ratings[i] = std::max<int64_t>(Manhattan(escapes[i], Point{at.x - 1, at.y - 1}), 1);
  for (std::size_t tries = 0; tries < escapes.size(); ++tries) {
    const auto best =
        static_cast<std::size_t>(std::min_element(ratings.begin(), ratings.end(),
                                                  [](int64_t a, int64_t b) { return a && (!b || a < b); }) -
                                 ratings.begin());
    if (!ratings[best]) break;
    ratings[best] = 0;
    const Point escape = escapes[best];
    if (e.nodes[pin].flags & kNodeTouchesArea1) {
      // Inside the area on the pad's own layer: a stub into the area.
      if (!MakeRoomForSegment(e, pin, at, escape, layer, false)) continue;
      const Point beyond = escape.x == at.x ? Point{escape.x + 2, escape.y} : Point{escape.x, escape.y + 2};
      if (!NewFanoutPath(e, pin, {at, escape, beyond}, g, layer, 0)) return false;
      InsertFanoutIntoGrid(e, pin);
      return true;
    }
    Polyline candidate;
    if (BuildViaFanoutCandidate(e, candidate, pin, escape) && TouchesOwnArea(e, pin) &&
        AcceptFanoutCandidate(e, candidate, pin)) {
      e.vertices.CommitPinPaths(e.nodes[pin]);
      return true;
    }
  }
  return false;
}

bool FanoutAreaSmdPins(Engine& e) {
  for (int32_t net = 1; net <= e.netMaxId && e.nets.Has(net); ++net) {
    for (int32_t p = e.nets[net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet)
      if ((e.nodes[p].flags & kNodeSmd) && (e.nodes[p].flags & kTouchesArea) && !FanoutIntoCopperArea(e, p))
        // No via into the area on the other layer: the area joins the pin
        // no longer, and a path has to.
        e.nodes[p].flags &= ~kNodeTouchesArea2;
  }
  return true;
}

bool FanoutAreaSmdPin(Engine& e, int32_t pin) {
  if (!e.nodes.Has(pin)) return true;
  const NodeEntry& n = e.nodes[pin];
  if (!(n.flags & kNodeSmd) || !(n.flags & kTouchesArea)) return true;
  return FanoutIntoCopperArea(e, pin);
}

}  // namespace lrt

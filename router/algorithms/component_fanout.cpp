#include "router/algorithms/component_fanout.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "router/algorithms/candidate_builders.h"
#include "router/algorithms/connection_router.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/objects_in_box.h"
#include "router/algorithms/path_steps.h"
#include "router/algorithms/pin_fanout.h"
#include "router/engine/board_redraw.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

constexpr int32_t kObjectCapacity = 2000;
constexpr int32_t kViaAtEnd = 8;
constexpr int32_t kDeviateLeft = 32, kDeviateRight = 64;

int32_t NetViaDiameter(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  const int32_t type = e.nets.Has(net) ? e.nets[net].viaType : 0;
  return e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDiameterWord] : 0;
}

int32_t NetWidth(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) ? e.nets[net].width : 0;
}

bool FanoutEnabled(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) && (e.nets[net].flags & kNetFanout);
}

// The pin's partner link or an incoming link still without a path.
bool HasUnroutedLink(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net)) return false;
  if (e.nodes.Has(n.partner) && !n.routedPath) return true;
  for (int32_t p = e.nets[n.net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet)
    if (e.nodes[p].partner == pin && !e.nodes[p].routedPath) return true;
  return false;
}

// Test mode on the fanout layer: the cost of a one-bend leg from the pin to
// the point; 0 when none, -1 on an error.
int64_t TryEscapePoint(Engine& e, int32_t pin, Point point) {
  RouterState& r = e.router;
  r.testMode = true;
  r.commitMode = false;
  r.axisRule = false;
  r.forcedLayer = SmdEndLayer(e, pin);
  int32_t routed = 0;
  const bool ok = TryOneBendShapes(e, NodePoint(e.nodes[pin]), point, pin, routed);
  if (!ok) {
    if (e.error.reason != kReasonNoCandidate && e.error.reason) return -1;
    e.error = {};
    return 0;
  }
  return routed ? std::max<int64_t>(r.acceptedCost, 1) : 0;
}

}  // namespace

int32_t EscapeLevelStep(const Engine& e, int32_t pin, int32_t mask) {
  const int32_t rv = NetViaDiameter(e, pin) / 2, c = e.params.clearance, w = NetWidth(e, pin);
  const int32_t layer = SmdEndLayer(e, pin);
  const bool vertical = e.params.preferredAxis[layer & 31] == 2;
  const bool across = vertical ? (mask & 3) != 0 : (mask & 12) != 0;
  return across ? 2 * (rv + c) : 2 * (rv + c + w);
}

Point EscapePoint(const Engine& e, int32_t pin, int32_t direction, int32_t mode) {
  const NodeEntry& n = e.nodes[pin];
  const BoundingBox pad = PadBoxOnLayer(e.padStacks, e.padStackItems, n, 0);
  const int32_t level = (mode & 4) ? 2 : (mode & 2) ? 1 : 0;
  const int64_t d = int64_t{e.params.fan.minDistance} + level * int64_t{EscapeLevelStep(e, pin, direction)} +
                    NetViaDiameter(e, pin) / 2;
  const int32_t off = e.params.fan.deviation;
  // Left of the escape direction is +y for +x, -x for +y, and so on.
  const int32_t side = (mode & kDeviateLeft) ? 1 : (mode & kDeviateRight) ? -1 : 0;
  const auto at = [](int64_t v) { return static_cast<int32_t>(v); };
  switch (direction) {
    case kEscapeLeft: return {at(pad.x0 - d), at(n.y - int64_t{side} * off)};
    case kEscapeRight: return {at(pad.x1 + d), at(n.y + int64_t{side} * off)};
    case kEscapeUp: return {at(n.x - int64_t{side} * off), at(pad.y1 + d)};
    default: return {at(n.x + int64_t{side} * off), at(pad.y0 - d)};
  }
}

bool EscapeSpotFree(Engine& e, int32_t pin, Point& point) {
  const int32_t a = NetViaDiameter(e, pin) + NetWidth(e, pin) + 2 * e.params.clearance;
  const BoundingBox via{point.x - a, point.y - a, point.x + a, point.y + a};
  const Point at = NodePoint(e.nodes[pin]);
  const BoundingBox corridor = Union(via, BoundingBox{at.x, at.y, at.x, at.y});
  std::vector<BoxObject> block(kObjectCapacity + 1);
  block[0].kind = kObjectCapacity;
  ObjectList outline(block.data());
  if (!CollectOutlineInBox(e, outline, corridor) || outline.Count() > 0) return false;
  block.assign(kObjectCapacity + 1, {});
  block[0].kind = kObjectCapacity;
  ObjectList objects(block.data());
  if (!CollectObjectsInBox(e, objects, via, e.params.enabledLayers)) return false;
  int32_t r = e.params.clearance + NetViaDiameter(e, pin) / 2;
  r += r % 2;
  const int32_t net = e.nodes[pin].net;
  // A via of the net nearby takes the escape.
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind != kObjectVia || e.nodes[o.node].net != net || o.node == pin) continue;
    const Point v = PointOf(e.vertices[o.object]);
    if (std::llabs(int64_t{v.x} - point.x) <= r && std::llabs(int64_t{v.y} - point.y) <= r) {
      point = v;
      return true;
    }
  }
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind == kObjectSegment && e.nodes[o.node].net == net) continue;
    if (o.node == pin) continue;
    if (o.x0 <= int64_t{point.x} + r && o.x1 >= int64_t{point.x} - r && o.y0 <= int64_t{point.y} + r &&
        o.y1 >= int64_t{point.y} - r)
      return false;
  }
  return true;
}

bool FanoutPinInDirections(Engine& e, int32_t pin, int32_t mode, int32_t mask, int32_t& placed) {
  placed = 0;
  if (!FanoutEnabled(e, pin)) return true;
  e.router.currentNet = e.nodes[pin].net;
  mask &= FanoutDirections(e, pin);
  struct Candidate {
    int32_t direction;
    Point point;
    int64_t cost;
  };
  std::vector<Candidate> candidates;
  for (int32_t direction : {kEscapeLeft, kEscapeRight, kEscapeUp, kEscapeDown}) {
    if (!(mask & direction)) continue;
    Point p = EscapePoint(e, pin, direction, mode);
    if (!EscapeSpotFree(e, pin, p)) {
      e.error = {};
      continue;
    }
    int64_t cost = 0;
    {
      const ParkedRoutedPath parked(e, pin);
      cost = TryEscapePoint(e, pin, p);
    }
    if (cost < 0) return false;
    if (cost > 0) candidates.push_back({direction, p, cost});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
  RouterState& r = e.router;
  for (const Candidate& c : candidates) {
    NodeEntry& n = e.nodes[pin];
    const int32_t parked = n.routedPath;
    n.routedPath = 0;
    r.testMode = false;
    r.commitMode = true;
    r.axisRule = false;
    r.forcedLayer = SmdEndLayer(e, pin);
    int32_t routed = 0;
    const bool ok = TryOneBendShapes(e, NodePoint(n), c.point, pin, routed);
    r.axisRule = true;
    r.forcedLayer = 0;
    NodeEntry& m = e.nodes[pin];
    if (!ok || !routed || !m.routedPath) {
      m.routedPath = parked;
      if (!ok) return false;
      continue;
    }
    RemovePathFromGrid(e, pin);
    m.fanoutPath = m.routedPath;
    m.routedPath = parked;
    m.flags |= kNodeFanout;
    if (e.params.fan.flags & kViaAtEnd) {
      int32_t last = m.fanoutPath;
      while (e.vertices.NextLiveVertex(last)) last = e.vertices.NextLiveVertex(last);
      const int32_t net = m.net;
      if (last != m.fanoutPath) e.vertices[last].viaType = static_cast<uint8_t>(e.nets[net].viaType);
    }
    InsertPathIntoGrid(e, pin);
    InsertFanoutIntoGrid(e, pin);
    DrawPinPaths(e, pin);
    placed = 1;
    return true;
  }
  return true;
}

bool FanoutComponent(Engine& e, int32_t firstPin, int32_t mode) {
  const int32_t component = e.nodes.Has(firstPin) ? e.nodes[firstPin].component : 0;
  if (!component) return true;
  for (int32_t p = firstPin; e.nodes.Has(p) && e.nodes[p].component == component; ++p) {
    const NodeEntry& n = e.nodes[p];
    if (!(n.flags & kNodeSmd) || n.fanoutPath || !HasUnroutedLink(e, p)) continue;
    int32_t placed = 0;
    if (!FanoutPinInDirections(e, p, mode, OuterSides(e, p), placed)) e.error = {};
  }
  return true;
}

void RemoveComponentFanouts(Engine& e, int32_t firstPin) {
  const int32_t component = e.nodes.Has(firstPin) ? e.nodes[firstPin].component : 0;
  if (!component) return;
  for (int32_t p = firstPin; e.nodes.Has(p) && e.nodes[p].component == component; ++p)
    if (e.nodes[p].fanoutPath) RemoveFanoutPath(e, p);
}

}  // namespace lrt

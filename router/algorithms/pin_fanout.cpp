/*
 * Gives SMD pins a short escape, or joins them directly to a near partner when shared fanouts are
 * on. The pin and net entry points try the join first, then search for an escape path and offer it
 * for the pin's fanout slot; FanoutPinTowardPartner instead rates four via spots around the pad.
 * The searches work through the engine's router state, so the current net, layers and mode flags
 * must be set before a shape is tried. Most helpers tell an error apart from finding nothing, and
 * the callers go on to the next pin in the second case.
 */
#include "router/algorithms/pin_fanout.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "router/algorithms/area_fanout.h"
#include "router/algorithms/component_fanout.h"
#include "router/algorithms/fanout_offer.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/partner_route.h"
#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/via_placement.h"
#include "router/engine/board_redraw.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/candidate_path.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

constexpr int32_t kEscapeIn = 1, kEscapeOut = 2, kViaAtEnd = 8;
constexpr int32_t kFanoutVertices = 11;

bool IsSmd(const Engine& e, int32_t pin) { return e.nodes.Has(pin) && (e.nodes[pin].flags & kNodeSmd); }

Point PinPoint(const Engine& e, int32_t pin) { return NodePoint(e.nodes[pin]); }

// The reach is a square, not a circle: with a shared distance of 100, an offset of 90 in both x
// and y still counts as near.
bool WithinSharedDistance(const Engine& e, int32_t a, int32_t b) {
  const int64_t d = e.params.fan.sharedDistance;
  const Point p = PinPoint(e, a), q = PinPoint(e, b);
  return std::llabs(int64_t{p.x} - q.x) <= d && std::llabs(int64_t{p.y} - q.y) <= d;
}

// With shared fanouts on, an SMD pin without paths whose partner lies
// within the shared distance in x and y is routed to it directly instead of
// both ends being fanned out; joined = 1 when it was. False on an error.
bool JoinNearPartner(Engine& e, int32_t pin, int32_t& joined) {
  joined = 0;
  const FanParameters& f = e.params.fan;
  // Every early exit here returns true with joined still 0, so the caller goes on to an ordinary
  // escape.
  if (!(f.flags & kFanShared) || f.sharedDistance <= 0 || !IsSmd(e, pin)) return true;
  const NodeEntry& n = e.nodes[pin];
  if (n.fanoutPath || n.routedPath || !e.nodes.Has(n.partner) || !WithinSharedDistance(e, pin, n.partner))
    return true;
  return RouteToPartnerOnLayers(e, pin, joined, SmdEndLayer(e, pin), f.sharedDistance);
}

// The shared-fanout join of the pin itself and of the first pin of its net
// that has the pin as partner, lies near it and has no path yet.
bool JoinNearPartnersOfPin(Engine& e, int32_t pin, int32_t& joined) {
  if (!JoinNearPartner(e, pin, joined)) return false;
  const FanParameters& f = e.params.fan;
  if (!(f.flags & kFanShared) || f.sharedDistance <= 0) return true;
  // This runs even when the pin's own join succeeded, so the pin can end up joined both to its
  // partner and to a pin that names it as partner.
  for (int32_t p = e.nets[e.nodes[pin].net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
    if (e.nodes[p].partner != pin || e.nodes[p].routedPath || !WithinSharedDistance(e, p, pin)) continue;
    int32_t other = 0;
    if (!RouteToPartnerOnLayers(e, p, other, SmdEndLayer(e, p), f.sharedDistance)) return false;
    // The result is merged rather than assigned, so a failed second attempt does not hide a
    // successful first one.
    joined |= other;
    // Only the first matching pin is tried, whether or not its route was found.
    break;
  }
  return true;
}

}  // namespace

int32_t OuterSides(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  const BoundingBox box = PadBoxOnPadLayer(e, pin);
  // All four side bits start set and each neighbour clears those it lies beyond. In a part with
  // two horizontal rows, a pin in the middle of the lower row loses left, right and up, and keeps
  // down.
  int32_t sides = 15;
  if (!n.component) return sides;
  // The scan relies on a component's pins having consecutive indices: it steps back to the first
  // one, then runs forward until the component changes.
  int32_t first = pin;
  while (e.nodes.Has(first - 1) && e.nodes[first - 1].component == n.component) --first;
  for (int32_t p = first; e.nodes.Has(p) && e.nodes[p].component == n.component; ++p) {
    if (p == pin) continue;
    const BoundingBox o = PadBoxOnPadLayer(e, p);
    // The comparisons are strict, so a pad that touches or overlaps this one's range on an axis
    // closes no side on that axis.
    if (o.x1 < box.x0) sides &= ~kEscapeLeft;
    if (o.y1 < box.y0) sides &= ~kEscapeDown;
    if (o.x0 > box.x1) sides &= ~kEscapeRight;
    if (o.y0 > box.y1) sides &= ~kEscapeUp;
  }
  return sides;
}

int32_t FanoutDirections(const Engine& e, int32_t pin) {
  const int32_t flags = e.params.fan.flags;
  // Both flags together allow every direction. Inward alone takes the complement of the outer
  // sides; outward alone, or neither flag, takes the outer sides themselves.
  if ((flags & kEscapeIn) && (flags & kEscapeOut)) return 15;
  const int32_t outer = OuterSides(e, pin);
  return (flags & kEscapeIn) ? outer ^ 15 : outer;
}

bool HasPointPad(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.padStacks.Has(n.padStack)) return false;
  // The point item is recognised by its index in each layer's item list, not by its contents.
  for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
    for (int32_t i = e.padStacks[n.padStack].word[l]; e.padStackItems.Has(i); i = e.padStackItems[i].next)
      if (i == kPointItem) return true;
  return false;
}

bool FanoutSmdPin(Engine& e, int32_t pin, int32_t) {
  // A net without the fanout flag is a normal skip, not an error, so this returns true.
  if (!e.nets.Has(e.nodes[pin].net) || !(e.nets[e.nodes[pin].net].flags & kNetFanout)) return true;
  int32_t joined = 0;
  if (!JoinNearPartnersOfPin(e, pin, joined)) return false;
  const NodeEntry& n = e.nodes[pin];
  // A direct join replaces the pin's escape.
  if (joined || n.fanoutPath || !IsSmd(e, pin)) return true;
  e.router.currentNet = n.net;
  const FanParameters& f = e.params.fan;
  Polyline escape;
  int32_t found = 0;
  {
    // The guard's block covers the escape search alone; it has ended before the result is checked
    // and offered.
    const ParkedRoutedPath parked(e, pin);
    found = EscapeFromPad(e, escape, pin, pin, FanoutDirections(e, pin), f.minDistance, f.maxDistance,
                          f.deviation);
  }
  if (found < 0) return false;
  // An escape needs a start and an end point. Fewer points count as nothing found, which is still
  // a success for the caller.
  if (found == 0 || escape.size() < 2) return true;
  int32_t accepted = 0;
  return OfferAsFanout(e, pin, escape, (f.flags & kViaAtEnd) != 0, accepted);
}

bool FanoutPinTowardPartner(Engine& e, int32_t pin, int32_t distance, int32_t target) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net) || !(e.nets[n.net].flags & kNetFanout)) return false;
  e.router.currentNet = n.net;
  // Without a target the aim lies one unit left of and below the pin, which breaks ties. With a
  // pad reaching 10 each way and distance 20, left and down rate 30, right and up 32.
  Point aim = PinPoint(e, pin);
  aim.x -= 1;
  aim.y -= 1;
  if (!e.nodes.Has(target)) {
    // The pin's own connection comes first while it is unrouted. Otherwise the nearest pin that
    // names this one as partner and has no routed path is taken; on equal distance the earlier pin
    // in the net wins.
    if (e.nodes.Has(n.partner) && !n.routedPath) {
      target = n.partner;
    } else {
      int64_t best = -1;
      for (int32_t p = e.nets[n.net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
        if (e.nodes[p].partner != pin || e.nodes[p].routedPath) continue;
        const int64_t d = Manhattan(PinPoint(e, p), PinPoint(e, pin));
        if (best < 0 || d < best) best = d, target = p;
      }
    }
  }
  if (e.nodes.Has(target)) {
    aim = PinPoint(e, target);
    // A target that already has a fanout is aimed at by the end of that fanout, not by its pad.
    // The walk stops after kFanoutVertices vertices.
    int32_t v = e.nodes[target].fanoutPath, last = v;
    for (int32_t k = 0; v && k < kFanoutVertices; ++k, v = e.vertices.NextLiveVertex(v)) last = v;
    if (last) aim = PointOf(e.vertices[last]);
  }
  const BoundingBox pad = PadBoxOnPadLayer(e, pin);
  const Point at = PinPoint(e, pin);
  // The spots lie to the right, left, above and below, each the given distance beyond the pad's
  // edge and level with the pin on the other axis.
  std::array<Point, 4> escapes = {Point{pad.x1 + distance, at.y}, Point{pad.x0 - distance, at.y},
                                  Point{at.x, pad.y1 + distance}, Point{at.x, pad.y0 - distance}};
  std::array<int64_t, 4> ratings{};
  // Ratings are at least 1 because 0 marks a direction already tried.
  for (int32_t i = 0; i < 4; ++i) ratings[i] = std::max<int64_t>(Manhattan(escapes[i], aim), 1);
  for (int32_t tries = 0; tries < 4; ++tries) {
    int32_t best = -1;
    for (int32_t i = 0; i < 4; ++i)
      if (ratings[i] && (best < 0 || ratings[i] < ratings[best])) best = i;
    if (best < 0) break;
    // Cleared before the attempt, so a refused candidate leaves the next nearest direction for the
    // following round.
    ratings[best] = 0;
    Polyline candidate;
    if (BuildViaFanoutCandidate(e, candidate, pin, escapes[best]) &&
        AcceptFanoutCandidate(e, candidate, pin)) {
      // The accepted fanout is committed here, and the remaining directions are dropped.
      e.vertices.CommitPinPaths(e.nodes[pin]);
      return true;
    }
  }
  return false;
}

namespace {

// A path from P toward T: on the pad layer with one bend when T lies nearly
// in line along the layer's axis, else an L with a corner via to the other
// outer layer. A spot at T without room for a via gets room made for a later
// try and fails. 1 built, 0 none, -1 an error.
int32_t EscapeToPoint(Engine& e, Polyline& out, int32_t pin, Point p, Point t) {
  Point spot = t;
  if (!EscapeSpotFree(e, pin, spot)) {
    // A blocked spot is an ordinary outcome, so its reason is cleared before room is made.
    e.error = {};
    MakeRoomForVia(e, pin, t.x, t.y);
    return 0;
  }
  RouterState& r = e.router;
  const int32_t layer = SmdEndLayer(e, pin);
  r.firstLegLayer = layer;
  r.testMode = true;
  r.commitMode = false;
  r.axisRule = true;
  r.forcedLayer = layer;
  const int64_t dx = std::llabs(int64_t{t.x} - p.x), dy = std::llabs(int64_t{t.y} - p.y);
  const bool vertical = e.params.preferredAxis[layer] == 2;
  int32_t routed = 0;
  bool ok;
  {
    const ParkedRoutedPath parked(e, pin);
    // The offset across the layer's axis decides. On a vertical layer with a limit of 1000, dx 300
    // and dy 5000 stay on the pad layer, while dx 2000 needs the corner via.
    if ((vertical ? dx : dy) < e.params.wrongLimit) {
      ok = TryOneBendShapes(e, p, t, pin, routed);
    } else {
      r.secondLegLayer = layer == kFirstCopperLayer ? kLastCopperLayer : kFirstCopperLayer;
      r.axisRule = false;
      r.forcedLayer = 0;
      ok = TryCornerVia(e, p, t, pin, routed);
    }
  }
  // Reset before the outcome is looked at, so failure and success alike leave no forced layers
  // behind for the next search.
  r.axisRule = true;
  r.forcedLayer = r.firstLegLayer = r.secondLegLayer = 0;
  if (!ok) {
    // Only a fatal reason is passed on; anything else is cleared and reported as no path, which
    // lets the caller make room instead.
    if (e.error.IsFatalReason() && e.error.reason) return -1;
    e.error = {};
    return 0;
  }
  if (!routed || r.accepted.size() < 2) return 0;
  out = r.accepted;
  return 1;
}

// An L from P to Q on the pad layer with room made along both legs (the
// other corner tried when the first leg has none) and for a via at Q.
bool MakeRoomForLPath(Engine& e, Polyline& out, int32_t pin, Point p, Point q) {
  const int32_t layer = SmdEndLayer(e, pin);
  const int64_t dx = std::llabs(int64_t{q.x} - p.x), dy = std::llabs(int64_t{q.y} - p.y);
  // The longer leg comes first: from (0, 0) to (10, 40) the corner is (0, 40).
  Point corner = dx < dy ? Point{p.x, q.y} : Point{q.x, p.y};
  if (!MakeRoomForSegment(e, pin, p, corner, layer, false)) {
    // On a straight run the other corner would be P itself, so there is no second shape to try.
    if (dx == 0 || dy == 0) return false;
    corner = corner.x == p.x ? Point{q.x, p.y} : Point{p.x, q.y};
    if (!MakeRoomForSegment(e, pin, p, corner, layer, false)) return false;
  }
  if (dx > 0 && dy > 0 && !MakeRoomForSegment(e, pin, corner, q, layer, true)) return false;
  // On a straight run the corner equals Q, so Q appears twice in the list.
  out = {{p.x, p.y, layer}, {corner.x, corner.y, layer}, {q.x, q.y, layer}};
  return MakeRoomForVia(e, pin, q.x, q.y);
}

}  // namespace

bool FanoutPinTowardPoint(Engine& e, int32_t pin, Point pinPoint, Point target) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net)) return true;
  int32_t joined = 0;
  if (!JoinNearPartner(e, pin, joined)) return false;
  if (joined || e.nodes[pin].fanoutPath || !IsSmd(e, pin)) return true;
  e.router.currentNet = n.net;
  Polyline candidate;
  const int32_t built = EscapeToPoint(e, candidate, pin, pinPoint, target);
  if (built < 0) return false;
  // When room cannot be made either, nothing is placed, and that is not an error.
  if (built == 0 && !MakeRoomForLPath(e, candidate, pin, pinPoint, target)) return true;
  int32_t accepted = 0;
  return OfferAsFanout(e, pin, candidate, (e.params.fan.flags & kViaAtEnd) != 0, accepted);
}

bool FanoutNetPins(Engine& e, int32_t net, int32_t distance) {
  if (!e.nets.Has(net)) return true;
  // Joins are tried for the whole net before any escape is built: a pin that already has a fanout
  // no longer qualifies for a join.
  for (int32_t p = e.nets[net].firstPin, joined = 0; e.nodes.Has(p); p = e.nodes[p].nextInNet)
    if (!JoinNearPartner(e, p, joined)) return false;
  for (int32_t p = e.nets[net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
    const NodeEntry& n = e.nodes[p];
    if (!IsSmd(e, p) || (n.flags & kNodeAreaOutlinePoint) || HasPointPad(e, p) || n.fanoutPath ||
        n.routedPath)
      continue;
    // The area fanout goes first. FanoutSmdPin checks the fanout slot again and leaves a pin alone
    // that was served here.
    if (!FanoutAreaSmdPin(e, p)) return false;
    if (!FanoutSmdPin(e, p, distance)) return false;
  }
  return true;
}

bool RecheckPinPath(Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  int32_t last = 0;
  for (int32_t v = n.routedPath; v; v = e.vertices.NextLiveVertex(v)) {
    const Vertex& x = e.vertices[v];
    if (x.viaType && !MakeRoomForVia(e, pin, x.x, x.y)) return false;
    last = v;
  }
  // A path that is empty, ends in a via or belongs to a pin without a partner has no open end to
  // check.
  if (!last || e.vertices[last].viaType || !e.nodes.Has(n.partner)) return true;
  const Point end = PointOf(e.vertices[last]);
  if (end == PinPoint(e, n.partner)) return true;
  const int32_t before = e.vertices.PrevLiveVertex(last);
  if (!before) return true;
  // A segment's layer is taken from its starting vertex, hence the vertex before the last one.
  return MakeRoomForSegment(e, pin, PointOf(e.vertices[before]), end, e.vertices[before].layer, false);
}

}  // namespace lrt

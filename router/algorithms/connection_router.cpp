/*
 * Finds a path for one connection by running a chain of strategies until one succeeds, simple
 * shapes before wider searches. The entry point sorts out connections that need no work, then
 * takes the SMD chain when either end is an SMD pin and the through-hole chain otherwise. A
 * strategy returns false on an error and reports success through its routed argument, so true with
 * routed 0 lets the next one try. The chains steer the strategies through layers and an axis rule
 * in the shared router state, which must be set beforehand. Afterwards a path with too many vias
 * is dropped and SMD fanouts are settled.
 */
#include "router/algorithms/connection_router.h"

#include <algorithm>
#include <cstdlib>

#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/pin_fanout.h"
#include "router/algorithms/probe_windows.h"
#include "router/algorithms/smd_ends.h"
#include "router/engine/board_redraw.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"

namespace lrt {

namespace {

// The last one-bend try of an SMD connection needs at least one of its two axis distances to be no
// longer than this.
constexpr int32_t kLastTryReach = 381000;

// Reasons 200 to 249 mean that a search found nothing. Judge and the first probe window clear them
// and go on, while a reason such as 199 or 250 ends the chain.
bool NoPathReason(uint32_t reason) { return reason >= 200 && reason <= 249; }

bool IsSmdPin(const Engine& e, int32_t pin) { return e.nodes.Has(pin) && (e.nodes[pin].flags & kNodeSmd); }

// Erases the pin's routed path on screen, takes it out of the grid and frees
// it.
void DropRoutedPath(Engine& e, int32_t pin) {
  // The path is freed last: the two calls before it get only the pin, so its node must still lead
  // to the vertices.
  ErasePinPath(e, pin);
  RemovePathFromGrid(e, pin);
  e.vertices.FreePinPath(e.nodes[pin]);
}

// Result of one strategy of a chain: go on, no path (straight on to the
// probe windows), the connection is routed, or the chain ends with an error.
enum class Step { kNext, kNoPath, kRouted, kFailed };

// Turns a strategy's two results into one step. A no-path reason is cleared here, so that a later
// strategy does not start with a stale error.
Step Judge(Engine& e, bool ok, int32_t routed) {
  if (!ok) {
    if (NoPathReason(e.error.reason)) {
      e.error = {};
      return Step::kNoPath;
    }
    return Step::kFailed;
  }
  return routed ? Step::kRouted : Step::kNext;
}

// One turn of the through-hole chain: 1 routed, 0 not, -1 an error.
int32_t ThroughHoleTurn(Engine& e, int32_t pin, Point a, Point b) {
  RouterState& r = e.router;
  if (!r.currentNet || !r.currentPin) return 0;
  const int64_t dx = std::llabs(int64_t{a.x} - b.x), dy = std::llabs(int64_t{a.y} - b.y);
  // Layer 0 means not set. An SMD connection routed earlier may have left its layers in the shared
  // state, and they would bind this one.
  r.firstLegLayer = r.secondLegLayer = r.forcedLayer = 0;
  r.axisRule = !FewRoutingLayers(e);
  const int64_t limit = e.params.wrongLimit;
  const Parameters& p = e.params;
  int32_t routed = 0;
  Step step = Step::kNext;
  if ((dx == 0 || dy == 0) && p.straightShapes) {
    const bool ok = TryStraightShapes(e, a, b, pin, routed);
    step = Judge(e, ok, routed);
  }
  // With both distances above the limit the one-bend shapes are left out and the corner via is the
  // next shape tried. After a kNoPath the corner via is skipped too.
  bool corner = false;
  if (step == Step::kNext) {
    if (dx <= limit || dy <= limit) {
      if (p.bendShapes) {
        const bool ok = TryOneBendShapes(e, a, b, pin, routed);
        step = Judge(e, ok, routed);
        corner = true;
      }
    } else {
      corner = p.bendShapes != 0;
    }
  }
  if (step == Step::kNext && corner && p.viaNumber != 0) {
    const bool ok = TryCornerVia(e, a, b, pin, routed);
    step = Judge(e, ok, routed);
  }
  if (step == Step::kFailed) return -1;
  if (step == Step::kRouted) return 1;
  // The probe windows need vias, unless a shape found no path at all.
  if (step == Step::kNext && p.viaNumber < 2) return 0;
  // Long connections get larger windows. With a limit of 600000 and dx + dy = 1300000, above twice
  // the limit, m is 254000 and the first window gets start 381000, length 1397000 and width
  // 254050.
  int64_t m = 0;
  if (limit > 1016000 && dx + dy > 2 * limit)
    m = 762000;
  else if (limit > 508000 && dx + dy > 2 * limit)
    m = 254000;
  const auto window = [&](int64_t start, int64_t length, int64_t width) {
    return ProbeWindowSearch(e, pin, static_cast<int32_t>(start), static_cast<int32_t>(length),
                             static_cast<int32_t>(width), routed);
  };
  // Finding no path in the first window is no failure: the error is cleared and the second window,
  // which starts farther out, still gets its turn.
  if (!window(m + 127000, 2 * m + 889000, m + 50)) {
    if (!NoPathReason(e.error.reason)) return -1;
    e.error = {};
  } else if (routed) {
    return 1;
  }
  // The second window starts at a third of the shorter distance, but not below 1016000: distances
  // of 6000000 and 4500000 give 1500000, while 3000000 and 900000 would give 300000 and are raised
  // to 1016000.
  const int64_t s = std::max<int64_t>(std::min(dx, dy) / 3, 1016000);
  if (!window(m + s, m + 1016000, 127000)) return -1;
  return routed ? 1 : 0;
}

}  // namespace

int32_t RetryPartner(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net)) return 0;
  for (int32_t p = e.nets[n.net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
    // The first match in net order decides. The result can be the pin itself, when the partner's
    // own routed connection leads back to it, so the caller has to test for that.
    if (p == pin || !e.nodes[p].routedPath) continue;
    if (e.nodes[p].partner == n.partner) return p;
    if (p == n.partner) return e.nodes[p].partner;
  }
  return 0;
}

// Multiplying before dividing keeps the limit in integers: for dx + dy = 101 it is 1212 / 10 =
// 121, so a length of 121 passes and 122 is too long.
bool LastBendTooLong(int64_t pathLength, int64_t dx, int64_t dy) { return pathLength > 12 * (dx + dy) / 10; }

namespace {

// Makes at most two turns, the second with another partner. The new partner stays in the node only
// when that second turn routes; the other ways out put the former one back.
bool RouteThroughHoleChain(Engine& e, int32_t pin, int32_t& routed) {
  NodeEntry& n = e.nodes[pin];
  const int32_t former = n.partner;
  bool retried = false;
  routed = 0;
  for (;;) {
    const Point a{n.x, n.y};
    const Point b{e.nodes[n.partner].x, e.nodes[n.partner].y};
    const int32_t turn = ThroughHoleTurn(e, pin, a, b);
    if (turn == 1) {
      routed = 1;
      return true;
    }
    if (turn < 0) {
      if (retried) e.nodes[pin].partner = former;
      return false;
    }
    if (retried) break;
    // Another way into the partner's group, through a drilled pin: this
    // chain's paths end on any layer, which a surface pad's would not.
    const int32_t next = RetryPartner(e, pin);
    if (!e.nodes.Has(next) || next == pin || IsSmdPin(e, next)) break;
    n.partner = next;
    retried = true;
  }
  // Nothing was routed and nothing failed, so the result is true with routed still 0.
  e.nodes[pin].partner = former;
  return true;
}

int32_t SmdLegLayer(const Engine& e, int32_t pin) { return SmdEndLayer(e, pin); }

// Adds up the Manhattan lengths between live vertices, the same measure as the dx + dy it is
// compared with: a step of 300 by 400 counts 700. A pin without a path gives 0.
int64_t PathLength(const Engine& e, int32_t pin) {
  int64_t n = 0;
  const VertexStore& s = e.vertices;
  for (int32_t v = e.nodes[pin].routedPath, w = v ? s.NextLiveVertex(v) : 0; w;
       v = w, w = s.NextLiveVertex(w))
    n += std::llabs(int64_t{s[v].x} - s[w].x) + std::llabs(int64_t{s[v].y} - s[w].y);
  return n;
}

// Tries the shapes that need no escape from the pads. The first early return comes before routed
// is set, so the caller has to pass it in as 0.
bool RouteSmdDirect(Engine& e, int32_t pin, int32_t& routed) {
  RouterState& r = e.router;
  const NodeEntry& n = e.nodes[pin];
  const NodeEntry& q = e.nodes[n.partner];
  r.commitMode = true;
  r.testMode = false;
  r.firstLegLayer = SmdLegLayer(e, pin);
  r.secondLegLayer = SmdLegLayer(e, n.partner);
  r.forcedLayer = 0;
  const Point a{n.x, n.y}, b{q.x, q.y};
  const int64_t dx = std::llabs(int64_t{a.x} - b.x), dy = std::llabs(int64_t{a.y} - b.y);
  const int64_t limit = e.params.wrongLimit;
  // 1 when the ends lie farther apart in x, otherwise 2, also on a tie. When both ends are on one
  // layer that prefers the other axis, a connection beyond the limit in either distance gets no
  // direct shape.
  const int32_t w = dy < dx ? 1 : 2;
  r.axisRule = true;
  const bool bothSet = r.firstLegLayer && r.secondLegLayer;
  const bool differ = bothSet && r.firstLegLayer != r.secondLegLayer;
  if (bothSet && !differ && e.params.preferredAxis[r.firstLegLayer] != w && (dx > limit || dy > limit))
    return true;
  // One set end layer is enough to bind the path. When the two differ, the conditions below leave
  // only the corner via.
  const int32_t forced = r.firstLegLayer ? r.firstLegLayer : r.secondLegLayer;
  r.forcedLayer = forced;
  // The axis rule is lifted for short connections only, and is switched on again before the corner
  // via.
  if (forced && dx < limit && dy < limit) r.axisRule = false;
  const bool sameComponent = n.component && n.component == q.component;
  routed = 0;
  // Two pins of the same component are joined straight only up to a distance of 127000.
  if ((dx == 0 || dy == 0) && e.params.straightShapes && !(sameComponent && dx + dy > 127000) && !differ) {
    if (!TryStraightShapes(e, a, b, pin, routed)) return false;
    if (routed) return true;
  }
  if ((dx <= limit || dy <= limit) && e.params.bendShapes && !differ) {
    if (!TryOneBendShapes(e, a, b, pin, routed)) return false;
    if (routed) return true;
  }
  r.axisRule = true;
  if (e.params.bendShapes && e.params.viaNumber != 0 && !(bothSet && !differ)) {
    if (!TryCornerVia(e, a, b, pin, routed)) return false;
    if (routed) return true;
  }
  if (!sameComponent && (dx <= kLastTryReach || dy <= kLastTryReach) && !differ) {
    r.axisRule = true;
    r.forcedLayer = forced;
    // The shorter distance stands in for the limit during this one call, for example 300000 for
    // distances of 300000 and 2000000. The setting is restored before the result is looked at, so
    // that a failure cannot leave the changed value behind.
    const int32_t saved = e.params.wrongLimit;
    e.params.wrongLimit = static_cast<int32_t>(std::min(dx, dy));
    const bool ok = TryOneBendShapes(e, a, b, pin, routed);
    e.params.wrongLimit = saved;
    if (!ok) return false;
    // For distances of 300000 and 2000000 a path of up to 2760000 is kept. A longer one is taken
    // back and its ratsnest line drawn again where that is shown, so the chain goes on as if
    // nothing had been found.
    if (routed && LastBendTooLong(PathLength(e, pin), dx, dy)) {
      DropRoutedPath(e, pin);
      if (e.params.ratsnest || (e.params.selectedNet && r.currentNet == e.params.selectedNet))
        DrawRatsnestLine(e, pin);
      routed = 0;
    }
  }
  return true;
}

// The first two are the start and size of the ordinary escape search. The edge window replaces
// them with its own values and keeps the width.
constexpr int32_t kEscapeStart = 254000, kEscapeFarthest = 2032000, kEscapeWidth = 50800;
constexpr int32_t kFanoutDistance = 127000;
constexpr int32_t kEdgeWindowDepth = 889000, kEdgeWindowNearest = 127000;
constexpr int32_t kEdgeWindowReach = 5080000;

// Both forms of SMD-end routing, direct first.
bool RouteThroughEscapes(Engine& e, int32_t pin, int32_t& routed) {
  if (!RouteSmdEndsDirect(e, pin, routed)) return false;
  if (routed) return true;
  return RouteSmdEnds(e, pin, kEscapeStart, kEscapeFarthest, kEscapeWidth, routed);
}

// Fans out one SMD end without fanout; false on an error, fanned when it
// now has a fanout path.
bool FanOutEnd(Engine& e, int32_t end, int32_t toward, bool& fanned) {
  fanned = false;
  if (!IsSmdPin(e, end)) return true;
  // An end that already has a fanout leaves fanned false, because the escape search has already
  // run with it and only a new fanout is a reason to repeat that search.
  if (!e.nodes[end].fanoutPath) {
    if (!FanoutSmdPin(e, end, kFanoutDistance)) return false;
    fanned = e.nodes[end].fanoutPath != 0 || FanoutPinTowardPartner(e, end, kFanoutDistance, toward);
  }
  return true;
}

// A window along the board edge for a long connection between two
// components whose SMD ends are fanned out; false when there is none.
bool EdgeWindowForSmd(const Engine& e, int32_t pin, int32_t& start, int32_t& size) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nodes.Has(n.partner)) return false;
  const NodeEntry& q = e.nodes[n.partner];
  if (((n.flags & kNodeSmd) && !n.fanoutPath) || ((q.flags & kNodeSmd) && !q.fanoutPath)) return false;
  if (n.component && n.component == q.component) return false;
  const int64_t dx = std::llabs(int64_t{n.x} - q.x), dy = std::llabs(int64_t{n.y} - q.y);
  if (dx + dy <= kEdgeWindowReach) return false;
  // h is the smallest distance of either pin to the two board edges beside the connection's longer
  // direction. For a connection mainly in x, a board from y 0 to 10000000 and pins at 3000000 and
  // 9000000, h is 1000000, so the window starts at 111000.
  const BoardFrame& b = e.params.board;
  int64_t h;
  if (dx > dy)
    h = std::min({int64_t{b.y1} - b.y0, int64_t{n.y} - b.y0, int64_t{b.y1} - n.y, int64_t{q.y} - b.y0,
                  int64_t{b.y1} - q.y});
  else
    h = std::min({int64_t{b.x1} - b.x0, int64_t{n.x} - b.x0, int64_t{b.x1} - n.x, int64_t{q.x} - b.x0,
                  int64_t{b.x1} - q.x});
  // A pin on the edge or outside the board leaves no room for a window.
  if (h <= 0) return false;
  start = static_cast<int32_t>(h >= kEdgeWindowDepth ? h - kEdgeWindowDepth : kEdgeWindowNearest);
  size = static_cast<int32_t>(h);
  return true;
}

// Goes from direct shapes to escapes, then to new fanouts with a second escape search, and last to
// the edge window. Everything after the direct shapes needs at least two vias allowed.
bool RouteSmdChain(Engine& e, int32_t pin, int32_t& routed) {
  if (!RouteSmdDirect(e, pin, routed)) return false;
  routed = routed ? 1 : 0;
  if (routed || e.params.viaNumber < 2) return true;
  if (!RouteThroughEscapes(e, pin, routed)) return false;
  if (routed) return true;
  const int32_t partner = e.nodes[pin].partner;
  bool pinFanned = false, partnerFanned = false;
  if (!FanOutEnd(e, pin, partner, pinFanned) || !FanOutEnd(e, partner, pin, partnerFanned)) return false;
  // A shared fanout may have joined the two ends directly.
  if (e.nodes[pin].routedPath) {
    routed = 1;
    return true;
  }
  // Without a new fanout the escape search would only repeat what has just failed.
  if (!pinFanned && !partnerFanned) return true;
  if (!RouteThroughEscapes(e, pin, routed)) return false;
  if (routed) return true;
  int32_t start = 0, size = 0;
  if (EdgeWindowForSmd(e, pin, start, size) && !RouteSmdEnds(e, pin, start, size, kEscapeWidth, routed))
    return false;
  return true;
}

// The search begins after the first vertex, so a via there does not count. The distance is
// Manhattan: a via 150000 away in x and 120000 in y is at 270000 and not near.
bool PathHasViaNear(const Engine& e, int32_t first, Point p) {
  for (int32_t v = first ? e.vertices.NextLiveVertex(first) : 0; v; v = e.vertices.NextLiveVertex(v))
    if (e.vertices[v].viaType &&
        std::llabs(int64_t{e.vertices[v].x} - p.x) + std::llabs(int64_t{e.vertices[v].y} - p.y) <= 254000)
      return true;
  return false;
}

// True when the pin's fanout is no longer needed: it has no via, a routed
// path of the pin (or of a pin joined to it) has a via near the fanout's
// via, or every connection at the pin is routed.
bool FanoutIsSuperfluous(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  int32_t via = 0;
  for (int32_t v = n.fanoutPath ? e.vertices.NextLiveVertex(n.fanoutPath) : 0; v;
       v = e.vertices.NextLiveVertex(v))
    if (e.vertices[v].viaType) via = v;
  if (!via) return true;
  const Point p{e.vertices[via].x, e.vertices[via].y};
  if (PathHasViaNear(e, n.routedPath, p)) return true;
  if (!e.nets.Has(n.net)) return true;
  for (int32_t q = e.nets[n.net].firstPin; e.nodes.Has(q); q = e.nodes[q].nextInNet)
    if (e.nodes[q].partner == pin && PathHasViaNear(e, e.nodes[q].routedPath, p)) return true;
  // From here on no via can replace the fanout's, so it is kept as long as the pin's own
  // connection, or one that has this pin as partner, is unrouted.
  if (e.nodes.Has(n.partner) && !n.routedPath) return false;
  for (int32_t q = e.nets[n.net].firstPin; e.nodes.Has(q); q = e.nodes[q].nextInNet)
    if (e.nodes[q].partner == pin && !e.nodes[q].routedPath) return false;
  return true;
}

// After the SMD chain: a routed connection drops the fanouts its ends no
// longer need; an unrouted one puts its ends' fanouts back into the grid.
void SettleSmdFanouts(Engine& e, int32_t pin, bool routed) {
  for (int32_t end : {pin, e.nodes[pin].partner}) {
    if (!e.nodes.Has(end) || !e.nodes[end].fanoutPath) continue;
    if (!routed)
      InsertFanoutIntoGrid(e, end);
    else if (IsSmdPin(e, end) && FanoutIsSuperfluous(e, end))
      RemoveFanoutPath(e, end);
  }
}

// Modes 0 and 1 let only exactly horizontal or vertical connections through, mode 2 both.
// Otherwise the limits apply, where 0 means none, bit 4 switches off the x limit and bit 8 the y
// limit: mode 4 with a y limit of 100000 skips a dy of 150000 whatever dx is.
bool Skipped(const Parameters& p, const NodeEntry& a, const NodeEntry& b) {
  switch (p.directionMode) {
    case 0: return a.y != b.y;
    case 1: return a.x != b.x;
    case 2: return a.x != b.x && a.y != b.y;
    default:
      return (!(p.directionMode & 4) && p.xLimit && std::llabs(int64_t{a.x} - b.x) > p.xLimit) ||
             (!(p.directionMode & 8) && p.yLimit && std::llabs(int64_t{a.y} - b.y) > p.yLimit);
  }
}

int32_t CountVias(const Engine& e, int32_t first) {
  int32_t n = 0;
  for (int32_t v = first; v; v = e.vertices[v].next)
    if (e.vertices[v].viaType) ++n;
  return n;
}

}  // namespace

bool RouteConnection(Engine& e, int32_t node, int32_t& routed) {
  e.error = {};
  RouterState& r = e.router;
  NodeEntry& n = e.nodes[node];
  r.currentNet = n.net;
  r.currentPin = node;
  routed = 0;
  // A connection of a left-out net counts as routed although it gets no path.
  if (e.nets.Has(n.net) && (e.nets[n.net].flags & kNetLeftOut)) {
    routed = 1;
    return true;
  }
  // A missing partner or an existing path is not an error, and routed stays 0 because this call
  // made no path.
  if (!e.nodes.Has(n.partner) || n.routedPath) return true;
  if (Skipped(e.params, n, e.nodes[n.partner])) return true;
  RecordRatsnestLine(e, node);
  r.commitMode = true;
  r.testMode = false;
  r.axisRule = true;
  const bool smd = IsSmdPin(e, node) || IsSmdPin(e, n.partner);
  bool ok = true;
  if (smd) {
    if (!e.params.smdRouting) return true;
    ok = RouteSmdChain(e, node, routed);
    if (!ok) {
      r.testMode = false;
      r.commitMode = true;
    }
  } else {
    if (!e.params.throughHoleRouting) return true;
    ok = RouteThroughHoleChain(e, node, routed);
  }
  if (!ok) {
    routed = 0;
    // Only an error with both a location and a reason is passed on. A chain that stopped without
    // them counts as unrouted.
    if (e.error.location && e.error.reason) return false;
    if (smd) SettleSmdFanouts(e, node, false);
    return true;
  }
  const int32_t vias = CountVias(e, e.nodes[node].routedPath);
  // The via number is enforced only below 3: with 1 a path with two vias is dropped, with 3 a path
  // with five stays.
  if (routed && vias > 0 && vias > e.params.viaNumber && e.params.viaNumber < 3) {
    DropRoutedPath(e, node);
    routed = 0;
  }
  // This has to follow the via check, since a connection whose path was just dropped still needs
  // its fanouts.
  if (smd) SettleSmdFanouts(e, node, routed != 0);
  r.testMode = false;
  r.commitMode = true;
  return true;
}

void RemoveFanoutPath(Engine& e, int32_t pin) {
  EraseFanoutPath(e, pin);
  RemoveFanoutFromGrid(e, pin);
  e.vertices.FreeFanoutPath(e.nodes[pin]);
  InsertPathIntoGrid(e, pin);
  RedrawPathsAtPin(e, pin);
}

}  // namespace lrt

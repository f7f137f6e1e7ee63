#include "router/algorithms/via_candidates.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "router/algorithms/candidate_builders.h"
#include "router/algorithms/objects_in_box.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"
#include "router/engine/via_types.h"

namespace lrt {

namespace {

constexpr int32_t kBoardInset = 25400;
constexpr int32_t kObjectCapacity = 2000;

// Nudges p clear of the objects within r of it so that each lies at least
// s / 2 away, and further by its ExtraClearance from the pin's copper; false
// when the spot is unusable.
bool ViaSpotFits(const Engine& e, Point& p, ObjectList objects, int32_t r, int32_t s, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  const bool wider = WidestExtraClearance(e) > 0;
  int64_t right = r, left = r, up = r, down = r;
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind == kObjectSegment && e.nodes[o.node].net == net) continue;
    const int64_t g = wider ? ExtraClearance(e, pin, o.node) : 0;
    const int64_t x0 = o.x0 - g, x1 = o.x1 + g, y0 = o.y0 - g, y1 = o.y1 + g;
    if (x0 > int64_t{p.x} + r || x1 < int64_t{p.x} - r || y0 > int64_t{p.y} + r || y1 < int64_t{p.y} - r)
      continue;
    const int64_t dx = x0 > p.x ? x0 - p.x : (x1 < p.x ? p.x - x1 : 0);
    const int64_t dy = y0 > p.y ? y0 - p.y : (y1 < p.y ? p.y - y1 : 0);
    if (dx == 0 && dy == 0) return false;
    if (dx >= dy) {
      if (x0 > p.x)
        right = std::min(right, dx);
      else
        left = std::min(left, dx);
    } else if (y0 > p.y) {
      up = std::min(up, dy);
    } else {
      down = std::min(down, dy);
    }
  }
  if (up + down < s || left + right < s) return false;
  const int64_t h = s / 2 + s % 2;
  p.x = static_cast<int32_t>(p.x + (right < h ? right - h : 0) + (left < h ? h - left : 0));
  p.y = static_cast<int32_t>(p.y + (up < h ? up - h : 0) + (down < h ? h - down : 0));
  return true;
}

// Whether the via vertex lies on the fanout path of a pin of the same
// component and pin group as `pin`: a neighbour's fanout via is no via to
// share.
bool IsGroupFanoutVia(const Engine& e, int32_t objectPin, int32_t vertex, int32_t pin) {
  const NodeEntry &o = e.nodes[objectPin], &n = e.nodes[pin];
  if (!o.fanoutPath || o.component != n.component || o.group != n.group) return false;
  for (int32_t v = o.fanoutPath; v; v = e.vertices.NextLiveVertex(v))
    if (v == vertex) return true;
  return false;
}

bool Inside(Point p, const BoundingBox& b) {
  return p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1;
}

// The board-outline crossings of the corridor from a toward b (entry
// points, in the direction of travel); false when the scan failed.
bool OutlineCrossings(Engine& e, Point a, Point b, std::vector<Point>& out) {
  std::vector<Obstacle> list;
  if (!ScanPadObstacles(e, a, b, 0, e.router.currentNet, list)) return false;
  out.clear();
  for (const Obstacle& o : list)
    if (e.nodes.Has(o.pin) && (e.nodes[o.pin].flags & kNodeOutline)) out.push_back(o.entry);
  return true;
}

// Cuts the window at the board outline where the via would have to lie
// beyond it: for a pad escape (A = B) on the outline crossing between A and
// C; for a via between two points, when C lies outside the board, at the
// crossing nearer to C. False when a scan failed.
bool TrimViaWindow(Engine& e, Point a, Point c, Point b, BoundingBox& w) {
  std::vector<Point> ac, bc;
  if (a == b) {
    if (std::llabs(int64_t{a.x} - c.x) < std::llabs(int64_t{a.y} - c.y))
      c.x = a.x;
    else
      c.y = a.y;
    if (!OutlineCrossings(e, a, c, ac)) return false;
    if (ac.empty()) return true;
    const bool alongX = a.x != c.x;
    const Point p = ac.size() % 2 ? ac.front() : ac.back();
    const bool lowSide =
        ac.size() % 2 ? (alongX ? a.x > p.x : a.y > p.y) : (alongX ? p.x >= a.x : p.y >= a.y);
    if (alongX)
      (lowSide ? w.x0 : w.x1) = p.x;
    else
      (lowSide ? w.y0 : w.y1) = p.y;
    return true;
  }
  if (!OutlineCrossings(e, a, c, ac) || !OutlineCrossings(e, b, c, bc)) return false;
  if (ac.size() % 2 == 0 || bc.size() % 2 == 0) return true;
  const bool fromA = Manhattan(ac.front(), c) <= Manhattan(bc.front(), c);
  const Point from = fromA ? a : b, p = fromA ? ac.front() : bc.front();
  if (from.x != c.x) {
    (p.x < from.x ? w.x0 : w.x1) = p.x;
  } else {
    (p.y < from.y ? w.y0 : w.y1) = p.y;
  }
  return true;
}

}  // namespace

bool BuildViaCandidates(Engine& e, ViaCandidates& out, int32_t pin, Point a, Point c, Point b,
                        BoundingBox window) {
  out.list.clear();
  out.objects = 0;
  const NodeEntry& n = e.nodes[pin];
  const int32_t net = n.net;
  const int32_t type = e.nets.Has(net) ? e.nets[net].viaType : 0;
  const int32_t v = e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDiameterWord] : 0;
  if (v <= 0) return false;
  const int32_t d = v + 2 * e.params.clearance, grow = d + d % 2;
  const BoardFrame& board = e.params.board;
  if (window.x0 > window.x1) std::swap(window.x0, window.x1);
  if (window.y0 > window.y1) std::swap(window.y0, window.y1);
  window = {
      std::max(window.x0 - grow, board.x0 + kBoardInset), std::max(window.y0 - grow, board.y0 + kBoardInset),
      std::min(window.x1 + grow, board.x1 - kBoardInset), std::min(window.y1 + grow, board.y1 - kBoardInset)};
  // A window wholly off the board, or cut away by the outline, holds no via.
  if (window.x1 < window.x0 || window.y1 < window.y0) return false;
  if (!TrimViaWindow(e, a, c, b, window)) return false;
  if (window.x1 < window.x0 || window.y1 < window.y0) return false;
  std::vector<BoxObject> block(kObjectCapacity + 1);
  block[0].kind = kObjectCapacity;
  block[0].layer = 0;
  ObjectList objects(block.data());
  // Copper of a net of a larger clearance further off keeps spots away too.
  const int32_t extra = WidestExtraClearance(e);
  if (!CollectObjectsInBox(e, objects,
                           {window.x0 - extra, window.y0 - extra, window.x1 + extra, window.y1 + extra},
                           e.params.enabledLayers))
    return false;
  out.objects = objects.Count();
  out.pitch = v;
  // The net's vias in the grown window come first: also one just beside the
  // caller's window is shared rather than a new via placed next to it. A
  // bare hole is none to share: a trace ending on it is drilled away.
  for (int32_t i = 1; i <= objects.Count(); ++i) {
    const BoxObject& o = objects[i];
    if (o.kind != kObjectVia || o.node == pin || e.nodes[o.node].net != net) continue;
    if (!IsDesignViaType(e.viaTypes, e.vertices[o.object].viaType)) continue;
    if (IsGroupFanoutVia(e, o.node, o.object, pin)) continue;
    const Point p = PointOf(e.vertices[o.object]);
    if (!out.list.empty() && out.list.back().p == p) continue;
    if (!Inside(p, window) || p == a || p == b) continue;
    out.list.push_back({p, 2});
  }
  const int32_t gx = std::max(0, window.x1 - window.x0 - 2 * d),
                gy = std::max(0, window.y1 - window.y0 - 2 * d);
  const int32_t nx = gx / v, ny = gy / v;
  const int32_t sx = nx > 0 || gx < 2 ? (gx % v) / 2 : 0, stepX = nx > 0 || gx < 2 ? v : gx;
  const int32_t sy = ny > 0 || gy < 2 ? (gy % v) / 2 : 0, stepY = ny > 0 || gy < 2 ? v : gy;
  for (int32_t j = 0; j <= nx; ++j)
    for (int32_t k = 0; k <= ny; ++k) {
      Point p{window.x0 + d + sx + j * stepX, window.y0 + d + sy + k * stepY};
      if (!ViaSpotFits(e, p, objects, 2 * d, d, pin)) continue;
      const int64_t cost = Manhattan(p, a) + Manhattan(p, c) + Manhattan(p, b);
      out.list.push_back({p, static_cast<int32_t>(std::min<int64_t>(cost, INT_MAX - 1))});
    }
  return true;
}

int32_t NextViaCandidate(ViaCandidates& candidates, Point& p) {
  ViaCandidate* best = nullptr;
  for (ViaCandidate& c : candidates.list)
    if (c.cost < INT_MAX && (!best || c.cost < best->cost)) best = &c;
  if (!best) return 0;
  const int32_t cost = best->cost;
  p = best->p;
  best->cost = INT_MAX;
  const int64_t band = int64_t{candidates.pitch} + 5;
  for (ViaCandidate& c : candidates.list)
    if (c.cost < INT_MAX &&
        (std::llabs(int64_t{c.p.x} - p.x) <= band || std::llabs(int64_t{c.p.y} - p.y) <= band))
      c.cost = INT_MAX;
  return cost;
}

}  // namespace lrt

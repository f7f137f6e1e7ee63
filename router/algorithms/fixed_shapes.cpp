/*
 * Joins two points with copper by building a few fixed shapes on one layer at a time and offering
 * them to path acceptance, where the first one accepted ends the search. A cost of 0 marks a
 * candidate that must not be offered, so failed builds, points outside the window and duplicates
 * all drop out the same way. The accepted path and its cost are left in the router state, and the
 * corner-via search relies on this: it runs the one-bend search twice, once per leg, and copies
 * the first result before the second run overwrites it.
 */
#include "router/algorithms/fixed_shapes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "router/algorithms/candidate_builders.h"
#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/via_candidates.h"
#include "router/engine/board_redraw.h"
#include "router/engine/candidate_path.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"
#include "router/engine/via_types.h"

namespace lrt {

const int32_t kLayerTryOrder[28] = {15, 16, 14, 17, 13, 18, 12, 19, 11, 20, 10, 21, 9, 22,
                                    8,  23, 7,  24, 6,  25, 5,  26, 4,  27, 3,  28, 2, 29};

namespace {

constexpr int32_t kUnlimited = 2147483647;
constexpr int32_t kCornerWindowHalf = 317500;
constexpr int32_t kNearEnd = 20;

// A builder that fails with reason 0 counts as having found nothing, so the caller goes on to the
// next variant instead of giving up.
bool NoCandidate(const Engine& e) { return e.error.reason == kReasonNoCandidate || e.error.reason == 0; }

// Bit n stands for layer n. An unknown net gives 0, so no layer is usable for it.
int32_t LayerMask(const Engine& e) {
  const int32_t net = e.router.currentNet;
  return e.nets.Has(net) ? NetRoutingLayers(e.viaTypes, e.nets[net]) : 0;
}

// Length plus the number of points; 0 when a point leaves the window.
int64_t CandidateCost(const Polyline& c, const BoundingBox& w) {
  for (std::size_t i = 1; i < c.size(); ++i)
    if (c[i].x < w.x0 || c[i].x > w.x1 || c[i].y < w.y0 || c[i].y > w.y1) return 0;
  return PolylineLength(c) + static_cast<int64_t>(c.size());
}

template <std::size_t K>
struct Candidates {
  std::array<Polyline, K> lists;
  std::array<int64_t, K> costs{};
};

// Offers the candidates in the trial order; true with accepted set, false on
// an error.
template <std::size_t K>
bool OfferInOrder(Engine& e, int32_t pin, Candidates<K>& c, int32_t& routed, bool& done) {
  // Picking a candidate clears its cost, so the picks work on a copy and c.costs still holds the
  // value stored as acceptedCost.
  std::array<int64_t, K> costs = c.costs;
  for (std::size_t position = 0;;) {
    const int32_t j = NextTrialCandidate(costs, position);
    if (j < 0) return true;
    int32_t accepted = 0;
    if (!OfferCandidate(e, pin, c.lists[j].data(), static_cast<int32_t>(c.lists[j].size()), accepted))
      return false;
    if (accepted) {
      e.router.accepted = c.lists[j];
      e.router.acceptedCost = c.costs[j];
      routed = j + 1;
      done = true;
      return true;
    }
  }
}

bool SamePoints(const Polyline& a, const Polyline& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const PointEntry& p, const PointEntry& q) {
    return p.x == q.x && p.y == q.y && p.layer == q.layer;
  });
}

struct LayerChoice {
  int32_t forced;  // 0 any
  int32_t axis;    // 1 horizontal, 2 vertical
};

LayerChoice Choose(const Engine& e, Point a, Point b) {
  LayerChoice c{e.router.forcedLayer, std::abs(a.y - b.y) < std::abs(a.x - b.x) ? 1 : 2};
  // Values from 30 up carry a layer plus a request for the other axis: 45 means layer 15 with
  // horizontal and vertical swapped, and 30 itself means any layer with the swap.
  if (c.forced >= 30) {
    c.forced -= 30;
    c.axis = 3 - c.axis;
  }
  return c;
}

bool LayerUsable(const Engine& e, int32_t n, const LayerChoice& c) {
  return ((LayerMask(e) >> n) & 1) && (c.forced == 0 || c.forced == n) &&
         (!e.router.axisRule || e.params.preferredAxis[n] == c.axis);
}

BoundingBox Window(const Engine& e, Point a, Point b) {
  const int32_t m = std::max(e.params.wrongLimit, 10);
  return {std::min(a.x, b.x) - m, std::min(a.y, b.y) - m, std::max(a.x, b.x) + m, std::max(a.y, b.y) + m};
}

}  // namespace

// With costs {5, 3, 4} the calls return 1, then 2, then -1: the first pick moves the position past
// index 0, so the candidate costing 5 is never offered.
int32_t NextTrialCandidate(std::span<int64_t> costs, std::size_t& position) {
  for (; position < costs.size(); ++position) {
    if (!costs[position]) continue;
    std::size_t j = position;
    for (std::size_t k = position; k < costs.size(); ++k)
      if (costs[k] && costs[k] < costs[j]) j = k;
    costs[j] = 0;
    ++position;
    return static_cast<int32_t>(j);
  }
  return -1;
}

// Being close to the line of one leg is enough. For a = (0, 0), b = (1000, 1000) and the first
// corner (0, 1000), a via at (30, 900) is 30 and 100 from the two lines, so it passes from a limit
// of 30 on.
bool CornerViaUsable(Point v, Point a, Point b, bool firstCorner, int64_t limit) {
  const int64_t off = firstCorner ? std::min(std::llabs(int64_t{v.x} - a.x), std::llabs(int64_t{v.y} - b.y))
                                  : std::min(std::llabs(int64_t{v.x} - b.x), std::llabs(int64_t{v.y} - a.y));
  return off <= limit && Manhattan(v, a) >= kNearEnd && Manhattan(v, b) >= kNearEnd;
}

bool FewRoutingLayers(const Engine& e) {
  if (e.params.wrongLimit == kUnlimited) return true;
  int32_t n = 0;
  for (int32_t layer : kLayerTryOrder)
    if ((LayerMask(e) >> layer) & 1) ++n;
  return n <= 1;
}

bool OfferCandidate(Engine& e, int32_t pin, const PointEntry* points, int32_t count, int32_t& accepted,
                    bool merge) {
  accepted = 0;
  Block& block = e.work.LargePointLists()[0];
  PointList list(block.Data());
  // Points fill slots 1 to count, so count has to stay below the capacity. A longer candidate is
  // reported as not accepted rather than as an error.
  if (count >= list.Capacity()) return true;
  for (int32_t i = 0; i < count; ++i) list[i + 1] = points[i];
  list.SetCount(count);
  if (!StoreCandidatePath(e, pin, list)) return false;
  if (merge) MergePathVertices(e, pin);
  RecordCandidatePath(e, list);
  const bool ok = AcceptPath(e, pin, accepted);
  // The scratch metafile is played and deleted before the result is looked at, so a failed
  // acceptance leaves none behind.
  PlayScratchMetafile(e);
  DeleteScratchMetafile(e);
  if (!ok) return false;
  if (accepted && e.router.commitMode && !e.router.testMode) DrawPinPaths(e, pin);
  return true;
}

bool TryStraightShapes(Engine& e, Point a, Point b, int32_t pin, int32_t& routed) {
  const BoundingBox window = Window(e, a, b);
  const LayerChoice choice = Choose(e, a, b);
  // The axis rule stays off in the router state after this call, so later shape searches see it
  // off too.
  if (FewRoutingLayers(e)) e.router.axisRule = false;
  for (int32_t n : kLayerTryOrder) {
    if (!LayerUsable(e, n, choice)) continue;
    Candidates<4> c;
    for (int32_t i = 0; i < 4; ++i) {
      e.router.preferSide = i >= 2;
      if (!BuildStraightCandidate(e, a, b, n, pin, c.lists[i], i % 2)) {
        if (!NoCandidate(e)) return false;
        // The error is cleared so that a variant that could not be built does not look like a
        // failure later; its cost stays 0.
        e.error.location = 0;
        e.error.reason = 0;
        continue;
      }
      c.costs[i] = CandidateCost(c.lists[i], window);
    }
    bool done = false;
    if (!OfferInOrder(e, pin, c, routed, done)) return false;
    // Layers are not compared with each other: a shape accepted here wins even if a later layer
    // would give a cheaper one.
    if (done) return true;
  }
  return true;
}

bool TryOneBendShapes(Engine& e, Point a, Point b, int32_t pin, int32_t& routed) {
  routed = 0;
  const BoundingBox window = Window(e, a, b);
  const LayerChoice choice = Choose(e, a, b);
  for (int32_t n : kLayerTryOrder) {
    if (!LayerUsable(e, n, choice)) continue;
    Candidates<8> c;
    for (int32_t i = 0; i < 8; ++i) {
      // Variants 0 to 3 bend at (a.x, b.y), 4 to 7 at (b.x, a.y); within each four, the upper two
      // set preferSide.
      const Point corner = i < 4 ? Point{a.x, b.y} : Point{b.x, a.y};
      e.router.preferSide = i % 4 >= 2;
      if (!BuildOneBendCandidate(e, a, corner, b, n, pin, c.lists[i], i % 4)) {
        if (!NoCandidate(e)) {
          e.router.preferSide = false;
          return false;
        }
        e.error.location = 0;
        e.error.reason = 0;
        continue;
      }
      c.costs[i] = CandidateCost(c.lists[i], window);
      // The same points as an earlier candidate of the group are not offered
      // twice.
      for (int32_t k = i < 4 ? 0 : 4; k < i && c.costs[i]; ++k)
        if (c.costs[k] == c.costs[i] && SamePoints(c.lists[k], c.lists[i])) c.costs[i] = 0;
    }
    bool done = false;
    if (!OfferInOrder(e, pin, c, routed, done)) return false;
    if (done) return true;
  }
  return true;
}

namespace {

struct CornerPath {
  Polyline points;
  int64_t cost = 0;
  int32_t objects = 0;
  bool found = false;
};

// Both legs through the cheapest via of the corner's window that they reach.
bool SearchCorner(Engine& e, Point a, Point b, Point corner, Point centre, int32_t pin, bool first,
                  CornerPath& out) {
  RouterState& r = e.router;
  const BoundingBox window{centre.x - kCornerWindowHalf, centre.y - kCornerWindowHalf,
                           centre.x + kCornerWindowHalf, centre.y + kCornerWindowHalf};
  ViaCandidates candidates;
  if (!BuildViaCandidates(e, candidates, pin, a, corner, b, window)) {
    // Only a fatal, nonzero reason ends the search. Otherwise the error is dropped and the corner
    // simply counts as not found.
    if (e.error.IsFatalReason() && e.error.reason) return false;
    e.error = {};
    return true;
  }
  out.objects = candidates.objects;
  const int32_t firstLeg = r.firstLegLayer, secondLeg = r.secondLegLayer;
  Point v{};
  while (NextViaCandidate(candidates, v)) {
    if (!CornerViaUsable(v, a, b, first, e.params.wrongLimit)) continue;
    r.forcedLayer = firstLeg;
    // The legs are only trials, and with commitMode off OfferCandidate does not draw them. This
    // and forcedLayer stay changed on return; TryCornerVia sets both again before offering the
    // whole path.
    r.commitMode = false;
    int32_t routed = 0;
    if (!TryOneBendShapes(e, a, v, pin, routed)) {
      if (e.error.reason != kReasonNoCandidate) return false;
      e.error = {};
      continue;
    }
    if (!routed) continue;
    // The second leg's search replaces r.accepted, so the first leg is copied now.
    Polyline path = r.accepted;
    int64_t cost = r.acceptedCost;
    r.forcedLayer = secondLeg;
    if (!TryOneBendShapes(e, v, b, pin, routed)) {
      if (e.error.reason != kReasonNoCandidate) return false;
      e.error = {};
      continue;
    }
    if (!routed) continue;
    // Both legs contain the joint at the via; the first leg's copy goes, and the second leg's
    // entry stays.
    path.pop_back();
    path.insert(path.end(), r.accepted.begin(), r.accepted.end());
    out.points = std::move(path);
    out.cost = cost + r.acceptedCost;
    out.found = true;
    return true;
  }
  return true;
}

// A leg layer of 0 means the leg is not tied to a layer, so it fits either axis.
bool AxisFits(int32_t legLayer, int32_t axis, const Engine& e) {
  return legLayer == 0 || e.params.preferredAxis[legLayer] == axis;
}

}  // namespace

bool TryCornerVia(Engine& e, Point a, Point b, int32_t pin, int32_t& routed) {
  routed = 0;
  RouterState& r = e.router;
  const int64_t dx = std::llabs(int64_t{b.x} - a.x), dy = std::llabs(int64_t{b.y} - a.y);
  int32_t ox = 0, oy = 0;
  // When both spans reach 508000, the via window moves from the corner into the rectangle between
  // a and b, further along the longer span. For a = (0, 0) and b = (600000, 550000), the first
  // corner (0, 550000) gets the centre (101600, 499200).
  if (dx >= 508000 && dy >= 508000) {
    ox = dx > dy ? 101600 : 50800;
    oy = dx > dy ? 50800 : 101600;
  }
  const bool legsEqual = r.firstLegLayer && r.firstLegLayer == r.secondLegLayer;
  const int32_t forced = r.forcedLayer;
  CornerPath c1, c2;
  // This corner leaves a vertically and reaches b horizontally, hence axis 2 for the first leg and
  // 1 for the second; the other corner needs the reverse.
  if (legsEqual || !r.axisRule || (AxisFits(r.firstLegLayer, 2, e) && AxisFits(r.secondLegLayer, 1, e))) {
    const Point centre{a.x + (b.x >= a.x ? ox : -ox), b.y + (a.y >= b.y ? oy : -oy)};
    if (!SearchCorner(e, a, b, {a.x, b.y}, centre, pin, true, c1)) return false;
  }
  if (legsEqual || !r.axisRule || FewRoutingLayers(e) ||
      (AxisFits(r.firstLegLayer, 1, e) && AxisFits(r.secondLegLayer, 2, e))) {
    const Point centre{b.x + (a.x >= b.x ? ox : -ox), a.y + (b.y >= a.y ? oy : -oy)};
    if (!SearchCorner(e, a, b, {b.x, a.y}, centre, pin, false, c2)) return false;
  }
  r.forcedLayer = forced;
  r.commitMode = !r.testMode;
  // The corner with more objects pays 200, the first one on a tie. With costs 10100 and 10250 and
  // 5 objects against 2, the first rises to 10300 and the second is offered first. Equal costs
  // also put the second first.
  if (c1.found && c2.found) (c1.objects >= c2.objects ? c1.cost : c2.cost) += 200;
  CornerPath* order[2] = {&c1, &c2};
  if (c1.found && c2.found && !(c1.cost < c2.cost)) std::swap(order[0], order[1]);
  for (CornerPath* c : order) {
    if (!c->found) continue;
    int32_t accepted = 0;
    // Each leg was accepted alone, but the joined path must pass acceptance as a whole; if it does
    // not, the other corner gets its turn.
    if (!OfferCandidate(e, pin, c->points.data(), static_cast<int32_t>(c->points.size()), accepted))
      return false;
    if (accepted) {
      routed = c == &c1 ? 9 : 10;
      r.accepted = c->points;
      r.acceptedCost = c->cost;
      return true;
    }
  }
  return true;
}

}  // namespace lrt

/*
 * Prices a pin's routed path by walking its live vertices and adding, for each segment, a length
 * weighted by the layer's preferred axis and a share of the via at its start. Before a segment is
 * priced, a layer probe refills the engine's conflict entries. SharedLength and SharedViaCount
 * then read those entries through SameNetVertex, so their answers hold only for the latest probe.
 */
#include "router/algorithms/path_cost.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

constexpr int32_t kMaxCostedSegments = 1000;
constexpr int64_t kCostLimit = std::numeric_limits<int64_t>::max();
constexpr int64_t kCostFloor = std::numeric_limits<int64_t>::min();
constexpr int64_t kWidthLimit = std::numeric_limits<int32_t>::max();

// An addition overflows only when both operands have the same sign, so the sign of b alone tells
// which limit was passed.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b < 0 ? kCostFloor : kCostLimit;
}

int64_t SaturatingProduct(int64_t length, int64_t weight) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(length, weight, &product)) return product;
  return (length < 0) != (weight < 0) ? kCostFloor : kCostLimit;
}

// Entry i when it is a path segment or via of another pin of the same net:
// its vertex. A via and the segment leaving it are collected one after the
// other; the vertex counts once.
int32_t SameNetVertex(const Engine& e, int32_t i, int32_t pin) {
  const ConflictEntry* entries = e.conflicts.LayerEntries();
  const ConflictEntry& c = entries[i];
  const auto onPath = [](const ConflictEntry& x) {
    return x.kind == kConflictSegment || x.kind == kConflictVia;
  };
  if (!onPath(c)) return 0;
  if (i > 1 && onPath(entries[i - 1]) && entries[i - 1].node == c.node && entries[i - 1].object == c.object)
    return 0;
  // The pin's own copper is no sharing partner. Net 0 is ruled out below, so two pins without a
  // net never count as the same net.
  if (c.node == pin || !e.nodes.Has(c.node)) return 0;
  const int32_t net = e.nodes[pin].net;
  return net && e.nodes[c.node].net == net ? c.object : 0;
}

Segment Ordered(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return NormalizeBox(Segment{x0, y0, x1, y1, 0, 0});
}

// Overlap of [a0, a1] and [b0, b1]; 0 when they do not overlap.
int64_t Overlap(int32_t a0, int32_t a1, int32_t b0, int32_t b1) {
  // The ranges must be ascending: [0, 10] and [6, 20] give 4, while ranges that only touch give 0.
  const int64_t o = int64_t{std::min(a1, b1)} - std::max(a0, b0);
  return o > 0 ? o : 0;
}

}  // namespace

int64_t SharedLength(const Engine& e, const Segment& segment, int32_t pin) {
  const Segment s = Ordered(segment.x0, segment.y0, segment.x1, segment.y1);
  const int64_t own = std::llabs(int64_t{s.x1} - s.x0) + std::llabs(int64_t{s.y1} - s.y0);
  const bool vertical = s.x0 == s.x1 && s.y0 != s.y1;
  const bool horizontal = s.y0 == s.y1 && s.x0 != s.x1;
  int64_t shared = 0;
  for (int32_t i = 1; i <= e.conflicts.layerCount; ++i) {
    const int32_t v = SameNetVertex(e, i, pin);
    const int32_t n = v ? e.vertices.NextLiveVertex(v) : 0;
    if (!n) continue;
    const Segment o = Ordered(e.vertices[v].x, e.vertices[v].y, e.vertices[n].x, e.vertices[n].y);
    // Only parallel segments count. The distance between them is not compared here; being among
    // the probe's entries is what makes a segment a neighbour.
    if (vertical && o.x0 == o.x1 && o.y0 != o.y1) shared += Overlap(s.y0, s.y1, o.y0, o.y1);
    if (horizontal && o.y0 == o.y1 && o.x0 != o.x1) shared += Overlap(s.x0, s.x1, o.x0, o.x1);
  }
  // Several neighbours can cover the same stretch and be summed more than once, hence the cap at
  // the segment's own length.
  return std::min(shared, own);
}

int32_t SharedViaCount(const Engine& e, int32_t x, int32_t y, int32_t pin) {
  const auto viaAt = [&](int32_t v) {
    const Vertex& a = e.vertices[v];
    return v && a.viaType && a.x == x && a.y == y;
  };
  int32_t count = 0;
  for (int32_t i = 1; i <= e.conflicts.layerCount; ++i) {
    const int32_t v = SameNetVertex(e, i, pin);
    if (!v) continue;
    count += viaAt(v) ? 1 : 0;
    const int32_t n = e.vertices.NextLiveVertex(v);
    count += n && viaAt(n) ? 1 : 0;
  }
  return count;
}

int64_t PathCost(Engine& e, int32_t pin) {
  const NodeEntry& node = e.nodes[pin];
  // The head of the chain may itself be deleted, so the walk first moves to a live vertex.
  int32_t a = node.routedPath;
  while (a && (e.vertices[a].flags & kVertexDeleted)) a = e.vertices[a].next;
  const int64_t along = e.params.weightAlong, across = e.params.weightAcross, perVia = e.params.weightVia;
  int64_t cost = 0;
  for (int32_t segments = 0; a && segments < kMaxCostedSegments; ++segments) {
    const int32_t b = e.vertices.NextLiveVertex(a);
    if (!b) break;
    const Vertex& va = e.vertices[a];
    const Vertex& vb = e.vertices[b];
    const Segment segment{va.x, va.y, vb.x, vb.y, 0, 0};
    const int32_t direction = SegmentDirection(segment);
    // The probe is widened by the clearance on both sides: width 200 with clearance 150 probes
    // 500.
    Segment probe{va.x,
                  va.y,
                  vb.x,
                  vb.y,
                  static_cast<int32_t>(std::clamp<int64_t>(
                      int64_t{va.width} + 2 * int64_t{e.params.clearance}, 0, kWidthLimit)),
                  (int32_t{va.layer} << kLayerShift) | direction};
    // This has to run before the two sharing queries below, which read the entries it collects.
    if (!CollectLayerConflicts(e, probe)) break;
    const int32_t axis = e.params.preferredAxis[va.layer & 31];
    const bool horizontal = direction == 0 || direction == 4;
    const bool vertical = direction == 2 || direction == 6;
    int64_t d = std::llabs(int64_t{vb.x} - va.x) + std::llabs(int64_t{vb.y} - va.y);
    const int64_t m = SharedLength(e, segment, pin);
    // Shared length is charged at half: 1000 long with 400 shared gives 600 + 200 = 800.
    d = d - m + m / 2;
    if ((horizontal && axis == 1) || (vertical && axis == 2))
      cost = SaturatingAdd(cost, SaturatingProduct(d, along));
    else if (horizontal || vertical)
      cost = SaturatingAdd(cost, SaturatingProduct(d, across));
    // The via cost is split among the vias found at this spot: a weight of 900 with two others
    // there adds 300.
    if (va.viaType) cost = SaturatingAdd(cost, perVia / (int64_t{SharedViaCount(e, va.x, va.y, pin)} + 1));
    a = b;
  }
  return cost;
}

}  // namespace lrt

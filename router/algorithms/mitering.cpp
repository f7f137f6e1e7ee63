#include "router/algorithms/mitering.h"

#include <algorithm>
#include <cstdlib>

#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"
#include "router/engine/shapes.h"

namespace lrt {

namespace {

// Lenient sweeps end when one cuts nothing; each cut removes a corner, so
// this bound is never reached on a sound path.
constexpr int32_t kMaxLenientSweeps = 1000;

int64_t Ceil2(int64_t v) { return (v + 1) / 2; }
int64_t Bisector(int64_t q) { return q * 141 / 100; }

int64_t Lateral(const Segment& frame, Point p) { return PointInSegmentFrame(p, frame).x; }

// The distance of one conflict entry from the corner, or 0 when it does not
// count.
int64_t EntryDistance(const Engine& e, const Segment& frame, const ConflictEntry& c) {
  const int32_t layer = LayerOf(frame);
  if (c.kind == kConflictSegment) {
    const int32_t n = e.vertices.NextLiveVertex(c.object);
    if (!n) return 0;
    const Vertex& s = e.vertices[c.object];
    const int64_t q1 = Lateral(frame, PointOf(s)), q2 = Lateral(frame, PointOf(e.vertices[n]));
    if (q1 < 0 || q2 < 0) return 0;
    return Bisector(std::min(q1, q2)) - Ceil2(s.width);
  }
  if (c.kind == kConflictVia) {
    const Vertex& v = e.vertices[c.object];
    const int32_t diameter = e.viaTypes.Has(v.viaType) ? e.viaTypes[v.viaType].word[layer] : 0;
    return Bisector(Lateral(frame, PointOf(v))) - Ceil2(diameter);
  }
  if (c.kind != kConflictPad || !e.padStackItems.Has(c.object)) return 0;
  const PadStackItemEntry& item = e.padStackItems[c.object];
  const NodeEntry& owner = e.nodes[c.node];
  const bool mirror = NodeMirrored(owner);
  const Point origin{owner.x, owner.y};
  const auto placed = [&](int32_t x, int32_t y, int32_t angle) {
    return TransformPadPoint(Point{x, y}, angle, mirror, origin);
  };
  switch (item.shape) {
    case 1: {
      const int64_t q = Lateral(frame, placed(item.a, item.b, owner.angle));
      return q < 0 ? 0 : Bisector(q) - item.c;
    }
    case 2: {
      // The placed corners: its own turn is about its first corner.
      const Shape corners = *MakeItemShape(item, owner.angle, mirror, origin);
      int64_t g = Lateral(frame, corners.p[0]);
      for (const Point& p : corners.p) g = std::min(g, Lateral(frame, p));
      return g < 1 ? 0 : Bisector(g);
    }
    case 4: {
      const Point r = RotateOffset(Point{item.a, item.b}, owner.angle, mirror);
      const int64_t q = Lateral(frame, Point{r.x + owner.x, r.y + owner.y});
      return q < 0 ? 0 : Bisector(q - Ceil2(item.c));
    }
    case 8: {
      const int64_t q1 = Lateral(frame, placed(item.a, item.b, owner.angle));
      const int64_t q2 = Lateral(frame, placed(item.c, item.d, owner.angle));
      const int64_t q = (std::llabs(q1) <= std::llabs(q2) ? q1 : q2) - Ceil2(item.e);
      return q < 1 ? 0 : Bisector(q);
    }
    default: return 0;  // no near edge of its own here
  }
}

// The bisector of the legs toward b (d1) and n (d2), a right angle apart:
// the direction between them, also where the pair wraps round (0 and 6
// give 7; two diagonals 7 and 1, of a corner the cuts left, give 0).
int32_t BisectorDirection(int32_t d1, int32_t d2) { return d2 == (d1 + 2) % 8 ? (d1 + 1) % 8 : (d1 + 7) % 8; }

Point Clamped(int64_t x, int64_t y) {
  return {static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX)),
          static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX))};
}

Point Step(Point p, int32_t d, int64_t n) {
  d = ((d % 8) + 8) % 8;
  return Clamped(p.x + kStepX[d] * n, p.y + kStepY[d] * n);
}

// Cuts the corner at a when it is a right angle with room; false when a
// vertex cannot be had. A via on the corner stays: the cut would move it
// along a leg, its pad on the other layers and its drill unmeasured.
bool MiterCorner(Engine& e, Mitering& m, int32_t pin, int32_t b, int32_t a, int32_t n) {
  VertexStore& s = e.vertices;
  if (s[a].viaType) return true;
  const int32_t d1 = DirectionBetween(s[a], s[b]), d2 = DirectionBetween(s[a], s[n]);
  if (d2 != (d1 + 2) % 8 && d2 != (d1 + 6) % 8) return true;
  const Point corner = PointOf(s[a]);
  const int64_t t = std::min({SegmentLength(s[a].x, s[a].y, s[b].x, s[b].y),
                              SegmentLength(s[a].x, s[a].y, s[n].x, s[n].y), int64_t{kLargestMiter}});
  const int64_t c = e.router.workingClearance;
  const int32_t w = s[a].width, layer = s[a].layer;
  const int32_t v = BisectorDirection(d1, d2);
  const Point centre = Step(corner, v, c + t / 2);
  Segment probe{centre.x,
                centre.y,
                centre.x,
                centre.y,
                static_cast<int32_t>(std::min<int64_t>(w + c + t, INT32_MAX)),
                layer << kLayerShift};
  if (!CollectLayerConflicts(e, probe, pin)) return true;
  const Point ahead = Step(corner, v + 2, 1);
  const Segment frame{corner.x,
                      corner.y,
                      ahead.x,
                      ahead.y,
                      static_cast<int32_t>(Ceil2(w)),
                      (layer << kLayerShift) | ((v + 2) % 8)};
  int64_t d = MiterCut(e, m, NearestCornerObstacle(e, frame, pin), t, w);
  // The cut's diagonal is measured at its own width; a shorter cut lies
  // nearer the corner, away from copper inside the bend.
  while (d > 0 && !CopperKeepsClearance(e, pin, Step(corner, v + 1, d), Step(corner, v - 1, d), w, layer,
                                        e.router.workingClearance))
    d /= 2;
  if (d <= 0) return true;
  const Point p1 = Step(corner, v + 1, d), p2 = Step(corner, v - 1, d);
  const bool towardB = v == (d1 + 7) % 8;
  const Point moved = towardB ? p1 : p2, inserted = towardB ? p2 : p1;
  s[a].x = moved.x;
  s[a].y = moved.y;
  s.LaidInPlace();
  if (inserted != PointOf(s[n]) && !s.InsertVertexAfter(a, inserted.x, inserted.y, 0, w, layer)) return false;
  m.sweepCut = m.anythingCut = true;
  return true;
}

bool MiterAndCommit(Engine& e, Mitering& m, int32_t pin, int32_t first) {
  if (!MiterPath(e, m, pin, first)) return false;
  e.vertices.CommitPinPaths(e.nodes[pin]);
  return true;
}

// One sweep: the fanout paths of the nodes of a net, then the pins in
// routing order (their fanout paths too after the strict sweep).
bool Sweep(Engine& e, Mitering& m) {
  m.sweepCut = false;
  for (int32_t node = 1; node <= e.nodeCount; ++node)
    if (e.nodes[node].net && e.nodes[node].fanoutPath &&
        !MiterAndCommit(e, m, node, e.nodes[node].fanoutPath))
      return false;
  for (int32_t pin = e.orderHead; e.nodes.Has(pin); pin = e.nodes[pin].nextInOrder) {
    if (e.nodes[pin].routedPath && !MiterAndCommit(e, m, pin, e.nodes[pin].routedPath)) return false;
    if (!m.strict && e.nodes[pin].fanoutPath && !MiterAndCommit(e, m, pin, e.nodes[pin].fanoutPath))
      return false;
  }
  return true;
}

}  // namespace

CornerObstacle NearestCornerObstacle(const Engine& e, const Segment& frame, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  const ConflictEntry* entries = e.conflicts.LayerEntries();
  CornerObstacle nearest;
  for (int32_t i = 1; i <= e.conflicts.layerCount; ++i) {
    const ConflictEntry& c = entries[i];
    if (c.node == pin || !e.nodes.Has(c.node) || (net && e.nodes[c.node].net == net)) continue;
    const int64_t distance = EntryDistance(e, frame, c);
    if (distance > 0 && (!nearest.index || distance < nearest.distance)) nearest = {i, distance};
  }
  return nearest;
}

int64_t MiterCut(const Engine& e, const Mitering& m, const CornerObstacle& nearest, int64_t t,
                 int32_t width) {
  if (!nearest.index) return t;
  const ConflictEntry& c = e.conflicts.LayerEntries()[nearest.index];
  if (c.kind == kConflictSegment) {
    if (m.strict) return 0;
    const int32_t n = e.vertices.NextLiveVertex(c.object);
    const Vertex& s = e.vertices[c.object];
    if (n && s.x != e.vertices[n].x && s.y != e.vertices[n].y) return 0;
  }
  const int64_t room = Bisector(nearest.distance - e.router.workingClearance - Ceil2(width));
  return std::max<int64_t>(std::min(t, room), 0);
}

bool MiterPath(Engine& e, Mitering& m, int32_t pin, int32_t first) {
  if (!first || (m.skipFixed && (e.nodes[pin].flags & kNodeFixed))) return true;
  VertexStore& s = e.vertices;
  for (int32_t b = first, a = s.NextLiveVertex(first); a; b = a, a = s.NextLiveVertex(a)) {
    const int32_t n = s.NextLiveVertex(a);
    if (!n) break;
    if (s[a].layer == s[b].layer && !MiterCorner(e, m, pin, b, a, n)) return false;
  }
  MarkRedundantVertices(e, pin);
  InsertPathIntoGrid(e, pin);
  return true;
}

int32_t GlobalSmoothOfTraces(Engine& e, bool skipFixed) {
  e.conflicts.FreeConflictBuffers();
  if (!e.conflicts.AllocConflictBuffers(e.error)) return 0;
  Mitering m;
  m.skipFixed = skipFixed;
  e.router.workingClearance = e.params.clearance;
  bool ok = Sweep(e, m);
  m.strict = false;
  for (int32_t sweeps = 0; ok && sweeps < kMaxLenientSweeps; ++sweeps) {
    ok = Sweep(e, m);
    if (!m.sweepCut) break;
  }
  e.conflicts.FreeConflictBuffers();
  if (!ok) return 0;
  return m.anythingCut ? 2 : 1;
}

}  // namespace lrt

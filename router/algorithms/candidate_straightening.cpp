/*
 * Shortens a candidate polyline by taking out detours it does not need. CutHairpins and
 * MoveJogsToRunStart each work out a replacement line and ask LineIsFree about it before they
 * change a point; LineIsFree gathers the pads and paths near the line from the engine's grid. A
 * blocked line leaves the shape as it was, while a false return means an error, so the two must be
 * told apart. The line test restarts visited marks that belong to the engine, on each call.
 */
#include "router/algorithms/candidate_straightening.h"

#include <algorithm>
#include <cstdlib>

#include "router/algorithms/polyline.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

constexpr int32_t kLineItem = 8;

// Unit step of an axis-parallel segment, {0, 0} for a slanted or empty one.
Point UnitStep(Point a, Point b) {
  if (a.x == b.x && a.y != b.y) return {0, b.y > a.y ? 1 : -1};
  if (a.y == b.y && a.x != b.x) return {b.x > a.x ? 1 : -1, 0};
  return {0, 0};
}

int64_t Length(Point a, Point b) { return std::llabs(int64_t{a.x} - b.x) + std::llabs(int64_t{a.y} - b.y); }

Point Moved(Point p, Point step, int64_t n) {
  return {static_cast<int32_t>(p.x + step.x * n), static_cast<int32_t>(p.y + step.y * n)};
}

Point At(const PointEntry& p) { return {p.x, p.y}; }

class FreeLine {
 public:
  // vertical_ has to stay declared before line_, whose initializer reads it. The ends may come in
  // either order, as lo_ and hi_ are sorted. A slanted pair is not rejected here but taken as
  // horizontal at a.y.
  FreeLine(Engine& e, Point a, Point b, int32_t layer, int32_t net)
      : e_(e), vertical_(a.x == b.x), line_(vertical_ ? a.x : a.y), layer_(layer), net_(net) {
    lo_ = std::min(vertical_ ? a.y : a.x, vertical_ ? b.y : b.x);
    hi_ = std::max(vertical_ ? a.y : a.x, vertical_ ? b.y : b.x);
  }

  bool Run(bool& free) {
    free = false;
    // A node can be listed in several cells, so the marks let it be examined once. Pads and paths
    // have separate marks because one node can have both.
    e_.visitedPads.Start(e_.nodeCount);
    e_.visitedPaths.Start(e_.nodeCount);
    const BoundingBox box = e_.grid.ClampToFrame(vertical_ ? BoundingBox{line_, lo_, line_, hi_}
                                                           : BoundingBox{lo_, line_, hi_, line_});
    bool ok = true, blocked = false;
    // The cell walk is not cut short; once the answer is known, the ok and blocked conditions let
    // the remaining cells pass without work.
    e_.grid.ForEachCell(box, [&](int32_t cell) {
      for (int32_t i = e_.grid.Cell(cell).padHead; i && ok && !blocked; i = e_.grid.PItem(i).next) {
        const int32_t node = e_.grid.PItem(i).node;
        if (e_.visitedPads.Visit(node)) ok = Pads(node, blocked);
      }
      for (int32_t i = e_.grid.Cell(cell).pathHead; i && ok && !blocked; i = e_.grid.BItem(i).next) {
        const int32_t node = e_.grid.BItem(i).node;
        if (e_.visitedPaths.Visit(node)) ok = Paths(node, blocked);
      }
    });
    free = ok && !blocked;
    return ok;
  }

 private:
  // With net 0 nothing is skipped, so even items without a net block the line.
  bool Skipped(int32_t node) const { return net_ && e_.nodes[node].net == net_; }

  bool Pads(int32_t node, bool& blocked) {
    if (Skipped(node)) return true;
    const NodeEntry& n = e_.nodes[node];
    for (int32_t i = PadItemsOnLayer(e_.padStacks, n, layer_); e_.padStackItems.Has(i);
         i = e_.padStackItems[i].next) {
      const PadStackItemEntry& item = e_.padStackItems[i];
      auto b = PadItemBox(item, n, LineGrowth::kHalf);
      if (!b) return e_.error.Fail(kLocLineFree, kReasonPadItemShape);
      if (BaseShape(item) == kLineItem) *b = Grow(*b, 1);
      const int32_t alo = vertical_ ? b->x0 : b->y0, ahi = vertical_ ? b->x1 : b->y1;
      const int32_t lo = vertical_ ? b->y0 : b->x0, hi = vertical_ ? b->y1 : b->x1;
      // The bounds are inclusive, so a box that only touches the line blocks it. For a horizontal
      // line at y 100 from x 0 to 50, a box from (50, 80) to (70, 100) is a hit.
      if (alo <= line_ && line_ <= ahi && lo <= hi_ && hi >= lo_) {
        blocked = true;
        return true;
      }
    }
    return true;
  }

  bool Walk(int32_t node, int32_t head, bool& blocked) {
    const VertexStore& s = e_.vertices;
    const bool outline = (e_.nodes[node].flags & kNodeOutline) != 0;
    for (int32_t v = head, w = s.NextLiveVertex(head); v && w; v = w, w = s.NextLiveVertex(w)) {
      // A segment lies on the layer of its first vertex.
      if (!outline && s[v].layer != layer_) continue;
      const Point p{s[v].x, s[v].y}, q{s[w].x, s[w].y};
      // Across the line: fixed along coordinate within the line, its across
      // range holding the line.
      const int32_t pa = vertical_ ? p.y : p.x, qa = vertical_ ? q.y : q.x;
      // For a vertical line at x 100 from y 0 to 50, the segment (80, 20) to (120, 20) has pa = qa
      // = 20 and an across range of 80 to 120, so it blocks.
      const int32_t px = vertical_ ? p.x : p.y, qx = vertical_ ? q.x : q.y;
      if (pa != qa || pa < lo_ || pa > hi_) continue;
      if (std::min(px, qx) <= line_ && line_ <= std::max(px, qx)) {
        blocked = true;
        return true;
      }
    }
    return true;
  }

  bool Paths(int32_t node, bool& blocked) {
    if (Skipped(node)) return true;
    const NodeEntry& n = e_.nodes[node];
    if (n.routedPath && !Walk(node, n.routedPath, blocked)) return false;
    return blocked || !n.fanoutPath || Walk(node, n.fanoutPath, blocked);
  }

  Engine& e_;
  bool vertical_;
  int32_t line_, lo_ = 0, hi_ = 0, layer_, net_;
};

// Kept points: the next or previous index not marked removed; -1 when none.
int32_t NextKept(const std::vector<char>& removed, int32_t i) {
  for (++i; i < static_cast<int32_t>(removed.size()); ++i)
    if (!removed[i]) return i;
  return -1;
}
int32_t PrevKept(const std::vector<char>& removed, int32_t i) {
  for (--i; i >= 0; --i)
    if (!removed[i]) return i;
  return -1;
}

}  // namespace

bool LineIsFree(Engine& e, Point a, Point b, int32_t layer, int32_t net, bool& free) {
  return FreeLine(e, a, b, layer, net).Run(free);
}

bool CutHairpins(Engine& e, Polyline& points, int32_t net, int32_t layer) {
  const int32_t count = static_cast<int32_t>(points.size());
  // Points are only marked during the walk, which keeps the indices valid, and are taken out at
  // the end. After an error return, corners already moved stay moved and none has been taken out.
  std::vector<char> removed(points.size(), 0), moved(points.size(), 0);
  const int32_t first = 0, last = count - 1;
  // The first and last points are the ends of the connection: a cut never
  // removes them (the cut line then starts or ends at them instead).
  const auto remove = [&](int32_t i) {
    if (i != first && i != last) removed[i] = 1;
  };
  for (int32_t d = count > 0 ? 0 : -1; d >= 0;) {
    // Four successive kept points: d to c is the base, d to f and c to ee are the legs. Having
    // neighbours on both sides, d and c are never end points, so only f and ee need the guard in
    // remove.
    const int32_t f = PrevKept(removed, d), c = NextKept(removed, d), ee = c < 0 ? -1 : NextKept(removed, c);
    if (f < 0 || c < 0 || ee < 0) {
      d = NextKept(removed, d);
      continue;
    }
    const Point pf = At(points[f]), pd = At(points[d]), pc = At(points[c]), pe = At(points[ee]);
    const Point leg = UnitStep(pd, pf), base = UnitStep(pd, pc);
    const bool hairpin = (leg.x || leg.y) && leg == UnitStep(pc, pe) && (base.x || base.y) &&
                         base.x * leg.x + base.y * leg.y == 0;
    if (!hairpin) {
      d = NextKept(removed, d);
      continue;
    }
    const int64_t q = Length(pf, pd), p = Length(pc, pe);
    bool free = false;
    if (q < p) {
      // With f (0, 30), d (0, 0), c (50, 0) and ee (50, 80), q is 30 and p is 80, so c moves to
      // (50, 30) while f and d go.
      const Point n = Moved(pc, leg, q);
      if (!LineIsFree(e, pf, n, layer, net, free)) return false;
      if (free) {
        remove(f);
        removed[d] = 1;
        points[c].x = n.x, points[c].y = n.y, moved[c] = 1;
      }
      d = NextKept(removed, d);
    } else if (p < q) {
      // The mirrored case moves d up its own leg and drops c and ee. After a cut d is kept as the
      // current point, because its new neighbours may form another hairpin; each cut removes c, so
      // this ends.
      const Point n = Moved(pd, leg, p);
      if (!LineIsFree(e, n, pe, layer, net, free)) return false;
      if (free) {
        removed[c] = 1;
        remove(ee);
        points[d].x = n.x, points[d].y = n.y, moved[d] = 1;
      } else {
        d = NextKept(removed, d);
      }
    } else {
      // Equal legs need no new corner: f and ee are joined directly, and the base disappears.
      if (!LineIsFree(e, pf, pe, layer, net, free)) return false;
      if (free) {
        remove(f);
        removed[d] = removed[c] = 1;
        remove(ee);
        d = NextKept(removed, f);
      } else {
        d = NextKept(removed, d);
      }
    }
  }
  Polyline kept;
  for (int32_t i = 0; i < count; ++i) {
    if (removed[i]) continue;
    kept.push_back(points[i]);
    if (moved[i] || i == first || i == last) kept.back().layer = layer;
  }
  points.swap(kept);
  return true;
}

bool MoveJogsToRunStart(Engine& e, Polyline& points, int32_t net) {
  const auto step = [&](std::size_t i) { return UnitStep(At(points[i]), At(points[i + 1])); };
  // The whole polyline is checked before anything is changed, since the jog test below compares
  // unit steps and a slanted or empty segment has none.
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    const Point s = step(i);
    if (!s.x && !s.y) return e.error.Fail(kLocMoveJogs, kReasonNoCandidate);
    if (i > 0 && s.x == -step(i - 1).x && s.y == -step(i - 1).y)
      return e.error.Fail(kLocMoveJogs, kReasonTurnsBack);
  }
  if (points.size() < 4) return true;
  const int32_t layer = points[0].layer;
  for (std::size_t i = 0; i + 3 < points.size(); ++i) {
    const Point o = step(i), t = step(i + 1);
    if (step(i + 2) != o || (i > 0 && step(i - 1) != t)) continue;
    const Point start = At(points[i]), jogEnd = At(points[i + 2]);
    const bool horizontal = o.y == 0;
    const Point corner = horizontal ? Point{start.x, jogEnd.y} : Point{jogEnd.x, start.y};
    // The vertical leg first, then the horizontal one.
    const Point v0 = horizontal ? start : corner, v1 = horizontal ? corner : jogEnd;
    const Point h0 = horizontal ? corner : start, h1 = horizontal ? jogEnd : corner;
    bool free = false;
    if (!LineIsFree(e, v0, v1, layer, net, free)) return false;
    if (!free) continue;
    if (!LineIsFree(e, h0, h1, layer, net, free)) return false;
    if (!free) continue;
    // The points (0, 0), (10, 0), (10, 5), (30, 5) become (0, 0), (0, 5), (30, 5). When a segment
    // before the run leads the jog's way, the point at i stays in the polyline although it now
    // lies on a straight stretch.
    points[i + 1].x = corner.x, points[i + 1].y = corner.y;
    points.erase(points.begin() + static_cast<std::ptrdiff_t>(i + 2));
  }
  return true;
}

}  // namespace lrt

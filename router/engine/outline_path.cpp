/*
 * Turns geometry that is not parallel to the axes into horizontal and vertical steps.
 * OutlineBuilder walks the board outline's points and arcs, hangs the resulting path on the node
 * e.nodes[e.nodeCount], tidies it and enters it into the grid. ConvertSlantedSegments does the
 * same for the nets' routed and fanout paths: it first puts a staircase into each slanted segment,
 * then collapses steps and renews the grid entries of the paths that are not fixed. Both edit the
 * engine's shared vertex store, so the grid is updated only after a path has its final vertices.
 */
#include "router/engine/outline_path.h"
#include "router/engine/grid_paths.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>
#include <vector>

#include "router/engine/bucket_grid.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/engine.h"

namespace lrt {

namespace {

// The least size of a stair: a slanted line is split into several stairs only if both legs reach
// it, and an arc gets an inner point only after both its offsets have moved this far.
constexpr int32_t kOutlineStep = 127000;
constexpr int32_t kOutlineWidth = 25400;
constexpr int32_t kOutlineVertexFlags = 4;
// Stands in for the width of a segment of width 0, which keeps Staircase from dividing by zero.
constexpr int32_t kZeroWidthStep = 2540;

// Whole degrees of a point around a centre.
int32_t AngleOf(int64_t dx, int64_t dy, int64_t r) {
  // Arc sine by table: counts the degrees whose sine, scaled by 100000, does not exceed v / r.
  // With r = 1000 and v = 500 the bound is 50000, which gives 30. The result is rounded down.
  const auto a = [&](int64_t v) {
    int32_t n = 0;
    for (int32_t k = 1; k <= 90; ++k)
      if (r > 0 && kSineTable[k] <= v * 100000 / r) ++n;
    return n;
  };
  // Each quadrant passes the leg that grows from 0 as the angle runs through it, so v is never
  // negative. The centre itself gives 0.
  if (dx > 0 && dy >= 0) return a(dy);
  if (dx >= 0 && dy < 0) return 270 + a(dx);
  if (dx <= 0 && dy > 0) return 90 + a(-dx);
  if (dx < 0 && dy <= 0) return 180 + a(-dy);
  return 0;
}

// The angle may lie outside 0..359, as it does when Arc counts past a full turn: -10 becomes 350.
Point OnCircle(Point c, int32_t r, int32_t angle) {
  const Point p = RotateOffset({r, 0}, ((angle % 360) + 360) % 360, false);
  return {c.x + p.x, c.y + p.y};
}

// Order matters in Build: Orient comes first because XFirst reads its result, then StartPinPath
// makes the vertex that last_ points to, and Add extends the path from there. Tidy must finish
// before the path goes into the grid.
class OutlineBuilder {
 public:
  explicit OutlineBuilder(Engine& e) : e_(e), node_(e.nodes[e.nodeCount]) {}

  bool Build() {
    const int32_t n = e_.outlineCount;
    if (n < 2) return true;
    Orient();
    const TraceVertexRecord& r1 = e_.outline[1];
    if (!e_.vertices.StartPinPath(node_, r1.x, r1.y, 0, kOutlineWidth, kFirstCopperLayer)) return false;
    last_ = node_.routedPath;
    e_.vertices[last_].flags = kOutlineVertexFlags;
    for (int32_t i = 2; i <= n; ++i) {
      const TraceVertexRecord& r = e_.outline[i];
      // An arc needs its end point, so it is passed over here and drawn when the next record, the
      // point after it, is reached.
      if (r.IsArc()) continue;
      const TraceVertexRecord& before = e_.outline[i - 1];
      const bool ok = before.IsArc() ? Arc(before, {r.x, r.y}) : Line({r.x, r.y});
      if (!ok) return false;
    }
    Tidy();
    return InsertPathIntoGrid(e_, e_.nodeCount);
  }

 private:
  Vertex& V(int32_t v) { return e_.vertices[v]; }
  Point Last() { return {V(last_).x, V(last_).y}; }

  bool Add(Point p) {
    const int32_t v = e_.vertices.InsertVertexAfter(last_, p.x, p.y, 0, kOutlineWidth, kFirstCopperLayer);
    if (!v) return false;
    V(v).flags = kOutlineVertexFlags;
    last_ = v;
    return true;
  }

  // The outline's sense of turning, which puts the corners of its stairs
  // inside the board: the sign of the area its points enclose (each arc's
  // middle point among them), true for an outline of any shape. The counter
  // against the board frame's centre, which an outline without edges along
  // the axes (a circle) leaves at 0 whichever way it runs, decides only an
  // outline that encloses no area.
  void Orient() {
    const BoardFrame& f = e_.params.board;
    const int64_t cx = f.x0 + (int64_t{f.x1} - f.x0) / 2, cy = f.y0 + (int64_t{f.y1} - f.y0) / 2;
    int32_t counter = 0;
    const TraceVertexRecord* from = nullptr;
    for (int32_t i = 1; i <= e_.outlineCount; ++i) {
      const TraceVertexRecord& to = e_.outline[i];
      if (to.IsArc()) continue;
      if (from) {
        if (from->x == to.x)
          counter += (to.y < from->y) ? (to.x < cx ? -1 : 1) : (to.x > cx ? -1 : 1);
        else if (from->y == to.y)
          counter += cy < to.y ? -1 : 1;
      }
      from = &to;
    }
    const double area = TwiceSignedArea();
    // A square run counter-clockwise, (0,0) (10,0) (10,10) (0,10), has a doubled area of 200, so
    // this becomes false and a rising edge goes along y first. Its corner then lies to the left of
    // the edge, which is the inner side.
    xFirstRising_ = area != 0 ? area < 0 : counter > 0;
  }

  // Positive when the outline runs counter-clockwise.
  double TwiceSignedArea() const {
    std::vector<std::pair<double, double>> points;
    for (int32_t i = 1; i <= e_.outlineCount; ++i) {
      const TraceVertexRecord& r = e_.outline[i];
      if (!r.IsArc()) {
        points.emplace_back(r.x, r.y);
        continue;
      }
      // An arc without a plain point on both sides has no ends to measure from and adds nothing to
      // the area.
      if (i == 1 || i == e_.outlineCount) continue;
      const TraceVertexRecord &a = e_.outline[i - 1], &b = e_.outline[i + 1];
      if (a.IsArc() || b.IsArc()) continue;
      const double cx = double(a.x) + r.CentreDx(), cy = double(a.y) + r.CentreDy();
      const double from = std::atan2(a.y - cy, a.x - cx), to = std::atan2(b.y - cy, b.x - cx);
      const bool clockwise = (r.flags & KRN_REC_CLOCKWISE) != 0;
      double sweep = clockwise ? from - to : to - from;
      // Brings the sweep into one turn in the arc's own direction; equal ends count as a full
      // circle. Counter-clockwise from 170 to -170 degrees gives -340, corrected to 20, with the
      // middle at 180.
      if (sweep <= 0) sweep += 2 * std::numbers::pi;
      const double middle = from + (clockwise ? -sweep : sweep) / 2;
      points.emplace_back(cx + r.Radius() * std::cos(middle), cy + r.Radius() * std::sin(middle));
    }
    // About the first point, to keep the products small.
    double area = 0;
    for (size_t k = 1; k + 1 < points.size(); ++k) {
      const double x0 = points[k].first - points[0].first, y0 = points[k].second - points[0].second;
      const double x1 = points[k + 1].first - points[0].first, y1 = points[k + 1].second - points[0].second;
      area += x0 * y1 - x1 * y0;
    }
    return area;
  }

  // An edge is rising when dx and dy have the same sign, so the answer is the same whichever way
  // the edge is run.
  bool XFirst(int64_t dx, int64_t dy) const {
    const bool rising = (dx > 0) == (dy > 0);
    return xFirstRising_ ? rising : !rising;
  }

  // Adds only the corner between the last vertex and the target; the target itself is left to the
  // caller.
  bool Corner(Point to) {
    const Point from = Last();
    return Add(XFirst(to.x - from.x, to.y - from.y) ? Point{to.x, from.y} : Point{from.x, to.y});
  }

  bool Line(Point to) {
    const Point from = Last();
    if (from == to) return true;
    const int64_t dx = int64_t{to.x} - from.x, dy = int64_t{to.y} - from.y;
    if (dx && dy) {
      if (std::llabs(dx) >= kOutlineStep && std::llabs(dy) >= kOutlineStep) {
        // The shorter leg sets the number of stairs, rounded up to an even one: dx = 500000 and dy
        // = 400000 give 3, then 4 stairs of 125000 by 100000.
        int64_t k = std::min(std::llabs(dx), std::llabs(dy)) / kOutlineStep;
        if (k % 2) ++k;
        const int64_t sx = dx / k, sy = dy / k;
        const bool xFirst = XFirst(dx, dy);
        Point p = from;
        for (int64_t i = 0; i < k; ++i) {
          for (int32_t leg = 0; leg < 2; ++leg) {
            if ((leg == 0) == xFirst)
              p.x = static_cast<int32_t>(p.x + sx);
            else
              p.y = static_cast<int32_t>(p.y + sy);
            if (!Add(p)) return false;
          }
        }
        // Integer division leaves the stairs short by dx % k and dy % k. The first axis is made up
        // here and the other by the final Add(to), so both closing pieces stay parallel to an
        // axis.
        const int64_t rest = xFirst ? dx % k : dy % k;
        if (rest) {
          if (xFirst)
            p.x = static_cast<int32_t>(p.x + rest);
          else
            p.y = static_cast<int32_t>(p.y + rest);
          if (!Add(p)) return false;
        }
      } else if (!Corner(to)) {
        return false;
      }
    }
    // The stairs may already end on the target, and adding it again would make a segment of no
    // length.
    return Last() == to || Add(to);
  }

  bool Emit(Point p) {
    const Point from = Last();
    if (p == from) return true;
    if (p.x != from.x && p.y != from.y && !Corner(p)) return false;
    return Add(p);
  }

  bool Arc(const TraceVertexRecord& arc, Point end) {
    const Point start = Last();
    const TraceVertexRecord& before = arc;  // the arc's x, y: the point before it
    const Point c{before.x + arc.CentreDx(), before.y + arc.CentreDy()};
    const int32_t r = arc.Radius();
    const int32_t a0 = AngleOf(int64_t{start.x} - c.x, int64_t{start.y} - c.y, r);
    const int32_t a1 = AngleOf(int64_t{end.x} - c.x, int64_t{end.y} - c.y, r);
    const bool clockwise = (arc.flags & KRN_REC_CLOCKWISE) != 0;
    int32_t samples = 0, step = 0, angle = 0;
    if (clockwise) {
      // Clockwise from 50 to 10 degrees takes 40 samples, 50 down to 11. The double modulo keeps
      // the count positive across 0: counter-clockwise from 350 to 20 gives 30, plus one.
      samples = ((a0 - a1) % 360 + 360) % 360;
      if (!samples) samples = 360;
      step = -1;
      angle = a0;
    } else {
      samples = ((a1 - a0) % 360 + 360) % 360 + 1;
      if (samples == 1) samples = 361;
      step = 1;
      angle = a0 + 1;
    }
    // Ends in one whole degree make a whole circle only where the arc goes
    // round: one shorter than a degree between two points (a piece an arc
    // split at a right angle leaves) has no sample between its ends.
    if (a0 == a1 && !(start == end)) {
      const double from = std::atan2(double(start.y) - c.y, double(start.x) - c.x);
      const double to = std::atan2(double(end.y) - c.y, double(end.x) - c.x);
      // The remainder lies between minus and plus half a turn. Zero or more means the end is just
      // ahead in the running direction, so the arc is tiny; a negative value means it goes nearly
      // all the way round.
      if (std::remainder(clockwise ? from - to : to - from, 2 * std::numbers::pi) >= 0) samples = 0;
    }
    Point reference{std::abs(start.x - c.x), std::abs(start.y - c.y)};
    Point previous = start;
    for (int32_t i = 0; i < samples; ++i, angle += step) {
      const Point s = OnCircle(c, r, angle);
      const Point offset{std::abs(s.x - c.x), std::abs(s.y - c.y)};
      // Distances are taken from the centre without sign and compared with those of the last
      // emitted point. The sample before the one that passes the step is emitted, except at the
      // start, where there is none.
      if (std::abs(offset.x - reference.x) >= kOutlineStep &&
          std::abs(offset.y - reference.y) >= kOutlineStep) {
        const Point emit = i == 0 ? s : previous;
        if (!Emit(emit)) return false;
        reference = {std::abs(emit.x - c.x), std::abs(emit.y - c.y)};
      }
      previous = s;
    }
    // The exact end point closes the arc, so rounding in the samples does not carry over into the
    // next edge.
    return Emit(end);
  }

  // Coincident vertices and vertices between segments in line go.
  void Tidy() {
    for (int32_t v = node_.routedPath; v && V(v).next;) {
      const int32_t n = V(v).next;
      if (V(v).x == V(n).x && V(v).y == V(n).y) {
        // If the second of the two is the path's last vertex, the first one goes instead. The walk
        // restarts at the head because v itself may be the removed vertex.
        e_.vertices.RemoveVertex(V(n).next ? n : v, node_);
        v = node_.routedPath;
        continue;
      }
      v = n;
    }
    for (int32_t v = V(node_.routedPath).next; v && V(v).next;) {
      const int32_t p = V(v).prev, n = V(v).next;
      const int32_t d1 = SegmentDirection({V(p).x, V(p).y, V(v).x, V(v).y, 0, 0});
      const int32_t d2 = SegmentDirection({V(v).x, V(v).y, V(n).x, V(n).y, 0, 0});
      // Directions are numbered 0 to 7, so 4 apart means opposite: a vertex where the path doubles
      // back goes as well as one in a straight run. Zero-length segments must be gone by now, as
      // they have no direction.
      if (d1 == d2 || d1 == (d2 + 4) % 8) {
        e_.vertices.RemoveVertex(v, node_);
        // Steps back to the vertex before, whose outgoing segment has changed, unless that is the
        // head, which has no incoming segment to compare.
        v = V(p).prev ? p : n;
        continue;
      }
      v = n;
    }
  }

  Engine& e_;
  NodeEntry& node_;
  int32_t last_ = 0;
  bool xFirstRising_ = false;
};

bool Slanted(const Vertex& a, const Vertex& b) { return a.x != b.x && a.y != b.y; }

template <class F>
void ForEachPathHead(NodeEntry& n, F f) {
  f(n.routedPath);
  f(n.fanoutPath);
}

// Step 1 of the conversion: the staircase between s and t.
bool Staircase(Engine& e, int32_t s, bool fixed) {
  VertexStore& vs = e.vertices;
  const int32_t t = vs[s].next;
  // Marks the segment's ends while the path is reworked. Fixed paths get no mark, because
  // ConvertSlantedSegments skips them before the loop that clears the marks.
  if (!fixed) {
    vs[s].flags |= kVertexProtected;
    vs[t].flags |= kVertexProtected;
  }
  const int32_t step = vs[s].width ? vs[s].width : kZeroWidthStep;
  const int32_t dx = vs[t].x - vs[s].x, dy = vs[t].y - vs[s].y;
  // The shorter leg divided by the step gives the number of stairs, so no stair is smaller than
  // the track's width along either axis. A shorter leg below the step gives 0.
  const int32_t n = std::abs((std::abs(dy) < std::abs(dx) ? dy : dx) / step);
  const int32_t gx = dx % step, gy = dy % step;
  const int32_t layer = vs[s].layer;
  int32_t last = s;
  Point p{vs[s].x, vs[s].y};
  const auto add = [&](Point q) {
    const int32_t v = vs.InsertVertexAfter(last, q.x, q.y, 0, step, layer);
    if (v) last = v;
    return v != 0;
  };
  if (n) {
    const int32_t qx = dx / n, qy = dy / n;
    // Starting with half an x step centres the stairs on the segment. For width 100, dx = 1000 and
    // dy = 300 there are 3 stairs of 333 by 100, and the six vertices have x offsets 166, 166,
    // 499, 499, 832, 832.
    p.x += qx / 2;
    if (!add(p)) return false;
    for (int32_t i = 2; i <= 2 * n; ++i) {
      if (i % 2 == 0)
        p.y += qy;
      else
        p.x += qx;
      if (!add(p)) return false;
    }
  }
  // One more corner takes up the remainder, sharing one coordinate with p and the other with t.
  // With no stairs the shorter leg is itself a remainder, so the segment still gets this corner.
  if (gx || gy) {
    const Point q = std::abs(gy) >= std::abs(gx) ? Point{vs[t].x, p.y} : Point{p.x, vs[t].y};
    if (!add(q)) return false;
  }
  return true;
}

}  // namespace

// Without nodes there is nothing to hang the path on, and the builder's constructor would already
// index the table.
bool BuildOutlinePath(Engine& e) { return e.nodeCount < 1 || OutlineBuilder(e).Build(); }

bool HasSlantedSegment(const Engine& e) {
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    const NodeEntry& n = e.nodes[node];
    if (!n.net) continue;
    for (int32_t head : {n.routedPath, n.fanoutPath})
      for (int32_t v = head; v && e.vertices[v].next; v = e.vertices[v].next)
        if (Slanted(e.vertices[v], e.vertices[e.vertices[v].next])) return true;
  }
  return false;
}

bool ConvertSlantedSegments(Engine& e) {
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    NodeEntry& n = e.nodes[node];
    if (!n.net) continue;
    for (int32_t head : {n.routedPath, n.fanoutPath})
      for (int32_t v = head; v && e.vertices[v].next;) {
        // Taken before Staircase inserts vertices between v and t, so the walk goes on at the old
        // end and skips the new steps.
        const int32_t t = e.vertices[v].next;
        if (Slanted(e.vertices[v], e.vertices[t]) && !Staircase(e, v, (n.flags & kNodeFixed) != 0))
          return false;
        v = t;
      }
  }
  // Either allocation may fail alone, so both are released before returning. The staircases
  // already inserted stay in the paths.
  if (!e.work.AllocRouteWorkBuffers() || !e.conflicts.AllocConflictBuffers(e.error)) {
    e.work.FreeRouteWorkBuffers();
    e.conflicts.FreeConflictBuffers();
    return false;
  }
  bool ok = true;
  for (int32_t node = 1; node <= e.nodeCount && ok; ++node) {
    NodeEntry& n = e.nodes[node];
    if (!n.net || (n.flags & kNodeFixed)) continue;
    if (n.routedPath) {
      CollapseSteps(e, node);
      e.vertices.CommitPinPaths(n);
      // The grid still holds the path as it was, so the old entry is removed before the new
      // vertices go in.
      ok = RemovePathFromGrid(e, node) && InsertPathIntoGrid(e, node);
    }
    if (ok && n.fanoutPath) {
      // The fanout path takes the place of the routed path so that CollapseSteps works on it. The
      // head is read back afterwards because it may have changed, and both fields are restored
      // before the fanout grid calls.
      const int32_t routed = n.routedPath;
      n.routedPath = n.fanoutPath;
      n.fanoutPath = 0;
      CollapseSteps(e, node);
      e.vertices.CommitPinPaths(n);
      n.fanoutPath = n.routedPath;
      n.routedPath = routed;
      RemoveFanoutFromGrid(e, node);
      ok = InsertFanoutIntoGrid(e, node);
    }
    for (int32_t v = n.routedPath; v; v = e.vertices[v].next) e.vertices[v].flags &= ~kVertexProtected;
  }
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
  return ok;
}

}  // namespace lrt

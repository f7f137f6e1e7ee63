/*
 * Works out a detour round copper in three stages. A queue of pins, which grows as paths lead to
 * further pins, is turned into slightly enlarged boxes. The box edges, together with the entry and
 * exit points, then form an uneven lattice whose cells are either covered or free. Last, a walk
 * along the edges between covered and free cells is tried from entry to exit round both sides, and
 * one result is appended to the leg. Bad items and full lists are errors that return false,
 * whereas copper too large to trace or an exit out of reach only means that no detour is made.
 */
#include "router/algorithms/obstacle_outline.h"

#include <algorithm>

#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/router_state.h"

namespace lrt {

namespace {

constexpr int32_t kMaxBoxesPerPin = 100;
// Horizontal and vertical segments are counted apart, each up to this limit, and the paths of pins
// that end on the pin count toward it too.
constexpr int32_t kMaxSegmentsPerPin = 200;
constexpr int32_t kMaxCorners = 200;
// Beyond these the copper is traced no more (the caller goes round its
// extent instead): the lattice of a trace grows with the square of them.
constexpr int32_t kMaxPins = 12;
// With two coordinates from each box and from the entry and exit, 240 boxes give at most 482
// lattice lines along each axis.
constexpr int32_t kMaxPieces = 240;

// Collects the copper breadth first: queue_ holds the pins still to do and out_.pins those already
// taken, and Queue looks in both so that no pin is taken twice.
class OutlineBuilder {
 public:
  OutlineBuilder(Engine& e, int32_t layer, ObstacleOutline& out) : e_(e), layer_(layer), out_(out) {}

  // Adds the pin's copper; its partner and the pins whose paths run into it
  // are queued.
  bool AddPin(int32_t pin) {
    const NodeEntry& n = e_.nodes[pin];
    const bool outline = (n.flags & kNodeOutline) != 0;
    int32_t boxes = 0, horizontal = 0, vertical = 0;
    if (!outline)
      for (int32_t i = PadItemsOnLayer(e_.padStacks, n, layer_); e_.padStackItems.Has(i);
           i = e_.padStackItems[i].next) {
        const PadStackItemEntry& item = e_.padStackItems[i];
        auto b = PadItemBox(item, n, LineGrowth::kHalf);
        // An item that yields no box fails with the same reason as one box too many.
        if (!b || ++boxes > kMaxBoxesPerPin) return e_.error.Fail(kLocObstacleBoxes, 201);
        // A line item is grown twice, so the trace keeps 2 units from its box instead of 1.
        if (BaseShape(item) == kShapeLine) *b = Grow(*b, 1);
        out_.boxes.push_back(Grow(*b, 1));
      }
    // Paths also queues each such pin that has a path, so its own pads and the pins that run into
    // it follow in a later round.
    if (!outline && n.net && e_.nets.Has(n.net))
      for (int32_t p = e_.nets[n.net].firstPin; e_.nodes.Has(p); p = e_.nodes[p].nextInNet)
        if (p != pin && e_.nodes[p].partner == pin && !Paths(p, horizontal, vertical)) return false;
    if (!Paths(pin, horizontal, vertical)) return false;
    // Without a path of its own the pin does not draw in its partner; a caller that needs the
    // partner regardless queues it at the start.
    if ((n.routedPath || n.fanoutPath) && e_.nodes.Has(n.partner)) Queue(n.partner);
    return true;
  }

  void Queue(int32_t pin) {
    if (std::find(out_.pins.begin(), out_.pins.end(), pin) == out_.pins.end() &&
        std::find(queue_.begin(), queue_.end(), pin) == queue_.end())
      queue_.push_back(pin);
  }

  // Returns false only for an error. Too many pins or boxes clear usable and still return true,
  // and the boxes gathered so far are then incomplete or over the limit.
  bool Run(bool& usable) {
    usable = true;
    while (!queue_.empty()) {
      const int32_t pin = queue_.front();
      queue_.erase(queue_.begin());
      if (static_cast<int32_t>(out_.pins.size()) >= kMaxPins) return usable = false, true;
      // Must come before AddPin: Paths queues the very pin it walks, and only this entry keeps
      // that pin from being taken again.
      out_.pins.push_back(pin);
      if (!AddPin(pin)) return false;
      if (static_cast<int32_t>(out_.boxes.size()) > kMaxPieces) return usable = false, true;
    }
    return true;
  }

 private:
  bool Paths(int32_t pin, int32_t& horizontal, int32_t& vertical) {
    const NodeEntry& n = e_.nodes[pin];
    for (const int32_t head : {n.routedPath, n.fanoutPath})
      if (head && !Walk(pin, head, horizontal, vertical)) return false;
    if (n.routedPath || n.fanoutPath) Queue(pin);
    return true;
  }

  bool Walk(int32_t pin, int32_t head, int32_t& horizontal, int32_t& vertical) {
    const VertexStore& s = e_.vertices;
    const bool outline = (e_.nodes[pin].flags & kNodeOutline) != 0;
    for (int32_t v = head, w = s.NextLiveVertex(head); v && w; v = w, w = s.NextLiveVertex(w)) {
      if (s[v].flags & kVertexDeleted) continue;
      if (!outline && s[v].layer != layer_) continue;
      const Point p = PointOf(s[v]), q = PointOf(s[w]);
      // A box can stand only for a segment along an axis; for a slanted one it would cover the
      // whole rectangle between the ends.
      if (p.x != q.x && p.y != q.y) return e_.error.Fail(kLocObstacleSegments, kReasonSlantedSegment);
      if (p.y == q.y && ++horizontal > kMaxSegmentsPerPin) return e_.error.Fail(kLocObstacleSegments, 208);
      if (p.x == q.x && p.y != q.y && ++vertical > kMaxSegmentsPerPin)
        return e_.error.Fail(kLocObstacleSegments, 213);
      // The segment's width does not enter: one from (0, 0) to (10, 0) becomes the box from (-1,
      // -1) to (11, 1).
      out_.boxes.push_back(
          {std::min(p.x, q.x) - 1, std::min(p.y, q.y) - 1, std::max(p.x, q.x) + 1, std::max(p.y, q.y) + 1});
    }
    return true;
  }

  Engine& e_;
  int32_t layer_;
  ObstacleOutline& out_;
  std::vector<int32_t> queue_;
};

// The grown boxes on a lattice of their own coordinates: a cell is covered
// when a box holds it, and the trace runs along lattice edges between
// covered and free cells.
class Lattice {
 public:
  Lattice(const ObstacleOutline& outline, Point a, Point b) {
    for (const BoundingBox& r : outline.boxes) {
      xs_.push_back(r.x0), xs_.push_back(r.x1);
      ys_.push_back(r.y0), ys_.push_back(r.y1);
    }
    // The entry and exit need lattice lines of their own, since X and Y find the exact index only
    // of a coordinate that is in the list.
    xs_.push_back(a.x), xs_.push_back(b.x), ys_.push_back(a.y), ys_.push_back(b.y);
    for (auto* v : {&xs_, &ys_}) {
      std::sort(v->begin(), v->end());
      v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    nx_ = static_cast<int32_t>(xs_.size());
    ny_ = static_cast<int32_t>(ys_.size());
    covered_.assign(static_cast<std::size_t>(nx_) * ny_, 0);
    for (const BoundingBox& r : outline.boxes) {
      // Cell (i, j) lies between lines i and i + 1 and lines j and j + 1, so the end indices are
      // left out. With lines at 0, 9, 21 and 30, a box from 9 to 21 covers column 1 alone.
      const int32_t i0 = X(r.x0), i1 = X(r.x1), j0 = Y(r.y0), j1 = Y(r.y1);
      for (int32_t i = i0; i < i1; ++i)
        for (int32_t j = j0; j < j1; ++j) covered_[static_cast<std::size_t>(i) * ny_ + j] = 1;
    }
  }

  int32_t X(int32_t x) const {
    return static_cast<int32_t>(std::lower_bound(xs_.begin(), xs_.end(), x) - xs_.begin());
  }
  int32_t Y(int32_t y) const {
    return static_cast<int32_t>(std::lower_bound(ys_.begin(), ys_.end(), y) - ys_.begin());
  }
  Point At(int32_t i, int32_t j) const { return {xs_[i], ys_[j]}; }
  bool Inside(int32_t i, int32_t j) const { return i >= 0 && j >= 0 && i < nx_ && j < ny_; }

  bool Covered(int32_t i, int32_t j) const {
    // The last line on each axis has no cell beyond it. Everything outside the lattice counts as
    // free, which also guarantees that OntoEdge comes to an end.
    return i >= 0 && j >= 0 && i < nx_ - 1 && j < ny_ - 1 && covered_[static_cast<std::size_t>(i) * ny_ + j];
  }
  // How many of the four cells round lattice point (i, j) are covered.
  int32_t CoveredAround(int32_t i, int32_t j) const {
    return Covered(i, j) + Covered(i - 1, j) + Covered(i - 1, j - 1) + Covered(i, j - 1);
  }
  // The cells ahead on the left and on the right of a move from (i, j) in
  // direction d (0 +x, 1 +y, 2 -x, 3 -y).
  bool AheadLeft(int32_t i, int32_t j, int32_t d) const {
    static constexpr int32_t di[4] = {0, -1, -1, 0}, dj[4] = {0, 0, -1, -1};
    return Covered(i + di[d], j + dj[d]);
  }
  bool AheadRight(int32_t i, int32_t j, int32_t d) const {
    static constexpr int32_t di[4] = {0, 0, -1, -1}, dj[4] = {-1, 0, 0, -1};
    return Covered(i + di[d], j + dj[d]);
  }
  int64_t Size() const { return int64_t{nx_} * ny_; }

 private:
  std::vector<int32_t> xs_, ys_;
  int32_t nx_ = 0, ny_ = 0;
  std::vector<uint8_t> covered_;
};

// Indexed by the same directions as AheadLeft and AheadRight; the three tables must stay in step.
constexpr int32_t kStepI[4] = {1, 0, -1, 0}, kStepJ[4] = {0, 1, 0, -1};

// Moves a lattice point within the copper along direction d out onto the
// outline's edge; false when it touches no copper.
bool OntoEdge(const Lattice& l, int32_t& i, int32_t& j, int32_t d) {
  for (;;) {
    // Four covered cells mean the point is inside the copper, one to three that it is on the edge.
    // A step from inside keeps two covered cells beside the new point, so 0 can occur only at the
    // start.
    const int32_t around = l.CoveredAround(i, j);
    if (around == 0) return false;
    if (around < 4) return true;
    i += kStepI[d], j += kStepJ[d];
  }
}

}  // namespace

int32_t TravelDirection(Point from, Point to) {
  if (to.x != from.x) return to.x > from.x ? 0 : 2;
  return to.y >= from.y ? 1 : 3;
}

bool BuildObstacleOutline(Engine& e, int32_t pin, bool withPartner, int32_t layer, ObstacleOutline& out,
                          bool& usable) {
  out = {};
  OutlineBuilder b(e, layer, out);
  b.Queue(pin);
  if (withPartner && e.nodes.Has(e.nodes[pin].partner)) b.Queue(e.nodes[pin].partner);
  return b.Run(usable);
}

// For one box from (0, 0) to (10, 10), entry (0, 5) and exit (10, 5), side 2 gives (0, 5), (0, 0),
// (10, 0), (10, 5), and side 6 goes by way of (0, 10) and (10, 10).
bool TraceOutlineSide(const ObstacleOutline& outline, Point entry, Point exit, int32_t side,
                      std::vector<Point>& points, int32_t inTravel, int32_t outTravel) {
  points.clear();
  if (entry.x == exit.x && entry.y == exit.y) return false;
  const Lattice l(outline, entry, exit);
  const int32_t travel = TravelDirection(entry, exit);
  if (inTravel < 0) inTravel = travel;
  if (outTravel < 0) outTravel = travel;
  int32_t i = l.X(entry.x), j = l.Y(entry.y), xi = l.X(exit.x), xj = l.Y(exit.y);
  // Where the corridor reaches the edge of the grown copper, and leaves it;
  // an exit on no copper of this outline is not reached.
  if (!OntoEdge(l, i, j, (inTravel + 2) % 4) || !OntoEdge(l, xi, xj, outTravel)) return false;
  const auto add = [&](Point p) {
    if (points.empty() || points.back().x != p.x || points.back().y != p.y) points.push_back(p);
  };
  add(entry);
  add(l.At(i, j));
  // Side 2 keeps the copper on the left (counter-clockwise), side 6 on the
  // right; each tries to turn toward the copper first.
  const bool left = side == 2;
  const auto along = [&](int32_t d) {
    return left ? l.AheadLeft(i, j, d) && !l.AheadRight(i, j, d)
                : l.AheadRight(i, j, d) && !l.AheadLeft(i, j, d);
  };
  int32_t d = -1;
  // An edge can be followed only with copper on the kept side and a free cell on the other, which
  // settles the first direction from the side alone.
  for (int32_t k = 0; k < 4 && d < 0; ++k)
    if (along(k)) d = k;
  if (d < 0) return false;
  const int32_t si = i, sj = j;
  int32_t corners = 0;
  // No lattice point has more than four edges leaving it, so this bound leaves room for every
  // directed edge.
  for (int64_t step = 0; step < 4 * l.Size() + 8; ++step) {
    if (step > 0) {
      const int32_t turn = left ? 1 : 3;
      // Toward the copper, straight on, away from it, then back. Where two pieces touch only at a
      // corner, the first choice keeps the trace on the piece it is following.
      const int32_t order[4] = {(d + turn) % 4, d, (d + 4 - turn) % 4, (d + 2) % 4};
      int32_t next = -1;
      for (const int32_t k : order)
        if (next < 0 && along(k)) next = k;
      if (next < 0) return false;
      if (next != d) {
        if (++corners > kMaxCorners) return false;
        add(l.At(i, j));
        d = next;
      }
    }
    i += kStepI[d], j += kStepJ[d];
    // The exit itself may lie inside the copper, behind the edge point found for it, so both
    // points are added; add drops the second when they are the same.
    if (i == xi && j == xj) {
      add(l.At(i, j));
      add(exit);
      return true;
    }
    if (i == si && j == sj) return false;  // closed before the exit
  }
  return false;
}

bool DetourAroundOutline(Engine& e, const Obstacle& crossing, Point exit, int32_t layer, int32_t side,
                         Polyline& leg, bool& made, int32_t inTravel, int32_t outTravel) {
  made = false;
  if (!e.nodes.Has(crossing.pin)) return true;
  ObstacleOutline outline;
  bool usable = false;
  // A crossing of a path segment takes the pin's partner in as well, whereas a pad crossing starts
  // from the pin alone.
  if (!BuildObstacleOutline(e, crossing.pin, crossing.kind == 1, layer, outline, usable)) return false;
  if (!usable || outline.boxes.empty()) return true;
  std::vector<Point> sides[2];  // side 2, side 6
  const bool ok2 = TraceOutlineSide(outline, crossing.entry, exit, 2, sides[0], inTravel, outTravel);
  const bool ok6 = TraceOutlineSide(outline, crossing.entry, exit, 6, sides[1], inTravel, outTravel);
  if (!ok2 && !ok6) return true;
  const auto length = [](const std::vector<Point>& p) {
    Polyline l;
    for (const Point q : p) l.push_back({q.x, q.y, 0});
    return PolylineLength(l);
  };
  bool useSide2 = !ok6;
  // The preference decides only when both sides reach the exit; otherwise the one side that does
  // is used, even against the preference.
  if (ok2 && ok6) useSide2 = e.router.preferSide ? side == 2 : length(sides[0]) < length(sides[1]);
  for (const Point p : sides[useSide2 ? 0 : 1]) leg.push_back({p.x, p.y, 0});
  made = true;
  return true;
}

}  // namespace lrt

#include "router/algorithms/candidate_builders.h"

#include <algorithm>
#include <cstdlib>

#include "router/algorithms/candidate_straightening.h"
#include "router/algorithms/obstacle_outline.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"

namespace lrt {

namespace {

constexpr int32_t kMaxEntries = 499;
constexpr uint32_t kReasonTooManyEntries = 214;

// The corridor's frame: the along coordinate grows in the direction of
// travel, the across one is the other axis.
struct Corridor {
  bool vertical;
  int32_t sign;  // +1 or -1 along
  int32_t line;  // fixed coordinate
  int32_t from, to;

  int32_t Along(Point p) const { return vertical ? p.y : p.x; }
  int32_t Across(Point p) const { return vertical ? p.x : p.y; }
  Point At(int32_t along) const { return vertical ? Point{line, along} : Point{along, line}; }
  bool Within(int32_t v) const { return std::min(from, to) <= v && v <= std::max(from, to); }
};

Corridor MakeCorridor(Point a, Point b) {
  Corridor c{};
  c.vertical = a.x == b.x;
  c.line = c.vertical ? a.x : a.y;
  c.from = c.vertical ? a.y : a.x;
  c.to = c.vertical ? b.y : b.x;
  c.sign = c.to >= c.from ? 1 : -1;
  return c;
}

struct RawEntry {
  int32_t kind, net, pin, object;
  int32_t lo, hi;  // along extent
  int32_t acrossLow, acrossHigh;
};

class Scan {
 public:
  Scan(Engine& e, Point a, Point b, int32_t layer, int32_t net)
      : e_(e), a_(a), b_(b), layer_(layer), net_(net), c_(MakeCorridor(a, b)) {}

  bool Run(std::vector<Obstacle>& out) {
    e_.visitedPaths.Start(e_.nodeCount);
    e_.visitedPads.Start(e_.nodeCount);
    const BoundingBox box = e_.grid.ClampToFrame(
        {std::min(a_.x, b_.x), std::min(a_.y, b_.y), std::max(a_.x, b_.x), std::max(a_.y, b_.y)});
    bool ok = true;
    e_.grid.ForEachCell(box, [&](int32_t cell) {
      for (int32_t i = e_.grid.Cell(cell).padHead; i && ok; i = e_.grid.PItem(i).next) {
        const int32_t node = e_.grid.PItem(i).node;
        if (e_.visitedPads.Visit(node)) ok = Pads(node);
      }
      for (int32_t i = e_.grid.Cell(cell).pathHead; i && ok; i = e_.grid.BItem(i).next) {
        const int32_t node = e_.grid.BItem(i).node;
        if (e_.visitedPaths.Visit(node)) ok = Paths(node);
      }
    });
    if (!ok) return false;
    std::sort(raw_.begin(), raw_.end(),
              [&](const RawEntry& x, const RawEntry& y) { return c_.sign > 0 ? x.lo < y.lo : x.hi > y.hi; });
    out.clear();
    for (const RawEntry& r : raw_) {
      const int32_t entry = c_.sign > 0 ? r.lo - 1 : r.hi + 1, exit = c_.sign > 0 ? r.hi + 1 : r.lo - 1;
      if (!out.empty()) {
        Obstacle& m = out.back();
        const int32_t mexit = c_.Along(m.exit);
        if (c_.sign > 0 ? entry <= mexit : entry >= mexit) {
          if (c_.sign > 0 ? exit > mexit : exit < mexit) m.exit = c_.At(exit);
          m.acrossLow = std::min(m.acrossLow, r.acrossLow);
          m.acrossHigh = std::max(m.acrossHigh, r.acrossHigh);
          m.merged = m.merged || (r.pin != m.pin && (r.net != m.net || !r.net));
          continue;
        }
      }
      out.push_back(
          {r.kind, r.net, r.pin, r.object, c_.At(entry), c_.At(exit), r.acrossLow, r.acrossHigh, false});
    }
    return true;
  }

 private:
  bool Add(const RawEntry& r) {
    if (static_cast<int32_t>(raw_.size()) >= kMaxEntries)
      return e_.error.Fail(kLocPadObstacleScan, kReasonTooManyEntries);
    raw_.push_back(r);
    return true;
  }

  bool Pads(int32_t node) {
    const NodeEntry& n = e_.nodes[node];
    if (n.net == net_ && net_) return true;
    for (int32_t i = PadItemsOnLayer(e_.padStacks, n, layer_); e_.padStackItems.Has(i);
         i = e_.padStackItems[i].next) {
      const auto b = PadItemBox(e_.padStackItems[i], n, LineGrowth::kHalfUpToEven);
      if (!b) return e_.error.Fail(kLocPadObstacleScan, 201);
      const int32_t lo = c_.vertical ? b->y0 : b->x0, hi = c_.vertical ? b->y1 : b->x1;
      const int32_t alo = c_.vertical ? b->x0 : b->y0, ahi = c_.vertical ? b->x1 : b->y1;
      if (c_.line < alo || c_.line > ahi) continue;
      if (hi < std::min(c_.from, c_.to) || lo > std::max(c_.from, c_.to)) continue;
      if (!Add({0, n.net, node, i, lo, hi, alo, ahi})) return false;
    }
    return true;
  }

  bool Walk(int32_t node, int32_t head) {
    const VertexStore& s = e_.vertices;
    const bool outline = (e_.nodes[node].flags & kNodeOutline) != 0;
    for (int32_t v = head, n = s.NextLiveVertex(head); v && n; v = n, n = s.NextLiveVertex(n)) {
      if (s[v].flags & kVertexDeleted) continue;
      if (!outline && s[v].layer != layer_) continue;
      const Point p = PointOf(s[v]), q = PointOf(s[n]);
      const int32_t h = s[v].width / 2;
      if (p.x != q.x && p.y != q.y) return e_.error.Fail(kLocObstacleSegments, kReasonSlantedSegment);
      const int32_t pa = c_.Along(p), qa = c_.Along(q), px = c_.Across(p), qx = c_.Across(q);
      const int32_t alo = std::min(px, qx) - h, ahi = std::max(px, qx) + h;
      if (pa == qa) {
        // Across the corridor: counts when it crosses the corridor's line.
        if (c_.line < std::min(px, qx) || c_.line > std::max(px, qx) || !c_.Within(pa)) continue;
        if (!Add({1, e_.nodes[node].net, node, v, pa, pa, alo, ahi})) return false;
      } else if (px == c_.line) {
        const int32_t first = c_.sign > 0 ? std::min(pa, qa) : std::max(pa, qa);
        if (!c_.Within(first)) continue;
        if (!Add({1, e_.nodes[node].net, node, v, std::min(pa, qa), std::max(pa, qa), alo, ahi}))
          return false;
      }
    }
    return true;
  }

  bool Paths(int32_t node) {
    const NodeEntry& n = e_.nodes[node];
    if (n.net == net_ && net_) return true;
    if (n.routedPath && !Walk(node, n.routedPath)) return false;
    return !n.fanoutPath || Walk(node, n.fanoutPath);
  }

  Engine& e_;
  Point a_, b_;
  int32_t layer_, net_;
  Corridor c_;
  std::vector<RawEntry> raw_;
};

int32_t OutlineEntries(const Engine& e, const std::vector<Obstacle>& list) {
  int32_t n = 0;
  for (const Obstacle& o : list)
    if (e.nodes.Has(o.pin) && (e.nodes[o.pin].flags & kNodeOutline)) ++n;
  return n;
}

// The detour around obstacles o[first..last] of the leg, from the first's
// entry point to the last's exit point, 1 unit outside their joint across
// extent on the chosen side (2: right of travel, 6: left), or the shorter
// side when no side is preferred (ties to side 6).
void DetourAround(const Engine& e, const Corridor& c, const std::vector<Obstacle>& o, std::size_t first,
                  std::size_t last, Polyline& leg, int32_t side) {
  int32_t acrossLow = o[first].acrossLow, acrossHigh = o[first].acrossHigh;
  for (std::size_t k = first + 1; k <= last; ++k) {
    acrossLow = std::min(acrossLow, o[k].acrossLow);
    acrossHigh = std::max(acrossHigh, o[k].acrossHigh);
  }
  // Right of travel: -y for +x, +x for +y, and so on.
  const bool rightIsLow = c.vertical ? c.sign < 0 : c.sign > 0;
  const int32_t low = acrossLow - 1, high = acrossHigh + 1;
  const int32_t right = rightIsLow ? low : high, left = rightIsLow ? high : low;
  int32_t across;
  if (e.router.preferSide)
    across = side == 2 ? right : left;
  else
    across = std::abs(right - c.line) < std::abs(left - c.line) ? right : left;
  const auto at = [&](Point p) { return c.vertical ? Point{across, p.y} : Point{p.x, across}; };
  const Point a = at(o[first].entry), b = at(o[last].exit);
  leg.push_back({a.x, a.y, 0});
  leg.push_back({b.x, b.y, 0});
  leg.push_back({o[last].exit.x, o[last].exit.y, 0});
}

// Whether the copper of two crossings of one net joins up around the
// corridor: one pin, or a pin and its partner (a path runs between them).
bool OneCopper(const Engine& e, const Obstacle& a, const Obstacle& b) {
  if (a.pin == b.pin) return true;
  return (e.nodes.Has(a.pin) && e.nodes[a.pin].partner == b.pin) ||
         (e.nodes.Has(b.pin) && e.nodes[b.pin].partner == a.pin);
}

// One leg from start toward end around the obstacles before the end. A
// later crossing of the same net is passed in one detour when the outline
// of the first one's copper reaches its exit; else each crossing is passed
// on its own. Where a trace cannot go round (the copper is too large to
// trace, or merged obstacles of several pins), the detour runs round the
// obstacles' joint extent, passing a later crossing of the same copper too.
bool BuildLeg(Engine& e, Point start, Point end, const std::vector<Obstacle>& obstacles, int32_t layer,
              int32_t side, Polyline& leg) {
  const Corridor c = MakeCorridor(start, end);
  const auto beforeEnd = [&](const Obstacle& o) {
    const int32_t at = c.Along(o.entry);
    return c.sign > 0 ? at < c.to : at > c.to;
  };
  leg.clear();
  leg.push_back({start.x, start.y, 0});
  for (std::size_t i = 0; i < obstacles.size() && beforeEnd(obstacles[i]); ++i) {
    const Obstacle& o = obstacles[i];
    if (c.sign > 0 ? c.Along(o.exit) <= c.from : c.Along(o.exit) >= c.from) continue;
    leg.push_back({o.entry.x, o.entry.y, 0});
    bool made = false;
    for (std::size_t j = i + 1; !made && !o.merged && j < obstacles.size() && beforeEnd(obstacles[j]); ++j)
      if (o.net && o.net == obstacles[j].net && !obstacles[j].merged) {
        if (!DetourAroundOutline(e, o, obstacles[j].exit, layer, side, leg, made)) return false;
        if (made) i = j;
      }
    if (made) continue;
    if (!o.merged && !DetourAroundOutline(e, o, o.exit, layer, side, leg, made)) return false;
    if (made) continue;
    std::size_t last = i;
    for (std::size_t j = i + 1; j < obstacles.size() && beforeEnd(obstacles[j]); ++j)
      if (o.net && o.net == obstacles[j].net && OneCopper(e, o, obstacles[j])) {
        last = j;
        break;
      }
    DetourAround(e, c, obstacles, i, last, leg, side);
    i = last;
  }
  leg.push_back({end.x, end.y, 0});
  return true;
}

// Needless corners out, in both directions of travel; false with the
// reason of a failing step.
bool Tidy(Engine& e, Polyline& points, int32_t layer, int32_t net) {
  for (PointEntry& p : points) p.layer = layer;
  RemoveCollinearPoints(points);
  for (int32_t k = 0; k < 3; ++k) {
    if (!CutHairpins(e, points, net, layer)) return false;
    RemoveCollinearPoints(points);
  }
  for (int32_t k = 0; k < 2; ++k) {
    if (!MoveJogsToRunStart(e, points, net)) return false;
    RemoveCollinearPoints(points);
    std::reverse(points.begin(), points.end());
  }
  for (PointEntry& p : points) p.layer = layer;
  return true;
}

}  // namespace

bool ScanPadObstacles(Engine& e, Point a, Point b, int32_t layer, int32_t net, std::vector<Obstacle>& out) {
  return Scan(e, a, b, layer, net).Run(out);
}

bool BuildStraightCandidate(Engine& e, Point start, Point end, int32_t layer, int32_t pin, Polyline& out,
                            int32_t variant) {
  std::vector<Obstacle> obstacles;
  const int32_t net = e.nodes[pin].net;
  if (!ScanPadObstacles(e, start, end, layer, net, obstacles)) return false;
  if (OutlineEntries(e, obstacles) % 2) return e.error.Fail(kLocStraightOutline, kReasonNoCandidate);
  if (!BuildLeg(e, start, end, obstacles, layer, variant, out)) return false;
  return Tidy(e, out, layer, net);
}

bool BuildOneBendCandidate(Engine& e, Point start, Point corner, Point end, int32_t layer, int32_t pin,
                           Polyline& out, int32_t type) {
  int32_t g = 6, f = 2;
  if (corner.y == start.y) {
    if (corner.y == end.y || (start.x >= end.x) == (start.y >= end.y)) g = 2, f = 6;
  } else if (corner.x == end.x || (start.x >= end.x) != (start.y >= end.y)) {
    g = 2, f = 6;
  }
  static constexpr int32_t kFirst[4] = {0, 1, 0, 1}, kSecond[4] = {1, 0, 0, 1};  // 0 f, 1 g
  const int32_t firstSide = kFirst[type & 3] ? g : f, secondSide = kSecond[type & 3] ? g : f;
  std::vector<Obstacle> first, second;
  const int32_t net = e.nodes[pin].net;
  if (!ScanPadObstacles(e, start, corner, layer, net, first)) return false;
  if (!ScanPadObstacles(e, end, corner, layer, net, second)) return false;
  if ((OutlineEntries(e, first) + OutlineEntries(e, second)) % 2)
    return e.error.Fail(kLocOneBendOutline, kReasonNoCandidate);
  // Copper of one net crossed by both legs is passed round the corner in
  // one detour; the legs then end where they meet it.
  Polyline cornerList;
  Point firstEnd = corner, secondEnd = corner;
  const int32_t inTravel = TravelDirection(start, corner), outTravel = TravelDirection(corner, end);
  bool made = false;
  for (std::size_t i = 0; !made && i < first.size(); ++i)
    for (std::size_t j = 0; !made && j < second.size(); ++j) {
      const Obstacle &a = first[i], &b = second[j];
      if (a.merged || b.merged || a.net != b.net || (!a.net && a.pin != b.pin)) continue;
      if (!DetourAroundOutline(e, a, b.entry, layer, firstSide, cornerList, made, inTravel, outTravel))
        return false;
      if (made) firstEnd = a.entry, secondEnd = b.entry;
    }
  Polyline leg2;
  if (!BuildLeg(e, start, firstEnd, first, layer, firstSide, out)) return false;
  if (!BuildLeg(e, end, secondEnd, second, layer, secondSide, leg2)) return false;
  out.insert(out.end(), cornerList.begin(), cornerList.end());
  out.insert(out.end(), leg2.rbegin(), leg2.rend());
  return Tidy(e, out, layer, net);
}

}  // namespace lrt

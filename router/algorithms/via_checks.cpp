#include "router/algorithms/via_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "router/algorithms/via_candidates.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/via_types.h"

namespace lrt {

namespace {

constexpr int64_t kCornerReach = 381000;
constexpr int32_t kExistingViaCost = 10;

bool Perpendicular(int32_t a, int32_t b) { return (a - b + 8) % 4 == 2; }

class ViaMover {
 public:
  ViaMover(Engine& e, int32_t pin) : e_(e), s_(e.vertices), pin_(pin) {}

  bool Run() {
    const NodeEntry& n = e_.nodes[pin_];
    DropViasAtDrilledEnds();
    if (!e_.nodes.Has(n.partner) || (e_.nodes[n.partner].flags & kNodeSmd) || !n.routedPath ||
        !s_.NextLiveVertex(n.routedPath))
      return true;
    for (int32_t v = s_.NextLiveVertex(n.routedPath); v; v = s_.NextLiveVertex(v)) {
      if (!s_[v].viaType) continue;
      const int32_t p = s_.PrevLiveVertex(v), q = s_.NextLiveVertex(v);
      if (!q) break;
      if (PointOf(s_[p]) == PointOf(s_[q])) continue;
      if (!Improve(v, p, q)) return false;
    }
    return true;
  }

  bool Share(int64_t reach) {
    const NodeEntry& n = e_.nodes[pin_];
    if (!n.routedPath) return true;
    for (int32_t v = s_.NextLiveVertex(n.routedPath); v; v = s_.NextLiveVertex(v)) {
      if (!s_[v].viaType) continue;
      const int32_t p = s_.PrevLiveVertex(v), q = s_.NextLiveVertex(v);
      if (!p || !q || PointOf(s_[p]) == PointOf(s_[q])) continue;
      Point t{};
      if (NearestJoinedVia(PointOf(s_[v]), reach, t) && !MoveViaToSpot(p, q, v, t)) return false;
    }
    return true;
  }

 private:
  // A via next to a drilled end pin of the path, whose stub to the pin lies
  // within the via's own pad or whose drill comes within the clearance of the
  // pin's hole: the pin's barrel already joins the layers, and the via would
  // be drilled into or beside the pin's hole. The stub takes the layer on
  // which the path reaches the via, between two pads that already overlap.
  void DropViasAtDrilledEnds() {
    const NodeEntry& n = e_.nodes[pin_];
    const int32_t first = n.routedPath, second = first ? s_.NextLiveVertex(first) : 0;
    if (!second) return;
    int32_t last = second;
    for (int32_t w = s_.NextLiveVertex(last); w; w = s_.NextLiveVertex(w)) last = w;
    if (second != last && ViaOnDrilledEnd(second, first, pin_, s_[second].layer)) {
      s_[first].layer = s_[second].layer;
      s_[second].viaType = 0;
    }
    const int32_t via = s_.PrevLiveVertex(last);
    if (via != first && ViaOnDrilledEnd(via, last, n.partner, s_[s_.PrevLiveVertex(via)].layer)) {
      s_[via].layer = s_[s_.PrevLiveVertex(via)].layer;
      s_[via].viaType = 0;
    }
  }

  // Whether via v beside the end vertex of pin `end` may go, the stub taking
  // the layer.
  bool ViaOnDrilledEnd(int32_t v, int32_t endVertex, int32_t end, int32_t layer) const {
    if (!s_[v].viaType || !e_.nodes.Has(end)) return false;
    const NodeEntry& pin = e_.nodes[end];
    if ((pin.flags & kNodeSmd) || !(PointOf(s_[endVertex]) == NodePoint(pin)) ||
        !PadItemsOnLayer(e_.padStacks, pin, layer) || !e_.viaTypes.Has(s_[v].viaType))
      return false;
    const double stub =
        std::hypot(static_cast<double>(s_[v].x) - pin.x, static_cast<double>(s_[v].y) - pin.y);
    const int32_t width = std::max(s_[v].width, s_[endVertex].width);
    const ViaTypeEntry& via = e_.viaTypes[s_[v].viaType];
    const double holes =
        (static_cast<double>(via.word[kViaDrillWord]) + e_.padStacks[pin.padStack].word[kPadStackDrillWord]) /
        2;
    return stub + width / 2.0 <= via.word[kViaDiameterWord] / 2.0 || stub < holes + e_.params.clearance;
  }

  // The via nearest to v (at least 1, at most reach away) on the routed
  // paths of the pins joined to this pin's connection: the pins whose
  // partner it is, its partner, and the other pins sharing its partner.
  // False when there is none, or when one already lies at v.
  bool NearestJoinedVia(Point v, int64_t reach, Point& t) const {
    const NodeEntry& n = e_.nodes[pin_];
    if (!e_.nets.Has(n.net)) return false;
    std::vector<int32_t> joined;
    for (int32_t q = e_.nets[n.net].firstPin; e_.nodes.Has(q); q = e_.nodes[q].nextInNet)
      if (q != pin_ && e_.nodes[q].partner == pin_) joined.push_back(q);
    const bool hasPartner = e_.nodes.Has(n.partner);
    if (hasPartner && e_.nodes.Has(e_.nodes[n.partner].partner)) joined.push_back(n.partner);
    for (int32_t q = e_.nets[n.net].firstPin; hasPartner && e_.nodes.Has(q); q = e_.nodes[q].nextInNet)
      if (q != pin_ && q != n.partner && e_.nodes[q].partner == n.partner) joined.push_back(q);
    int64_t best = reach + 1;
    for (int32_t q : joined)
      for (int32_t w = e_.nodes[q].routedPath; w; w = s_.NextLiveVertex(w)) {
        // Not a bare hole either: a trace ending on it is drilled away.
        if (!IsDesignViaType(e_.viaTypes, s_[w].viaType)) continue;
        const int64_t d = Manhattan(v, PointOf(s_[w]));
        if (d == 0) return false;
        if (d < best) best = d, t = PointOf(s_[w]);
      }
    return best <= reach;
  }

  bool Improve(int32_t v, int32_t p, int32_t q) {
    const Point pv = PointOf(s_[v]), pp = PointOf(s_[p]), pq = PointOf(s_[q]);
    const int64_t lp = Manhattan(pv, pp), lq = Manhattan(pv, pq);
    const int32_t nearer = lq >= lp ? p : q;
    if (s_[nearer].viaType) return true;
    const int32_t dp = DirectionBetween(pv, pp), dq = DirectionBetween(pv, pq);
    Point t{};
    int32_t x = 0, y = 0;
    if (dp == dq) {
      t = nearer == p ? pp : pq;
      x = nearer == p ? s_.PrevLiveVertex(p) : p;
      y = nearer == p ? q : s_.NextLiveVertex(q);
    } else if (Perpendicular(dp, dq)) {
      if (lp > kCornerReach || lq > kCornerReach) return true;
      t = {pp.x + pq.x - pv.x, pp.y + pq.y - pv.y};
      x = s_.PrevLiveVertex(p);
      y = s_.NextLiveVertex(q);
    } else {
      const int32_t run = dp == 0 || dp == 4 ? 1 : 2;
      const int32_t before = e_.params.preferredAxis[s_[p].layer & 31];
      const int32_t after = e_.params.preferredAxis[s_[v].layer & 31];
      // A layer without a preferred axis carries no routing: its leg never
      // grows. Otherwise the leg across its layer's axis gives way.
      if (before == 0 || (after != 0 && before != run)) {
        t = pp;
        x = s_.PrevLiveVertex(p);
        y = q;
      } else {
        t = pq;
        x = p;
        y = s_.NextLiveVertex(q);
      }
    }
    if (!x || !y) return true;
    ViaCandidates candidates;
    if (!BuildViaCandidates(e_, candidates, pin_, PointOf(s_[x]), t, PointOf(s_[y]), {t.x, t.y, t.x, t.y})) {
      if (e_.error.reason && e_.error.IsFatalReason()) return false;
      e_.error = {};
      return true;
    }
    for (ViaCandidate& c : candidates.list)
      if (c.cost < kExistingViaCost) c.cost = 2147483647;
    Point spot{};
    if (!NextViaCandidate(candidates, spot)) return true;
    for (int32_t w = s_.NextLiveVertex(v); w; w = s_.NextLiveVertex(w))
      if (s_[w].viaType) {
        if (PointOf(s_[w]) == spot) return true;
        break;
      }
    return MoveViaToSpot(x, y, v, spot);
  }

  // The corner where the line of the segment from a to b meets the spot's
  // cross coordinate; the spot itself when it lies on that line.
  static Point OnLine(Point a, Point b, Point spot) {
    return a.y == b.y ? Point{spot.x, a.y} : Point{a.x, spot.y};
  }

  bool Room(Point a, Point b, int32_t width, int32_t layer) {
    if (a == b) return true;
    const Segment s{
        a.x, a.y, b.x, b.y, width + 2 * e_.params.clearance, DirectionBetween(a, b) | (layer << kLayerShift)};
    return SegmentHasRoom(e_, s, pin_) != 0;
  }

  // Whether via v at the spot keeps its drill the clearance from the holes of
  // the path's other vias (the path is out of the grid while its vias move)
  // and of the net's vias in the grid.
  bool DrillHasRoom(int32_t v, Point spot) {
    const int32_t type = s_[v].viaType, clearance = e_.params.clearance;
    if (!e_.viaTypes.Has(type)) return true;
    const double drill = e_.viaTypes[type].word[kViaDrillWord] / 2.0;
    for (int32_t w = e_.nodes[pin_].routedPath; w; w = s_.NextLiveVertex(w)) {
      if (w == v || !e_.viaTypes.Has(s_[w].viaType)) continue;
      const double apart =
          std::hypot(static_cast<double>(s_[w].x) - spot.x, static_cast<double>(s_[w].y) - spot.y);
      if (apart - drill - e_.viaTypes[s_[w].viaType].word[kViaDrillWord] / 2.0 < clearance) return false;
    }
    return HolesOfTheNetKeepClearance(e_, pin_, spot, type, clearance);
  }

  // Moves via v to the spot, rejoining the path from x to y by axis-parallel
  // pieces; each new piece must have room, else the via stays.
  bool MoveViaToSpot(int32_t x, int32_t y, int32_t v, Point spot) {
    // Another via between them keeps its layer change: nothing moves.
    for (int32_t w = s_[x].next; w && w != y; w = s_[w].next)
      if (w != v && s_[w].viaType) return true;
    if (!DrillHasRoom(v, spot)) {
      e_.error = {};
      return true;
    }
    const int32_t xNext = s_.NextLiveVertex(x), yPrev = s_.PrevLiveVertex(y);
    const Point px = PointOf(s_[x]), py = PointOf(s_[y]);
    const Point bend1 = OnLine(px, PointOf(s_[xNext]), spot), bend2 = OnLine(PointOf(s_[yPrev]), py, spot);
    const int32_t xWidth = s_[x].width, xLayer = s_[x].layer, vWidth = s_[v].width, vLayer = s_[v].layer;
    if (!Room(px, bend1, xWidth, xLayer) || !Room(bend1, spot, xWidth, xLayer) ||
        !Room(spot, bend2, vWidth, vLayer) || !Room(bend2, py, vWidth, vLayer)) {
      e_.error = {};
      return true;
    }
    s_[v].x = spot.x;
    s_[v].y = spot.y;
    RemoveBetween(x, v);
    RemoveBetween(v, y);
    if (!(bend1 == spot) && !(bend1 == px) && !s_.InsertVertexAfter(x, bend1.x, bend1.y, 0, xWidth, xLayer))
      return false;
    if (!(bend2 == spot) && !(bend2 == py) && !s_.InsertVertexAfter(v, bend2.x, bend2.y, 0, vWidth, vLayer))
      return false;
    s_.LaidInPlace();
    return true;
  }

  void RemoveBetween(int32_t from, int32_t to) {
    for (int32_t w = s_[from].next; w && w != to;) {
      const int32_t next = s_[w].next;
      s_.RemoveVertex(w, e_.nodes[pin_]);
      w = next;
    }
  }

  Engine& e_;
  VertexStore& s_;
  int32_t pin_;
};

}  // namespace

bool ImproveViaPositions(Engine& e, int32_t pin) { return ViaMover(e, pin).Run(); }

bool ShareViasWithJoinedPaths(Engine& e, int32_t pin, int32_t reach) { return ViaMover(e, pin).Share(reach); }

}  // namespace lrt

/*
 * Routes a connection with SMD ends and supplies the escape helpers for it. Each SMD end first
 * gets an escape: a via already on a fanout or nearby path, or a new one found outward from the
 * pad. The two escape points are then joined by one middle leg or by three legs through window
 * points, and the whole path from pin to partner is offered in commit mode. The searches steer the
 * engine through shared router state (forced layer, axis rule, escape margin, trial or commit
 * mode), which has to be set before a search and put back after it.
 */
#include "router/algorithms/smd_ends.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>

#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/polyline.h"
#include "router/algorithms/probe_windows.h"
#include "router/algorithms/via_window.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/via_types.h"

namespace lrt {

namespace {

constexpr int32_t kNearViaReach = 254000;
constexpr int32_t kWindowGrowth = 127000;
constexpr std::size_t kEscapePoints = 50;

bool IsSmd(const Engine& e, int32_t pin) { return e.nodes.Has(pin) && (e.nodes[pin].flags & kNodeSmd); }

Point PinPoint(const Engine& e, int32_t pin) { return NodePoint(e.nodes[pin]); }

BoundingBox PadBox(const Engine& e, int32_t pin) { return PadBoxOnPadLayer(e, pin); }

// Appends the points, the first of them replacing the path's last point when
// both lie at one place. False when the path would outgrow its list.
bool Join(Polyline& path, const Polyline& more) {
  for (const PointEntry& p : more) {
    // A point's layer belongs to the segment leaving it, so at a shared point the layer of the
    // following stretch wins.
    if (!path.empty() && path.back().x == p.x && path.back().y == p.y)
      path.back().layer = p.layer;
    else
      path.push_back(p);
  }
  // The limit is fewer than 150 points, checked after appending; on false the path is already too
  // long and is dropped by the callers.
  return path.size() < 2 * kEscapePoints + 50;
}

// The escape of one end of a connection.
struct EndEscape {
  Polyline path;    // from the pad to the escape point; empty without escape
  Point point{};    // the escape point, or the pin point
  int32_t layer{};  // the leg layer of an SMD end without escape, else 0
};

// A direction is open when the pad's edge on that side is also the edge of its pin group. In a
// vertical column of equal pads a middle pad gets left and right, the top one also up; a lone pad
// gets 15, all four bits.
int32_t Directions(const Engine& e, int32_t pin) {
  BoundingBox component{}, group{};
  ComponentPadExtent(e, pin, component, group);
  const BoundingBox pad = PadBox(e, pin);
  int32_t d = 0;
  if (pad.x0 == group.x0) d |= kEscapeLeft;
  if (pad.x1 == group.x1) d |= kEscapeRight;
  if (pad.y0 == group.y0) d |= kEscapeDown;
  if (pad.y1 == group.y1) d |= kEscapeUp;
  return d;
}

// False on an error.
bool EscapeOfEnd(Engine& e, int32_t end, int32_t pin, EndEscape& out, bool headForOther) {
  // Without an error there are three results: a through-hole end keeps its own point with layer 0,
  // an escaped end has the via's point and a path, and an SMD end without escape keeps its own
  // point with a leg layer that binds the joining leg.
  out = {};
  out.point = PinPoint(e, end);
  if (!IsSmd(e, end)) return true;
  Point escape{};
  if (SmdEscapeOfPin(e, end, escape, out.path)) {
    out.point = escape;
    return true;
  }
  const FanParameters& f = e.params.fan;
  const int32_t other = end == pin ? e.nodes[pin].partner : pin;
  const int32_t found =
      EscapeFromPad(e, out.path, end, pin, Directions(e, end), f.minDistance, f.maxDistance, f.deviation,
                    headForOther ? std::optional<Point>(PinPoint(e, other)) : std::nullopt);
  if (found < 0) return false;
  if (found > 0 && !out.path.empty()) {
    out.point = {out.path.back().x, out.path.back().y};
    return true;
  }
  out.path.clear();
  out.layer = SmdEndLayer(e, end);
  return true;
}

// Offers the path for the pin's connection in commit mode. False on an
// error; accepted = 1 when it was taken (and drawn).
bool Commit(Engine& e, int32_t pin, const Polyline& path, int32_t& accepted) {
  accepted = 0;
  if (path.size() < 2) return true;
  RouterState& r = e.router;
  r.commitMode = true;
  r.testMode = false;
  if (!OfferCandidate(e, pin, path.data(), static_cast<int32_t>(path.size()), accepted)) return false;
  if (!accepted) {
    r.commitMode = false;
    r.testMode = true;
  }
  return true;
}

// The whole path: the pin's escape, the legs, the partner's escape reversed.
bool Assemble(const EndEscape& a, const std::vector<const Polyline*>& legs, const EndEscape& b,
              Polyline& out) {
  out = a.path;
  for (const Polyline* leg : legs)
    if (!Join(out, *leg)) return false;
  return Join(out, ReversedPolyline(b.path));
}

}  // namespace

int32_t SmdEndLayer(const Engine& e, int32_t pin) {
  if (!IsSmd(e, pin)) return 0;
  const int32_t l = FirstPadLayer(e.padStacks, e.nodes[pin]);
  if (e.nodes[pin].flags & kNodeMirrored)
    return l == kFirstCopperLayer ? kLastCopperLayer : kFirstCopperLayer;
  return l;
}

BoundingBox PadBoxOnPadLayer(const Engine& e, int32_t pin) {
  return PadBoxOnLayer(e.padStacks, e.padStackItems, e.nodes[pin], SmdEndLayer(e, pin));
}

void ComponentPadExtent(const Engine& e, int32_t pin, BoundingBox& component, BoundingBox& group) {
  const NodeEntry& n = e.nodes[pin];
  component = group = PadBox(e, pin);
  if (!n.component) return;
  // The walk relies on the pins of a component having consecutive indices: back to the first, then
  // forward while the component stays the same. A pin without a component has already returned
  // with its own pad box as both results.
  int32_t first = pin;
  while (e.nodes.Has(first - 1) && e.nodes[first - 1].component == n.component) --first;
  for (int32_t p = first; e.nodes.Has(p) && e.nodes[p].component == n.component; ++p) {
    const BoundingBox b = PadBox(e, p);
    component = Union(component, b);
    if (e.nodes[p].group == n.group) group = Union(group, b);
  }
}

// Takes the best via from one window per open direction, then tries one-bend shapes to them,
// cheapest first, until one is accepted as a trial. Errors set result and fall through to the end
// instead of returning early, so that the margin, forced layer and axis rule are put back.
int32_t EscapeFromPad(Engine& e, Polyline& out, int32_t escaping, int32_t forPin, int32_t directions,
                      int32_t nearDistance, int32_t farDistance, int32_t halfWidth,
                      std::optional<Point> toward) {
  out.clear();
  RouterState& r = e.router;
  const int32_t layer = SmdEndLayer(e, escaping);
  const int32_t margin = r.escapeMargin;
  r.commitMode = false;
  r.testMode = true;
  r.forcedLayer = layer;
  r.axisRule = false;
  r.escapeMargin = halfWidth;
  const BoundingBox pad = PadBox(e, escaping);
  const Point at = PinPoint(e, escaping);
  const int64_t n = nearDistance, f = farDistance, w = halfWidth;
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
  };
  struct Found {
    Point via;
    int64_t cost;
  };
  std::array<Found, 4> found{};
  const int32_t order[4] = {kEscapeRight, kEscapeLeft, kEscapeUp, kEscapeDown};
  int32_t result = 0;
  for (int32_t i = 0; i < 4; ++i) {
    if (!(directions & order[i])) continue;
    // The window runs from nearDistance to farDistance beyond the pad edge, halfWidth to either
    // side of the pin. With x1 at 1000, near 200 and far 900, right gives x 1200..1900. Sums are
    // 64-bit and then clamped to half the int32 range, so large distances cannot wrap.
    BoundingBox box{};
    switch (order[i]) {
      case kEscapeRight:
        box = {clamp(pad.x1 + n), clamp(at.y - w), clamp(pad.x1 + f), clamp(at.y + w)};
        break;
      case kEscapeLeft: box = {clamp(pad.x0 - f), clamp(at.y - w), clamp(pad.x0 - n), clamp(at.y + w)}; break;
      case kEscapeUp: box = {clamp(at.x - w), clamp(pad.y1 + n), clamp(at.x + w), clamp(pad.y1 + f)}; break;
      default: box = {clamp(at.x - w), clamp(pad.y0 - f), clamp(at.x + w), clamp(pad.y0 - n)}; break;
    }
    r.forcedLayer = layer;
    const int64_t cost = BestViaInWindow(e, at, box, found[i].via, forPin, ViaWindowUse::kPadEscape);
    if (cost < 0) {
      result = -1;
      break;
    }
    // Cost 0 means no via in this direction. The via cost counts twice against the distance to the
    // target: 300 with 500 to go makes 1100 and loses to 400 with 100 to go, which makes 900.
    found[i].cost = cost ? 2 * cost + (toward ? Manhattan(found[i].via, *toward) : 0) : 0;
  }
  while (result == 0) {
    int32_t best = -1;
    // A direction already tried has its cost set to 0 and drops out, which is what ends the loop.
    // On equal costs the first in the order right, left, up, down wins.
    for (int32_t i = 0; i < 4; ++i)
      if (found[i].cost > 0 && (best < 0 || found[i].cost < found[best].cost)) best = i;
    if (best < 0) break;
    found[best].cost = 0;
    r.forcedLayer = layer;
    r.axisRule = false;
    r.commitMode = false;
    r.testMode = true;
    int32_t accepted = 0;
    const bool ok = TryOneBendShapes(e, at, found[best].via, forPin, accepted);
    r.axisRule = true;
    if (!ok) {
      // A missing shape has its error codes cleared and the next direction is tried; another
      // failure ends the search.
      if (!NoShapeFound(e)) result = -1;
      continue;
    }
    if (accepted) {
      out = r.accepted;
      result = 1;
    }
  }
  r.escapeMargin = margin;
  r.forcedLayer = 0;
  r.axisRule = true;
  return result;
}

bool CopyPathToVertex(const Engine& e, int32_t first, int32_t stop, Polyline& out) {
  out.clear();
  const VertexStore& s = e.vertices;
  int32_t last = first;
  for (int32_t v = first; v; v = s.NextLiveVertex(v)) {
    out.push_back({s[v].x, s[v].y, s[v].layer});
    last = v;
    if (v == stop) break;
  }
  // The last point's own layer is that of the segment beyond it, so it takes the layer it was
  // reached on: layers 2, 2, 29 are copied as 2, 2, 2.
  if (out.size() > 1) out.back().layer = s[s.PrevLiveVertex(last)].layer;
  return out.size() > 1;
}

bool CopyPathBackToVertex(const Engine& e, int32_t v, Polyline& out) {
  out.clear();
  const VertexStore& s = e.vertices;
  int32_t last = v;
  while (s.NextLiveVertex(last)) last = s.NextLiveVertex(last);
  for (int32_t u = last; u; u = s.PrevLiveVertex(u)) {
    const int32_t before = s.PrevLiveVertex(u);
    // Going backward, the layer of the segment leaving u is stored on the vertex before it. The
    // copy ends at v, whose own layer is the one it was reached on. A path v on 29, m on 2, then
    // the end e comes out as e 2, m 29, v 29.
    out.push_back({s[u].x, s[u].y, u == v || !before ? s[u].layer : s[before].layer});
    if (u == v) break;
  }
  return out.size() > 1;
}

// Looks at the pin's own path and at the paths of pins whose partner it is, by Manhattan distance;
// the first via found wins a tie. Escape is also written when the nearest via is out of reach, so
// it counts only when the result is true.
bool NearestNetVia(const Engine& e, int32_t pin, Point& escape, Polyline& out) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net)) return false;
  const Point at = NodePoint(n);
  int32_t bestVia = 0, bestPin = 0;
  int64_t best = 0;
  for (int32_t p = e.nets[n.net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
    if ((p != pin && e.nodes[p].partner != pin) || !e.nodes[p].routedPath) continue;
    for (int32_t v = e.nodes[p].routedPath; v; v = e.vertices.NextLiveVertex(v)) {
      // Not a bare hole either: a trace ending on it is drilled away.
      if (!IsDesignViaType(e.viaTypes, e.vertices[v].viaType)) continue;
      const int64_t d = Manhattan(at, PointOf(e.vertices[v]));
      if (!bestVia || d < best) best = d, bestVia = v, bestPin = p;
    }
  }
  if (!bestVia) return false;
  escape = PointOf(e.vertices[bestVia]);
  if (best > kNearViaReach) return false;
  // The pin's own path starts at the pin and is copied forward; a path from another pin ends here
  // and is copied from its end back to the via.
  if (bestPin == pin) return CopyPathToVertex(e, e.nodes[pin].routedPath, bestVia, out);
  return CopyPathBackToVertex(e, bestVia, out);
}

bool SmdEscapeOfPin(const Engine& e, int32_t pin, Point& escape, Polyline& out) {
  const NodeEntry& n = e.nodes[pin];
  if (n.fanoutPath) {
    int32_t last = n.fanoutPath;
    while (e.vertices.NextLiveVertex(last)) last = e.vertices.NextLiveVertex(last);
    // A fanout of a single vertex, or one whose last vertex is no via, gives no escape, and the
    // net's paths are searched instead.
    if (last != n.fanoutPath && e.vertices[last].viaType) {
      escape = PointOf(e.vertices[last]);
      return CopyPathToVertex(e, n.fanoutPath, last, out);
    }
  }
  return NearestNetVia(e, pin, escape, out);
}

ParkedRoutedPath::ParkedRoutedPath(Engine& e, int32_t pin)
    : e_(e), pin_(pin), path_(e.nodes[pin].routedPath) {
  e.nodes[pin].routedPath = 0;
}

// Frees a candidate still in the slot before the parked path goes back; overwriting the slot would
// lose track of its vertices.
ParkedRoutedPath::~ParkedRoutedPath() {
  if (e_.nodes[pin_].routedPath && e_.nodes[pin_].routedPath != path_)
    e_.vertices.FreePinPath(e_.nodes[pin_]);
  e_.nodes[pin_].routedPath = path_;
  // The grid holds a pin once per cell for all its copper: a candidate
  // taken out of it took the parked path's shared cells along, and pushes
  // and clearance checks no longer saw that path there.
  InsertPathIntoGrid(e_, pin_);
}

Polyline ReversedPolyline(const Polyline& points) {
  Polyline out(points.rbegin(), points.rend());
  const std::size_t n = points.size();
  // Each point takes the layer of the point before it in the old order, because that segment now
  // leaves it. A 2, B 29, C 29 becomes C 29, B 2, A 2; a single point keeps its layer.
  for (std::size_t i = 0; i < n; ++i) out[i].layer = points[n - 1 - std::min(i + 1, n - 1)].layer;
  if (n > 1) out[n - 1].layer = points[0].layer;
  return out;
}

bool RouteSmdEndsDirect(Engine& e, int32_t pin, int32_t& routed) {
  routed = 0;
  const int32_t partner = e.nodes[pin].partner;
  if (!e.nodes.Has(partner)) return true;
  EndEscape a, b;
  if (!EscapeOfEnd(e, pin, pin, a, true) || !EscapeOfEnd(e, partner, pin, b, true)) return false;
  Polyline middle;
  int64_t cost = 0;
  const int32_t leg = JoinEscapePoints(e, pin, a.point, b.point, a.layer, b.layer, middle, cost);
  if (leg < 0) return false;
  // No middle leg, like a path that grows too long below, leaves routed at 0 without being an
  // error.
  if (leg == 0) return true;
  Polyline path;
  if (!Assemble(a, {&middle}, b, path)) return true;
  int32_t accepted = 0;
  if (!Commit(e, pin, path, accepted)) return false;
  routed = accepted ? 1 : 0;
  return true;
}

namespace {

// The SMD-end form of the probe window search.
class SmdWindowSearch {
 public:
  SmdWindowSearch(Engine& e, int32_t pin, int32_t b, int32_t c, int32_t w)
      : e_(e), pin_(pin), partner_(e.nodes[pin].partner), b_(b), c_(c), h_(w / 2) {}

  bool Run(int32_t& routed) {
    routed = 0;
    // At least 1, because t_ is the step that takes b + k t past c; with 0 and b within c the
    // windows would never run out.
    t_ = std::max(e_.params.wrongLimit, 1);
    if (!EscapeOfEnd(e_, pin_, pin_, a_, false) || !EscapeOfEnd(e_, partner_, pin_, b_end_, false))
      return false;
    // A leg layer marks an SMD end without escape, and the window search then gives up without an
    // error. This is why Build can join the window points with layer 0 for both ends.
    if (a_.layer || b_end_.layer) return true;
    const int32_t margin = e_.router.escapeMargin;
    e_.router.escapeMargin = t_;
    e_.router.forcedLayer = 0;
    e_.router.axisRule = true;
    std::vector<WindowEscape> pinWindows, partnerWindows;
    const bool ok = Windows(pin_, a_, false, pinWindows) && Windows(partner_, b_end_, true, partnerWindows);
    e_.router.escapeMargin = margin;
    if (!ok) return false;
    EscapePairs pairs(pinWindows, partnerWindows, PinPoint(e_, pin_), PinPoint(e_, partner_));
    if (!pairs.MeasureJoined(e_, pin_)) return false;
    return Build(pairs, routed);
  }

 private:
  // An end with an escape uses its component's box, widened to take in the escape point, so that
  // the windows lie beyond the component's pads. An end without a path, here a through-hole pin,
  // uses its pad alone.
  BoundingBox SearchBox(int32_t end, const EndEscape& x) const {
    BoundingBox box{};
    if (!x.path.empty()) {
      BoundingBox group{};
      ComponentPadExtent(e_, end, box, group);
      box = Union(box, BoundingBox{x.point.x, x.point.y, x.point.x, x.point.y});
    } else {
      box = PadBox(e_, end);
    }
    return Grow(box, b_);
  }

  // The windows lie just beyond the search box, t long; they do not move
  // outward, only widen by 127000 a step while b + k t <= c.
  bool Windows(int32_t end, const EndEscape& x, bool arriving, std::vector<WindowEscape>& out) {
    const BoundingBox s = SearchBox(end, x);
    const Point at = x.point;
    const auto clamp = [](int64_t v) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
    };
    const WindowOf windowOf = [&](int32_t dir, int64_t k) -> std::optional<BoundingBox> {
      // With b 100, t 50 and c 220, steps 0, 1 and 2 pass (100, 150, 200) and step 3 ends the
      // direction at 250. With h_ at 1000 the half widths are 1000, 128000 and 255000.
      if (int64_t{b_} + k * t_ > c_) return std::nullopt;
      const int64_t span = h_ + k * kWindowGrowth;
      switch (dir) {
        case 0:
          return BoundingBox{clamp(s.x1), clamp(at.y - span), clamp(int64_t{s.x1} + t_), clamp(at.y + span)};
        case 4:
          return BoundingBox{clamp(int64_t{s.x0} - t_), clamp(at.y - span), clamp(s.x0), clamp(at.y + span)};
        case 2:
          return BoundingBox{clamp(at.x - span), clamp(s.y1), clamp(at.x + span), clamp(int64_t{s.y1} + t_)};
        default:
          return BoundingBox{clamp(at.x - span), clamp(int64_t{s.y0} - t_), clamp(at.x + span), clamp(s.y0)};
      }
    };
    return FindWindowEscapes(e_, at, pin_, arriving, windowOf, ViaWindowUse::kPadEscape, out);
  }

  // Tries the measured pairs from the cheapest up and stops at the first path taken. The third leg
  // is built from the partner's escape outward and then reversed, since Assemble needs the legs in
  // order from pin to partner. A pair with a missing leg or too long a path is passed over;
  // running out of pairs is no error.
  bool Build(EscapePairs& pairs, int32_t& routed) {
    for (WindowEscape p{}, q{}; pairs.TakeBest(p, q);) {
      Polyline legA, legB, legC;
      int64_t cost = 0;
      int32_t s = EscapeLeg(e_, pin_, a_.point, p.p, legA);
      if (s > 0) s = JoinEscapePoints(e_, pin_, p.p, q.p, 0, 0, legB, cost);
      if (s > 0) s = EscapeLeg(e_, pin_, b_end_.point, q.p, legC);
      if (s < 0) return false;
      if (s == 0) continue;
      const Polyline backC = ReversedPolyline(legC);
      Polyline path;
      if (!Assemble(a_, {&legA, &legB, &backC}, b_end_, path)) continue;
      int32_t accepted = 0;
      if (!Commit(e_, pin_, path, accepted)) return false;
      if (accepted) {
        routed = 1;
        return true;
      }
    }
    return true;
  }

  Engine& e_;
  int32_t pin_, partner_;
  int32_t b_, c_, h_, t_ = 1;
  EndEscape a_, b_end_;
};

}  // namespace

bool RouteSmdEnds(Engine& e, int32_t pin, int32_t b, int32_t c, int32_t w, int32_t& routed) {
  routed = 0;
  // Checked first, because the search reads the partner's node entry.
  if (!e.nodes.Has(e.nodes[pin].partner)) return true;
  return SmdWindowSearch(e, pin, b, c, w).Run(routed);
}

}  // namespace lrt

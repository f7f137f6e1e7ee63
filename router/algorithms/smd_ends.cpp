#include "router/algorithms/smd_ends.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <optional>

#include "router/algorithms/candidate_builders.h"
#include "router/algorithms/connection_router.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/path_steps.h"
#include "router/algorithms/via_candidates.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

constexpr int32_t kNearViaReach = 254000;
constexpr int32_t kWindowGrowth = 127000;
constexpr int32_t kMiddleCornerCost = 200;
constexpr int32_t kItself = 9;
constexpr std::size_t kEscapePoints = 50;

bool IsSmd(const Engine& e, int32_t pin) { return e.nodes.Has(pin) && (e.nodes[pin].flags & kNodeSmd); }

Point PinPoint(const Engine& e, int32_t pin) { return NodePoint(e.nodes[pin]); }

BoundingBox PadBox(const Engine& e, int32_t pin) {
  return PadBoxOnLayer(e.padStacks, e.padStackItems, e.nodes[pin], 0);
}

// A shape call that failed with "no shape" clears its codes and goes on;
// any other reason is an error.
bool NoShape(Engine& e) {
  if (e.error.reason == kReasonNoCandidate || (e.error.reason >= 200 && e.error.reason <= 249) ||
      e.error.reason == 0) {
    e.error = {};
    return true;
  }
  return false;
}

// Appends the points, the first of them replacing the path's last point when
// both lie at one place. False when the path would outgrow its list.
bool Join(Polyline& path, const Polyline& more) {
  for (const PointEntry& p : more) {
    if (!path.empty() && path.back().x == p.x && path.back().y == p.y)
      path.back().layer = p.layer;
    else
      path.push_back(p);
  }
  return path.size() < 2 * kEscapePoints + 50;
}

// The escape of one end of a connection.
struct EndEscape {
  Polyline path;    // from the pad to the escape point; empty without escape
  Point point{};    // the escape point, or the pin point
  int32_t layer{};  // the leg layer of an SMD end without escape, else 0
};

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

// The middle leg between two points as a trial (test mode): one bend when
// they lie within the wrong-direction limit on an axis, else a corner via.
// 1 with its points and cost, 0 none, -1 an error.
int32_t MiddleLeg(Engine& e, int32_t pin, Point p, Point q, int32_t pinLayer, int32_t partnerLayer,
                  Polyline& points, int64_t& cost) {
  RouterState& r = e.router;
  r.commitMode = false;
  r.testMode = true;
  r.axisRule = true;
  r.firstLegLayer = pinLayer;
  r.secondLegLayer = partnerLayer;
  const int64_t dx = std::llabs(int64_t{p.x} - q.x), dy = std::llabs(int64_t{p.y} - q.y);
  const int64_t limit = e.params.wrongLimit;
  int32_t routed = 0;
  bool ok;
  int64_t extra = 0;
  if (dx < limit || dy < limit) {
    r.forcedLayer = pinLayer ? pinLayer : partnerLayer;
    if (pinLayer && partnerLayer && pinLayer != partnerLayer) return 0;
    ok = TryOneBendShapes(e, p, q, pin, routed);
  } else {
    if (pinLayer && pinLayer == partnerLayer) return 0;
    r.forcedLayer = 0;
    ok = TryCornerVia(e, p, q, pin, routed);
    extra = kMiddleCornerCost;
  }
  r.forcedLayer = 0;
  if (!ok) return NoShape(e) ? 0 : -1;
  if (!routed) return 0;
  points = r.accepted;
  cost = r.acceptedCost + extra;
  return 1;
}

// A one-bend leg on the pad side between two points as a trial.
int32_t SideLeg(Engine& e, int32_t pin, Point from, Point to, Polyline& out) {
  if (from == to) {
    out = {{from.x, from.y, 0}};
    return 1;
  }
  RouterState& r = e.router;
  r.commitMode = false;
  r.testMode = true;
  r.axisRule = true;
  r.forcedLayer = 0;
  int32_t routed = 0;
  if (!TryOneBendShapes(e, from, to, pin, routed)) return NoShape(e) ? 0 : -1;
  if (!routed) return 0;
  out = r.accepted;
  return 1;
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
  const int32_t l = FirstPadLayer(e, pin);
  if (e.nodes[pin].flags & kNodeMirrored)
    return l == kFirstCopperLayer ? kLastCopperLayer : kFirstCopperLayer;
  return l;
}

void ComponentPadExtent(const Engine& e, int32_t pin, BoundingBox& component, BoundingBox& group) {
  const NodeEntry& n = e.nodes[pin];
  component = group = PadBox(e, pin);
  if (!n.component) return;
  int32_t first = pin;
  while (e.nodes.Has(first - 1) && e.nodes[first - 1].component == n.component) --first;
  for (int32_t p = first; e.nodes.Has(p) && e.nodes[p].component == n.component; ++p) {
    const BoundingBox b = PadBox(e, p);
    component = Union(component, b);
    if (e.nodes[p].group == n.group) group = Union(group, b);
  }
}

int64_t BestViaInWindow(Engine& e, Point a, const BoundingBox& window, Point& via, int32_t pin) {
  RouterState& r = e.router;
  const int32_t limit = e.params.wrongLimit;
  e.params.wrongLimit = r.escapeMargin;
  const auto restore = [&](int64_t result) {
    e.params.wrongLimit = limit;
    return result;
  };
  const Point centre{static_cast<int32_t>((int64_t{window.x0} + window.x1) / 2),
                     static_cast<int32_t>((int64_t{window.y0} + window.y1) / 2)};
  ViaCandidates candidates;
  if (!BuildViaCandidates(e, candidates, pin, a, centre, a, window)) {
    if (e.error.reason && e.error.IsFatalReason()) return restore(-1);
    e.error = {};
    return restore(0);
  }
  Point v{};
  for (int32_t viaCost; (viaCost = NextViaCandidate(candidates, v)) != 0;) {
    r.commitMode = false;
    int32_t routed = 0;
    if (!TryOneBendShapes(e, a, v, pin, routed)) {
      if (!NoShape(e)) return restore(-1);
      continue;
    }
    if (!routed) continue;
    via = v;
    return restore(std::max<int64_t>(r.acceptedCost + viaCost / 2, 1));
  }
  return restore(0);
}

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
    const int64_t cost = BestViaInWindow(e, at, box, found[i].via, forPin);
    if (cost < 0) {
      result = -1;
      break;
    }
    found[i].cost = cost ? 2 * cost + (toward ? Manhattan(found[i].via, *toward) : 0) : 0;
  }
  while (result == 0) {
    int32_t best = -1;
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
      if (!NoShape(e)) result = -1;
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
    out.push_back({s[u].x, s[u].y, u == v || !before ? s[u].layer : s[before].layer});
    if (u == v) break;
  }
  return out.size() > 1;
}

bool NearestNetVia(const Engine& e, int32_t pin, Point& escape, Polyline& out) {
  const NodeEntry& n = e.nodes[pin];
  if (!e.nets.Has(n.net)) return false;
  const Point at = NodePoint(n);
  int32_t bestVia = 0, bestPin = 0;
  int64_t best = 0;
  for (int32_t p = e.nets[n.net].firstPin; e.nodes.Has(p); p = e.nodes[p].nextInNet) {
    if ((p != pin && e.nodes[p].partner != pin) || !e.nodes[p].routedPath) continue;
    for (int32_t v = e.nodes[p].routedPath; v; v = e.vertices.NextLiveVertex(v)) {
      if (!e.vertices[v].viaType) continue;
      const int64_t d = Manhattan(at, PointOf(e.vertices[v]));
      if (!bestVia || d < best) best = d, bestVia = v, bestPin = p;
    }
  }
  if (!bestVia) return false;
  escape = PointOf(e.vertices[bestVia]);
  if (best > kNearViaReach) return false;
  if (bestPin == pin) return CopyPathToVertex(e, e.nodes[pin].routedPath, bestVia, out);
  return CopyPathBackToVertex(e, bestVia, out);
}

bool SmdEscapeOfPin(const Engine& e, int32_t pin, Point& escape, Polyline& out) {
  const NodeEntry& n = e.nodes[pin];
  if (n.fanoutPath) {
    int32_t last = n.fanoutPath;
    while (e.vertices.NextLiveVertex(last)) last = e.vertices.NextLiveVertex(last);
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

ParkedRoutedPath::~ParkedRoutedPath() {
  if (e_.nodes[pin_].routedPath && e_.nodes[pin_].routedPath != path_)
    e_.vertices.FreePinPath(e_.nodes[pin_]);
  e_.nodes[pin_].routedPath = path_;
}

Polyline ReversedPolyline(const Polyline& points) {
  Polyline out(points.rbegin(), points.rend());
  const std::size_t n = points.size();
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
  const int32_t leg = MiddleLeg(e, pin, a.point, b.point, a.layer, b.layer, middle, cost);
  if (leg < 0) return false;
  if (leg == 0) return true;
  Polyline path;
  if (!Assemble(a, {&middle}, b, path)) return true;
  int32_t accepted = 0;
  if (!Commit(e, pin, path, accepted)) return false;
  routed = accepted ? 1 : 0;
  return true;
}

namespace {

struct WindowEscape {
  Point p;
  int32_t direction;  // direction code leaving the end; kItself the end point
  int64_t cost;
};

// The SMD-end form of the probe window search.
class SmdWindowSearch {
 public:
  SmdWindowSearch(Engine& e, int32_t pin, int32_t b, int32_t c, int32_t w)
      : e_(e), pin_(pin), partner_(e.nodes[pin].partner), b_(b), c_(c), h_(w / 2) {}

  bool Run(int32_t& routed) {
    routed = 0;
    t_ = std::max(e_.params.wrongLimit, 1);
    if (!EscapeOfEnd(e_, pin_, pin_, a_, false) || !EscapeOfEnd(e_, partner_, pin_, b_end_, false))
      return false;
    if (a_.layer || b_end_.layer) return true;
    const int32_t margin = e_.router.escapeMargin;
    e_.router.escapeMargin = t_;
    const bool ok = Windows(pin_, a_, false, pinWindows_) && Windows(partner_, b_end_, true, partnerWindows_);
    e_.router.escapeMargin = margin;
    if (!ok) return false;
    MarkUseless();
    if (!Measure()) return false;
    return Build(routed);
  }

 private:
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

  bool Windows(int32_t end, const EndEscape& x, bool arriving, std::vector<WindowEscape>& out) {
    const BoundingBox s = SearchBox(end, x);
    const Point at = x.point;
    const auto clamp = [](int64_t v) {
      return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
    };
    for (int32_t dir : {0, 4, 2, 6}) {
      for (int64_t k = 0; int64_t{b_} + k * t_ <= c_; ++k) {
        const int64_t span = h_ + k * kWindowGrowth;
        BoundingBox box{};
        switch (dir) {
          case 0:
            box = {clamp(s.x1), clamp(at.y - span), clamp(int64_t{s.x1} + t_), clamp(at.y + span)};
            break;
          case 4:
            box = {clamp(int64_t{s.x0} - t_), clamp(at.y - span), clamp(s.x0), clamp(at.y + span)};
            break;
          case 2:
            box = {clamp(at.x - span), clamp(s.y1), clamp(at.x + span), clamp(int64_t{s.y1} + t_)};
            break;
          default:
            box = {clamp(at.x - span), clamp(int64_t{s.y0} - t_), clamp(at.x + span), clamp(s.y0)};
            break;
        }
        Point p{};
        e_.router.forcedLayer = 0;
        e_.router.axisRule = true;
        const int64_t cost = BestViaInWindow(e_, at, box, p, pin_);
        if (cost < 0) return false;
        if (cost > 0) {
          out.push_back({p, arriving ? (dir + 4) % 8 : dir, cost});
          break;
        }
      }
    }
    out.push_back({at, kItself, 0});
    return true;
  }

  void MarkUseless() {
    const Point a = PinPoint(e_, pin_), b = PinPoint(e_, partner_);
    const int32_t away[2] = {a.x == b.x ? 4 : (b.x >= a.x ? 4 : 0), a.y == b.y ? 6 : (b.y >= a.y ? 6 : 2)};
    for (std::size_t i = 0; i < pinWindows_.size(); ++i)
      for (std::size_t j = 0; j < partnerWindows_.size(); ++j) {
        const WindowEscape &p = pinWindows_[i], &q = partnerWindows_[j];
        int64_t estimate = p.cost + q.cost;
        if (estimate == 0) estimate = -1;
        if (p.direction == q.direction && (p.direction == away[0] || p.direction == away[1])) estimate = -1;
        estimates_[i][j] = estimate;
        measured_[i][j] = -1;
      }
  }

  bool Measure() {
    for (int32_t count = 0; count < 2;) {
      int64_t best = -1;
      std::size_t bi = 0, bj = 0;
      for (std::size_t i = 0; i < pinWindows_.size(); ++i)
        for (std::size_t j = 0; j < partnerWindows_.size(); ++j) {
          if (estimates_[i][j] < 0 || measured_[i][j] >= 0) continue;
          const int64_t v = estimates_[i][j] + Manhattan(pinWindows_[i].p, partnerWindows_[j].p);
          if (best < 0 || v < best) best = v, bi = i, bj = j;
        }
      if (best < 0) return true;
      Polyline points;
      int64_t cost = 0;
      const int32_t leg = MiddleLeg(e_, pin_, pinWindows_[bi].p, partnerWindows_[bj].p, 0, 0, points, cost);
      if (leg < 0) return false;
      if (leg > 0) {
        measured_[bi][bj] = estimates_[bi][bj] + cost;
        ++count;
      } else {
        estimates_[bi][bj] = -1;
      }
    }
    return true;
  }

  bool Build(int32_t& routed) {
    for (;;) {
      int64_t best = -1;
      std::size_t bi = 0, bj = 0;
      for (std::size_t i = 0; i < pinWindows_.size(); ++i)
        for (std::size_t j = 0; j < partnerWindows_.size(); ++j)
          if (measured_[i][j] >= 0 && (best < 0 || measured_[i][j] < best))
            best = measured_[i][j], bi = i, bj = j;
      if (best < 0) return true;
      measured_[bi][bj] = -1;
      const Point p = pinWindows_[bi].p, q = partnerWindows_[bj].p;
      Polyline legA, legB, legC;
      int64_t cost = 0;
      int32_t s = SideLeg(e_, pin_, a_.point, p, legA);
      if (s > 0) s = MiddleLeg(e_, pin_, p, q, 0, 0, legB, cost);
      if (s > 0) s = SideLeg(e_, pin_, b_end_.point, q, legC);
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
  }

  Engine& e_;
  int32_t pin_, partner_;
  int32_t b_, c_, h_, t_ = 1;
  EndEscape a_, b_end_;
  std::vector<WindowEscape> pinWindows_, partnerWindows_;
  std::array<std::array<int64_t, 5>, 5> estimates_{}, measured_{};
};

}  // namespace

bool RouteSmdEnds(Engine& e, int32_t pin, int32_t b, int32_t c, int32_t w, int32_t& routed) {
  routed = 0;
  if (!e.nodes.Has(e.nodes[pin].partner)) return true;
  return SmdWindowSearch(e, pin, b, c, w).Run(routed);
}

}  // namespace lrt

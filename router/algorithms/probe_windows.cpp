/*
 * Searches a route for a pin by probing windows beyond both pads for via spots and joining one
 * spot of each end. FindWindowEscapes lists the spots, EscapePairs ranks their combinations and
 * measures the most promising, and ProbeSearch rebuilds the cheapest as three legs and offers it.
 * Measuring runs with the router in test mode; only the finished path is offered in commit mode.
 * The shape searches leave their result in the shared router state, so each leg is copied out
 * before the next search.
 */
#include "router/algorithms/probe_windows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/polyline.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"

namespace lrt {

namespace {

constexpr int32_t kEscapeMargin = 508000;
constexpr int32_t kWindowGrowth = 127000;
// Window distances are bounded by this value, which is what ends the search in a direction that
// has no via spot.
constexpr int32_t kFarthest = 3175000;
constexpr int32_t kMiddleCornerCost = 200;

// Directions in probing order: +x, -x, +y, -y.
constexpr int32_t kProbeDirections[4] = {0, 4, 2, 6};

// 0 means that the pin fixes no layer, as it is not an SMD pin.
int32_t SmdLayer(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!(n.flags & kNodeSmd)) return 0;
  return (n.flags & kNodeMirrored) ? kLastCopperLayer : kFirstCopperLayer;
}

// Half the int range is used so that the sum or difference of two clamped values still fits an
// int.
int32_t Clamp(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2)); }

}  // namespace

bool FindWindowEscapes(Engine& e, Point at, int32_t pin, bool arriving, const WindowOf& windowOf,
                       ViaWindowUse use, std::vector<WindowEscape>& out) {
  out.clear();
  for (int32_t dir : kProbeDirections)
    for (int64_t k = 0;; ++k) {
      // The callback must return no box at some k, or a direction without a via spot would never
      // end.
      const std::optional<BoundingBox> box = windowOf(dir, k);
      if (!box) break;
      Point p{};
      const int64_t cost = BestViaInWindow(e, at, *box, p, pin, use);
      // A negative cost is an error, 0 means no spot in this window, and a positive cost ends the
      // direction with its nearest usable window.
      if (cost < 0) return false;
      if (cost > 0) {
        // At the arriving end the direction is that of travel: a spot on the partner's +x side (0)
        // is left toward -x (4).
        out.push_back({p, arriving ? (dir + 4) % 8 : dir, cost});
        break;
      }
    }
  // The end itself closes the list at cost 0, so a successful call yields between one and five
  // entries.
  out.push_back({at, kEscapeItself, 0});
  return true;
}

EscapePairs::EscapePairs(const std::vector<WindowEscape>& pin, const std::vector<WindowEscape>& partner,
                         Point a, Point b)
    : pin_(pin), partner_(partner) {
  pin_.resize(std::min<std::size_t>(pin_.size(), 5));
  partner_.resize(std::min<std::size_t>(partner_.size(), 5));
  // These are the directions leading away from the partner. With the pin at (0, 0) and the partner
  // at (100, 50) they are 4 and 6, -x and -y.
  const int32_t away[2] = {a.x == b.x ? 4 : (b.x >= a.x ? 4 : 0), a.y == b.y ? 6 : (b.y >= a.y ? 6 : 2)};
  for (std::size_t i = 0; i < pin_.size(); ++i)
    for (std::size_t j = 0; j < partner_.size(); ++j) {
      const WindowEscape &p = pin_[i], &q = partner_[j];
      int64_t estimate = p.cost + q.cost;
      // Window spots cost more than 0, so a sum of 0 means both ends stand for themselves; that
      // pair is ruled out.
      if (estimate == 0) estimate = -1;
      // Leaving and arriving in the same direction away from the partner would overshoot and come
      // back, so such pairs are ruled out too.
      if (p.direction == q.direction && (p.direction == away[0] || p.direction == away[1])) estimate = -1;
      estimates_[i][j] = estimate;
      measured_[i][j] = -1;
    }
}

bool EscapePairs::MeasureJoined(Engine& e, int32_t pin) {
  // Only the cost is kept here; the points are dropped and Build searches the chosen pair again.
  return Measure([&](Point p, Point q, int64_t& cost) {
    Polyline points;
    return JoinEscapePoints(e, pin, p, q, 0, 0, points, cost);
  });
}

bool EscapePairs::Measure(const std::function<int32_t(Point, Point, int64_t&)>& measure) {
  // Stops after two pairs that could be joined. Failed pairs do not count, so more than two may be
  // tried.
  for (int32_t count = 0; count < 2;) {
    int64_t best = -1;
    std::size_t bi = 0, bj = 0;
    for (std::size_t i = 0; i < pin_.size(); ++i)
      for (std::size_t j = 0; j < partner_.size(); ++j) {
        if (estimates_[i][j] < 0 || measured_[i][j] >= 0) continue;
        // The straight distance stands in for the unknown length when choosing which pair to
        // measure next.
        const int64_t v = estimates_[i][j] + Manhattan(pin_[i].p, partner_[j].p);
        if (best < 0 || v < best) best = v, bi = i, bj = j;
      }
    // Running out of pairs is no error, even when none was measured; TakeBest then returns false.
    if (best < 0) return true;
    int64_t cost = 0;
    const int32_t leg = measure(pin_[bi].p, partner_[bj].p, cost);
    if (leg < 0) return false;
    if (leg > 0) {
      measured_[bi][bj] = estimates_[bi][bj] + cost;
      ++count;
    } else {
      // A pair that cannot be joined is ruled out, so the loop does not pick it again.
      estimates_[bi][bj] = -1;
    }
  }
  return true;
}

bool EscapePairs::TakeBest(WindowEscape& p, WindowEscape& q) {
  int64_t best = -1;
  std::size_t bi = 0, bj = 0;
  for (std::size_t i = 0; i < pin_.size(); ++i)
    for (std::size_t j = 0; j < partner_.size(); ++j)
      if (measured_[i][j] >= 0 && (best < 0 || measured_[i][j] < best))
        best = measured_[i][j], bi = i, bj = j;
  if (best < 0) return false;
  // The pair is removed, so repeated calls go from cheapest to dearest. Measuring must be finished
  // before the first call, since a taken pair looks unmeasured again.
  measured_[bi][bj] = -1;
  p = pin_[bi];
  q = partner_[bj];
  return true;
}

bool NoShapeFound(Engine& e) {
  const uint32_t r = e.error.reason;
  // These reasons only say that no shape fitted, and they are cleared so the search can go on. Any
  // other reason stays set for the caller to report.
  if (r == 0 || r == kReasonNoCandidate || (r >= 200 && r <= 249)) {
    e.error = {};
    return true;
  }
  return false;
}

int32_t JoinEscapePoints(Engine& e, int32_t pin, Point p, Point q, int32_t pinLayer, int32_t partnerLayer,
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
  // Ends nearly in line on either axis get a one-bend shape on one layer. With a limit of 1000, dx
  // 300 and dy 9000 qualify, while dx 5000 and dy 9000 need a corner via.
  if (dx < limit || dy < limit) {
    r.forcedLayer = pinLayer ? pinLayer : partnerLayer;
    // One layer cannot serve two ends that are fixed to different layers.
    if (pinLayer && partnerLayer && pinLayer != partnerLayer) return 0;
    ok = TryOneBendShapes(e, p, q, pin, routed);
  } else {
    // The corner via changes layer, so it cannot join two ends fixed to the same one.
    if (pinLayer && pinLayer == partnerLayer) return 0;
    r.forcedLayer = 0;
    ok = TryCornerVia(e, p, q, pin, routed);
    extra = kMiddleCornerCost;
  }
  r.forcedLayer = 0;
  if (!ok) return NoShapeFound(e) ? 0 : -1;
  if (!routed) return 0;
  points = r.accepted;
  cost = r.acceptedCost + extra;
  return 1;
}

int32_t EscapeLeg(Engine& e, int32_t pin, Point from, Point to, Polyline& out) {
  if (from == to) {
    // A leg of no length becomes a single point, which Build drops again when it joins the legs.
    out = {{from.x, from.y, 0}};
    return 1;
  }
  RouterState& r = e.router;
  r.commitMode = false;
  r.testMode = true;
  r.axisRule = true;
  r.forcedLayer = 0;
  int32_t routed = 0;
  if (!TryOneBendShapes(e, from, to, pin, routed)) return NoShapeFound(e) ? 0 : -1;
  if (!routed) return 0;
  out = r.accepted;
  return 1;
}

namespace {

// One search for one pin. The pin's partner must exist, which ProbeWindowSearch checks before
// constructing it.
class ProbeSearch {
 public:
  ProbeSearch(Engine& e, int32_t pin, int32_t b, int32_t t, int32_t w)
      : e_(e), r_(e.router), pin_(pin), partner_(e.nodes[pin].partner), b_(b), t_(t), w_(w) {}

  bool Run(int32_t& routed) {
    routed = 0;
    r_.commitMode = false;
    r_.firstLegLayer = SmdLayer(e_, pin_);
    r_.secondLegLayer = SmdLayer(e_, partner_);
    r_.testMode = true;
    r_.axisRule = true;
    r_.forcedLayer = 0;
    r_.escapeMargin = kEscapeMargin;
    std::vector<WindowEscape> pinEscapes, partnerEscapes;
    if (!Escapes(pin_, false, pinEscapes)) return false;
    // The partner's windows are probed with its SMD layer forced; the setting is cleared before
    // pairs are measured across both ends.
    r_.forcedLayer = SmdLayer(e_, partner_);
    if (!Escapes(partner_, true, partnerEscapes)) return false;
    r_.forcedLayer = 0;
    EscapePairs pairs(pinEscapes, partnerEscapes, PinPoint(pin_), PinPoint(partner_));
    if (!pairs.MeasureJoined(e_, pin_)) return false;
    return Build(pairs, routed);
  }

 private:
  Point PinPoint(int32_t pin) const { return NodePoint(e_.nodes[pin]); }

  // Window k of a direction starts b + k t beyond the pad box, is t long
  // and spans the end's coordinate +- (w / 2 + k x 127000) across.
  bool Escapes(int32_t end, bool arriving, std::vector<WindowEscape>& out) {
    const BoundingBox pad = PadBoxOnLayer(e_.padStacks, e_.padStackItems, e_.nodes[end], 0);
    const Point at = PinPoint(end);
    const int64_t h = w_ / 2;
    const WindowOf windowOf = [&](int32_t dir, int64_t k) -> std::optional<BoundingBox> {
      // Needs t above 0, or the distance never reaches the limit. With b 100000, t 200000 and w
      // 300000, window 0 starts at 100000 and spans +-150000, window 1 at 300000 with +-277000,
      // and window 14 at 2900000 is the last.
      const int64_t d = b_ + k * t_;
      if (d + kWindowGrowth > kFarthest) return std::nullopt;
      const int64_t span = h + k * kWindowGrowth;
      switch (dir) {
        case 0:
          return BoundingBox{Clamp(pad.x1 + d), Clamp(at.y - span), Clamp(pad.x1 + d + t_),
                             Clamp(at.y + span)};
        case 4:
          return BoundingBox{Clamp(pad.x0 - d - t_), Clamp(at.y - span), Clamp(pad.x0 - d),
                             Clamp(at.y + span)};
        case 2:
          return BoundingBox{Clamp(at.x - span), Clamp(pad.y1 + d), Clamp(at.x + span),
                             Clamp(pad.y1 + d + t_)};
        default:
          return BoundingBox{Clamp(at.x - span), Clamp(pad.y0 - d - t_), Clamp(at.x + span),
                             Clamp(pad.y0 - d)};
      }
    };
    return FindWindowEscapes(e_, at, pin_, arriving, windowOf, ViaWindowUse::kEscapePoint, out);
  }

  bool Build(EscapePairs& pairs, int32_t& routed) {
    for (WindowEscape p{}, q{}; pairs.TakeBest(p, q);) {
      Polyline path, leg;
      int64_t cost = 0;
      int32_t s = EscapeLeg(e_, pin_, PinPoint(pin_), p.p, path);
      if (s > 0) s = JoinEscapePoints(e_, pin_, p.p, q.p, 0, 0, leg, cost);
      if (s > 0) {
        // Neighbouring legs share their joint, so the earlier copy is dropped and the next leg's
        // entry, with its layer, is kept.
        path.pop_back();
        path.insert(path.end(), leg.begin(), leg.end());
        s = EscapeLeg(e_, pin_, PinPoint(partner_), q.p, leg);
      }
      if (s < 0) return false;
      if (s == 0) continue;
      path.pop_back();
      // The last leg was searched from the partner outward, so it is appended in reverse to end at
      // the partner.
      path.insert(path.end(), leg.rbegin(), leg.rend());
      RemoveCollinearPoints(path);
      r_.commitMode = true;
      r_.testMode = false;
      int32_t accepted = 0;
      if (!OfferCandidate(e_, pin_, path.data(), static_cast<int32_t>(path.size()), accepted, true))
        return false;
      if (accepted) {
        routed = 1;
        return true;
      }
      // A refused path puts the router back into test mode before the next pair's legs are
      // searched.
      r_.commitMode = false;
      r_.testMode = true;
    }
    // All pairs used up is a normal end, with routed still 0.
    return true;
  }

  Engine& e_;
  RouterState& r_;
  int32_t pin_, partner_;
  int32_t b_, t_, w_;
};

}  // namespace

bool ProbeWindowSearch(Engine& e, int32_t pin, int32_t b, int32_t t, int32_t w, int32_t& routed) {
  routed = 0;
  if (!e.nodes.Has(e.nodes[pin].partner)) return true;
  const bool ok = ProbeSearch(e, pin, b, t, w).Run(routed);
  // Run can return in the middle of either mode, so the normal commit mode is set here for every
  // outcome.
  e.router.testMode = false;
  e.router.commitMode = true;
  return ok;
}

}  // namespace lrt

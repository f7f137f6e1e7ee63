#include "router/algorithms/probe_windows.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include "router/algorithms/candidate_builders.h"
#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/path_steps.h"
#include "router/algorithms/via_candidates.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

constexpr int32_t kEscapeMargin = 508000;
constexpr int32_t kWindowGrowth = 127000;
constexpr int32_t kFarthest = 3175000;
constexpr int32_t kMiddleCornerCost = 200;
constexpr int32_t kItself = 9;

struct Escape {
  Point p;
  int32_t direction;  // direction code of the path at the escape; 9 the end itself
  int64_t cost;
};

// Directions in probing order: +x, -x, +y, -y.
constexpr int32_t kProbeDirections[4] = {0, 4, 2, 6};

int32_t SmdLayer(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!(n.flags & kNodeSmd)) return 0;
  return (n.flags & kNodeMirrored) ? kLastCopperLayer : kFirstCopperLayer;
}

// The cost of a one-bend path from `from` to an escape point in the box,
// with the point; 0 when there is none, -1 on an error.
int64_t EscapePointInBox(Engine& e, Point from, const BoundingBox& box, Point& out, int32_t pin) {
  RouterState& r = e.router;
  const int32_t margin = e.params.wrongLimit;
  e.params.wrongLimit = r.escapeMargin;
  r.commitMode = false;
  const auto restore = [&](int64_t result) {
    e.params.wrongLimit = margin;
    return result;
  };
  const Point centre{static_cast<int32_t>((int64_t{box.x0} + box.x1) / 2),
                     static_cast<int32_t>((int64_t{box.y0} + box.y1) / 2)};
  ViaCandidates candidates;
  if (!BuildViaCandidates(e, candidates, pin, from, centre, centre, box)) {
    if (e.error.reason && e.error.IsFatalReason()) return restore(-1);
    e.error = {};
    return restore(0);
  }
  Point v{};
  while (NextViaCandidate(candidates, v)) {
    r.commitMode = false;
    int32_t routed = 0;
    if (!TryOneBendShapes(e, from, v, pin, routed)) {
      if (e.error.reason != kReasonNoCandidate) return restore(-1);
      e.error = {};
      continue;
    }
    if (!routed || r.acceptedCost >= INT_MAX) continue;
    out = v;
    return restore(std::max<int64_t>(r.acceptedCost, 1));
  }
  return restore(0);
}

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
    if (!Escapes(pin_, false, pinEscapes_)) return false;
    r_.forcedLayer = SmdLayer(e_, partner_);
    if (!Escapes(partner_, true, partnerEscapes_)) return false;
    r_.forcedLayer = 0;
    MarkUseless();
    if (!Measure()) return false;
    return Build(routed);
  }

 private:
  Point PinPoint(int32_t pin) const { return {e_.nodes[pin].x, e_.nodes[pin].y}; }

  bool Escapes(int32_t pin, bool arriving, std::vector<Escape>& out) {
    const BoundingBox pad = PadBoxOnLayer(e_.padStacks, e_.padStackItems, e_.nodes[pin], 0);
    const Point at = PinPoint(pin);
    const int32_t h = w_ / 2;
    for (int32_t dir : kProbeDirections) {
      for (int64_t k = 0;; ++k) {
        const int64_t d = b_ + k * t_;
        if (d + kWindowGrowth > kFarthest) break;
        const int64_t span = h + k * kWindowGrowth;
        BoundingBox box{};
        switch (dir) {
          case 0:
            box = {Clamp(pad.x1 + d), Clamp(at.y - span), Clamp(pad.x1 + d + t_), Clamp(at.y + span)};
            break;
          case 4:
            box = {Clamp(pad.x0 - d - t_), Clamp(at.y - span), Clamp(pad.x0 - d), Clamp(at.y + span)};
            break;
          case 2:
            box = {Clamp(at.x - span), Clamp(pad.y1 + d), Clamp(at.x + span), Clamp(pad.y1 + d + t_)};
            break;
          default:
            box = {Clamp(at.x - span), Clamp(pad.y0 - d - t_), Clamp(at.x + span), Clamp(pad.y0 - d)};
            break;
        }
        Point p{};
        const int64_t cost = EscapePointInBox(e_, at, box, p, pin_);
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

  static int32_t Clamp(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT_MIN / 2, INT_MAX / 2));
  }

  void MarkUseless() {
    const Point a = PinPoint(pin_), b = PinPoint(partner_);
    const int32_t awayX = b.x >= a.x ? 4 : 0, awayY = b.y >= a.y ? 6 : 2;
    int32_t away[2] = {awayX, awayY};
    if (a.x == b.x) away[0] = 4;
    if (a.y == b.y) away[1] = 6;
    for (std::size_t i = 0; i < pinEscapes_.size(); ++i)
      for (std::size_t j = 0; j < partnerEscapes_.size(); ++j) {
        const Escape &p = pinEscapes_[i], &q = partnerEscapes_[j];
        int64_t estimate = p.cost + q.cost;
        if (estimate == 0) estimate = -1;
        if (p.direction == q.direction && (p.direction == away[0] || p.direction == away[1])) estimate = -1;
        estimates_[i][j] = estimate;
        measured_[i][j] = -1;
      }
  }

  // A shape call that failed: no shape (its codes cleared), or an error.
  // Always false.
  bool Failed(bool& error) {
    if (e_.error.reason == kReasonNoCandidate || (e_.error.reason >= 200 && e_.error.reason <= 249)) {
      e_.error = {};
      return false;
    }
    error = true;
    return false;
  }

  // The middle leg between two escape points, as a trial: its points and
  // cost, false when none; -1 in `error` on an error.
  bool MiddleLeg(Point p, Point q, Polyline& points, int64_t& cost, bool& error) {
    error = false;
    r_.forcedLayer = 0;
    r_.testMode = true;
    r_.commitMode = false;
    int32_t routed = 0;
    const int64_t dx = std::llabs(int64_t{p.x} - q.x), dy = std::llabs(int64_t{p.y} - q.y);
    bool ok;
    int64_t extra = 0;
    if (dx < e_.params.wrongLimit || dy < e_.params.wrongLimit) {
      ok = TryOneBendShapes(e_, p, q, pin_, routed);
    } else {
      const int32_t first = r_.firstLegLayer, second = r_.secondLegLayer;
      r_.firstLegLayer = r_.secondLegLayer = 0;
      ok = TryCornerVia(e_, p, q, pin_, routed);
      r_.firstLegLayer = 0;
      r_.secondLegLayer = second;
      (void)first;
      extra = kMiddleCornerCost;
    }
    if (!ok) return Failed(error);
    if (!routed) return false;
    points = r_.accepted;
    cost = r_.acceptedCost + extra;
    return true;
  }

  bool Measure() {
    for (int32_t measuredCount = 0; measuredCount < 2;) {
      int64_t best = -1;
      std::size_t bi = 0, bj = 0;
      for (std::size_t i = 0; i < pinEscapes_.size(); ++i)
        for (std::size_t j = 0; j < partnerEscapes_.size(); ++j) {
          if (estimates_[i][j] < 0 || measured_[i][j] >= 0) continue;
          const int64_t v = estimates_[i][j] + Manhattan(pinEscapes_[i].p, partnerEscapes_[j].p);
          if (best < 0 || v < best) best = v, bi = i, bj = j;
        }
      if (best < 0) return true;
      Polyline points;
      int64_t cost = 0;
      bool error = false;
      if (MiddleLeg(pinEscapes_[bi].p, partnerEscapes_[bj].p, points, cost, error)) {
        measured_[bi][bj] = estimates_[bi][bj] + cost;
        ++measuredCount;
      } else {
        if (error) return false;
        estimates_[bi][bj] = -1;
      }
    }
    return true;
  }

  bool Leg(Point from, Point to, Polyline& out, bool& error) {
    error = false;
    r_.axisRule = true;
    r_.commitMode = false;
    r_.testMode = true;
    int32_t routed = 0;
    if (!TryOneBendShapes(e_, from, to, pin_, routed)) return Failed(error);
    if (!routed) return false;
    out = r_.accepted;
    return true;
  }

  bool Build(int32_t& routed) {
    for (;;) {
      int64_t best = -1;
      std::size_t bi = 0, bj = 0;
      for (std::size_t i = 0; i < pinEscapes_.size(); ++i)
        for (std::size_t j = 0; j < partnerEscapes_.size(); ++j)
          if (measured_[i][j] >= 0 && (best < 0 || measured_[i][j] < best))
            best = measured_[i][j], bi = i, bj = j;
      if (best < 0) return true;
      measured_[bi][bj] = -1;
      const Escape &p = pinEscapes_[bi], &q = partnerEscapes_[bj];
      Polyline path, leg;
      bool error = false;
      r_.forcedLayer = 0;
      if (p.direction == kItself) {
        path.push_back({p.p.x, p.p.y, 0});
      } else if (!Leg(PinPoint(pin_), p.p, path, error)) {
        if (error) return false;
        continue;
      }
      int64_t cost = 0;
      if (!MiddleLeg(p.p, q.p, leg, cost, error)) {
        if (error) return false;
        continue;
      }
      path.pop_back();
      path.insert(path.end(), leg.begin(), leg.end());
      r_.forcedLayer = SmdLayer(e_, partner_);
      if (q.direction != kItself) {
        if (!Leg(PinPoint(partner_), q.p, leg, error)) {
          if (error) return false;
          continue;
        }
        path.pop_back();
        path.insert(path.end(), leg.rbegin(), leg.rend());
      }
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
      r_.commitMode = false;
      r_.testMode = true;
    }
  }

  Engine& e_;
  RouterState& r_;
  int32_t pin_, partner_;
  int32_t b_, t_, w_;
  std::vector<Escape> pinEscapes_, partnerEscapes_;
  std::array<std::array<int64_t, 5>, 5> estimates_{}, measured_{};
};

}  // namespace

bool ProbeWindowSearch(Engine& e, int32_t pin, int32_t b, int32_t t, int32_t w, int32_t& routed) {
  routed = 0;
  if (!e.nodes.Has(e.nodes[pin].partner)) return true;
  const bool ok = ProbeSearch(e, pin, b, t, w).Run(routed);
  e.router.testMode = false;
  e.router.commitMode = true;
  return ok;
}

}  // namespace lrt

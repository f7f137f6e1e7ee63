#include "router/algorithms/via_window.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "router/algorithms/fixed_shapes.h"
#include "router/algorithms/via_candidates.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"

namespace lrt {

namespace {

// A shape call that failed: true when only this via is lost (its codes are
// cleared), false when the search ends.
bool OnlyThisVia(Engine& e, ViaWindowUse use) {
  const uint32_t r = e.error.reason;
  const bool noPath =
      r == 0 || r == kReasonNoCandidate || (use == ViaWindowUse::kPadEscape && r >= 200 && r <= 249);
  if (noPath) e.error = {};
  return noPath;
}

// The table's position nearest to the accepted leg's last bend, when it is
// nearer to it than the via.
Point NearestToLastBend(const Engine& e, const ViaCandidates& table, Point via) {
  const std::vector<PointEntry>& leg = e.router.accepted;
  if (leg.size() < 2 || leg.back().x != via.x || leg.back().y != via.y) return via;
  const Point bend{leg[leg.size() - 2].x, leg[leg.size() - 2].y};
  if (bend.x != via.x && bend.y != via.y) return via;
  Point best = via;
  int64_t nearest = Manhattan(via, bend);
  for (const ViaCandidate& c : table.list)
    if (Manhattan(c.p, bend) < nearest) nearest = Manhattan(c.p, bend), best = c.p;
  return best;
}

}  // namespace

int64_t BestViaInWindow(Engine& e, Point a, const BoundingBox& window, Point& via, int32_t pin,
                        ViaWindowUse use) {
  RouterState& r = e.router;
  const int32_t limit = e.params.wrongLimit;
  e.params.wrongLimit = r.escapeMargin;
  r.commitMode = false;
  const auto restore = [&](int64_t result) {
    e.params.wrongLimit = limit;
    return result;
  };
  const Point centre{static_cast<int32_t>((int64_t{window.x0} + window.x1) / 2),
                     static_cast<int32_t>((int64_t{window.y0} + window.y1) / 2)};
  // A pad escape weighs the distance from A twice, an escape point the
  // distance from the window's centre.
  const Point b = use == ViaWindowUse::kPadEscape ? a : centre;
  ViaCandidates candidates;
  if (!BuildViaCandidates(e, candidates, pin, a, centre, b, window)) {
    if (e.error.reason && e.error.IsFatalReason()) return restore(-1);
    e.error = {};
    return restore(0);
  }
  Point v{};
  for (int32_t viaCost; (viaCost = NextViaCandidate(candidates, v)) != 0;) {
    r.commitMode = false;
    int32_t routed = 0;
    if (!TryOneBendShapes(e, a, v, pin, routed)) {
      if (!OnlyThisVia(e, use)) return restore(-1);
      continue;
    }
    if (!routed || r.acceptedCost >= INT_MAX) continue;
    if (use == ViaWindowUse::kPadEscape) {
      via = v;
      return restore(std::max<int64_t>(r.acceptedCost + viaCost / 2, 1));
    }
    via = NearestToLastBend(e, candidates, v);
    return restore(std::max<int64_t>(r.acceptedCost, 1));
  }
  return restore(0);
}

}  // namespace lrt

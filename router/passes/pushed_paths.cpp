#include "router/passes/pushed_paths.h"

#include <algorithm>

#include "router/algorithms/connection_router.h"
#include "router/engine/board_redraw.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"

namespace lrt {

namespace {

// Re-routes of ripped-up connections after one connection: each may push
// and rip up in turn, so a few are enough to settle what one route moved.
constexpr int32_t kMostReroutes = 8;

void RipUpRoutedPath(Engine& e, int32_t pin, std::vector<int32_t>& waiting) {
  if (!e.nodes[pin].routedPath) return;
  ErasePinPath(e, pin);
  RemovePathFromGrid(e, pin);
  e.vertices.FreePinPath(e.nodes[pin]);
  if (RatsnestShown(e, pin)) DrawRatsnestLine(e, pin);
  if (e.nodes.Has(e.nodes[pin].partner) && std::ranges::find(waiting, pin) == waiting.end())
    waiting.push_back(pin);
}

// The pin's paths off the board where they come too near other copper: a
// fanout goes with the paths that start or end at its pin.
void RipUpWhereTooNear(Engine& e, int32_t pin, std::vector<int32_t>& waiting) {
  if (!e.nodes.Has(pin) || PinPathsKeepClearance(e, pin, e.params.clearance)) return;
  RipUpRoutedPath(e, pin, waiting);
  if (!e.nodes[pin].fanoutPath || PinPathsKeepClearance(e, pin, e.params.clearance)) return;
  RemoveFanoutPath(e, pin);
  e.nodes[pin].flags &= ~kNodeFanout;
  const int32_t net = e.nodes[pin].net;
  for (int32_t q = e.nets.Has(net) ? e.nets[net].firstPin : 0; e.nodes.Has(q); q = e.nodes[q].nextInNet)
    if (e.nodes[q].partner == pin) RipUpRoutedPath(e, q, waiting);
}

// The connection routed with the journal keeping the paths its pushes
// move; those too near other copper afterwards ripped up into `waiting`.
bool RouteOnce(Engine& e, int32_t node, int32_t& routed, std::vector<int32_t>& waiting) {
  e.journal.Open(e.nodes[node].net);
  const bool ok = RouteConnection(e, node, routed);
  RipUpPushedPathsTooNear(e, waiting);
  return ok;
}

}  // namespace

void RipUpPushedPathsTooNear(Engine& e, std::vector<int32_t>& waiting) {
  // A probe that overflows counts as too near; its error is not the caller's.
  const ErrorState before = e.error;
  for (const PathJournal::Kept& k : e.journal.Take()) RipUpWhereTooNear(e, k.pin, waiting);
  e.error = before;
}

bool RouteRippedUpAgain(Engine& e, std::vector<int32_t>& waiting) {
  const ErrorState before = e.error;
  for (int32_t k = 0; k < kMostReroutes && !waiting.empty(); ++k) {
    const int32_t pin = waiting.front();
    waiting.erase(waiting.begin());
    if (e.nodes[pin].routedPath) continue;
    int32_t routed = 0;
    if (!RouteOnce(e, pin, routed, waiting)) {
      if (e.error.IsFatalReason()) return false;
      e.error = {};
    } else if (routed == 1 && RatsnestShown(e, pin)) {
      ErasePinRatsnestLine(e, pin);
    }
  }
  e.error = before;
  return true;
}

bool RouteKeepingPushedPathsClear(Engine& e, int32_t node, int32_t& routed) {
  std::vector<int32_t> waiting;
  const bool ok = RouteOnce(e, node, routed, waiting);
  if (!ok && e.error.IsFatalReason()) return false;
  // A re-route may push the new path too near in turn and rip it up.
  const bool laid = e.nodes[node].routedPath != 0;
  if (!RouteRippedUpAgain(e, waiting)) return false;
  if (laid && !e.nodes[node].routedPath) routed = 0;
  return ok;
}

}  // namespace lrt

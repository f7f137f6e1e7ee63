#include "router/passes/routing_order.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "router/algorithms/area_fanout.h"
#include "router/engine/board_redraw.h"
#include "router/engine/drawing.h"
#include "router/engine/engine.h"
#include "router/passes/pour_links.h"
#include "router/passes/pushed_paths.h"

namespace lrt {

namespace {

constexpr int32_t kSortCapacity = 32000;

// Twice the key, exact in integers.
int64_t DoubleKey(const SortEntry& s) {
  const int64_t hi = std::max(s.dx, s.dy), lo = std::min(s.dx, s.dy);
  return 2 * hi + lo;
}

// The coordinate that decides between equal keys: the smallest x of a
// connection at least as tall as wide, else its smallest y.
int32_t Coordinate(const SortEntry& s) { return s.dy >= s.dx ? s.minX : s.minY; }

void FreePassBuffers(Engine& e) {
  e.work.FreeRouteWorkBuffers();
  e.conflicts.FreeConflictBuffers();
}

// Steps 6 to 8 of the first step for the cursor's node.
bool RouteAtCursor(Engine& e, PassStep& step) {
  const int32_t node = e.passCursor;
  int32_t routed = 0;
  if (!RouteKeepingPushedPathsClear(e, node, routed)) {
    if (e.error.IsFatalReason()) {
      FreePassBuffers(e);
      return false;
    }
    routed = 0;
  }
  const NodeEntry& n = e.nodes[node];
  if (routed == 1 && RatsnestShown(e, node)) ErasePinRatsnestLine(e, node);
  step.routed = routed;
  step.routedWritten = true;
  e.passCursor = n.nextInOrder;
  step.done = 0;
  PlayScratchMetafile(e);
  DeleteScratchMetafile(e);
  return true;
}

}  // namespace

int32_t CompareSortEntries(const SortEntry& a, const SortEntry& b) {
  const auto rank = [](const SortEntry& s) { return std::make_tuple(DoubleKey(s), Coordinate(s), s.node); };
  return rank(a) < rank(b) ? -1 : (rank(b) < rank(a) ? 1 : 0);
}

bool BuildSortTree(Engine& e) {
  // Pins whose pour other copper cuts apart are connected by paths.
  SplitCutPourLinks(e);
  std::vector<SortEntry> entries;
  try {
    entries.reserve(kSortCapacity);
  } catch (const std::bad_alloc&) {
    return e.error.Fail(kLocBuildSortTree, kReasonAlloc);
  }
  for (int32_t node = 1; node <= e.nodeCount; ++node) {
    NodeEntry& n = e.nodes[node];
    n.nextInOrder = 0;
    if (!e.nodes.Has(n.partner) || static_cast<int32_t>(entries.size()) >= kSortCapacity - 1) continue;
    const NodeEntry& p = e.nodes[n.partner];
    entries.push_back(
        {node, std::abs(n.x - p.x), std::abs(n.y - p.y), std::min(n.x, p.x), std::min(n.y, p.y)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const SortEntry& a, const SortEntry& b) { return CompareSortEntries(a, b) < 0; });
  e.orderHead = entries.empty() ? 0 : entries.front().node;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i)
    e.nodes[entries[i].node].nextInOrder = entries[i + 1].node;
  e.passCursor = e.orderHead;
  return true;
}

bool RouteFirst(Engine& e, PassStep& step) {
  if (!e.work.AllocRouteWorkBuffers()) return false;
  if (!e.conflicts.AllocConflictBuffers(e.error)) {
    e.work.FreeRouteWorkBuffers();
    return false;
  }
  // The copper-area pins get their vias before the first connection is
  // looked at, so that a routed first connection does not skip them; also
  // on a board whose every connection the areas make.
  if (!FanoutAreaSmdPins(e) && e.error.IsFatalReason()) {
    FreePassBuffers(e);
    return false;
  }
  // With no connection to route, pins whose via into an area failed get
  // theirs here (else at the end of the pass).
  if (!e.nodes.Has(e.orderHead)) SplitCutPourLinks(e);
  e.passCursor = e.orderHead;
  if (!e.nodes.Has(e.orderHead)) {
    FreePassBuffers(e);
    step.done = 1;
    return true;
  }
  // From here the first connection is taken like every later one.
  return RouteNext(e, step);
}

bool RouteNext(Engine& e, PassStep& step) {
  if (!e.nodes.Has(e.passCursor)) {
    // The paths routed may have cut pours apart: the pieces' pins are
    // connected, and those connections routed too.
    int32_t tail = e.orderHead;
    while (e.nodes.Has(e.nodes[tail].nextInOrder)) tail = e.nodes[tail].nextInOrder;
    if (SplitCutPourLinks(e) && e.nodes.Has(tail) && e.nodes.Has(e.nodes[tail].nextInOrder)) {
      e.passCursor = e.nodes[tail].nextInOrder;
      return RouteNext(e, step);
    }
    e.passCursor = 0;
    FreePassBuffers(e);
    step.done = 1;
    return true;
  }
  if (e.nodes[e.passCursor].routedPath) {
    e.passCursor = e.nodes[e.passCursor].nextInOrder;
    step.routed = 1;
    step.routedWritten = true;
    step.done = 0;
    return true;
  }
  return RouteAtCursor(e, step);
}

void CountPairsAndRouted(const Engine& e, int32_t& pairs, int32_t& routed) {
  pairs = 0;
  routed = 0;
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder) {
    ++pairs;
    if (e.nodes[p].routedPath) ++routed;
  }
}

}  // namespace lrt

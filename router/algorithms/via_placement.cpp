#include "router/algorithms/via_placement.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "router/algorithms/conflict_tree.h"
#include "router/algorithms/push_paths.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/conflict_sides.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

constexpr int32_t kProbeWidth = 2540;
constexpr int32_t kFirstReach = 381000;
constexpr int32_t kReachStep = 508000;
constexpr int32_t kLastReach = 1905000;
constexpr int32_t kBandMargin = 5080;

// The entry in the probe frame: near across distance, along range and far
// edge; false when it is not in front of the probe.
bool PlaceEntry(const Engine& e, const ProbeFrame& f, ConflictEntry& c) {
  const VertexStore& s = e.vertices;
  int32_t nearA = 0, farA = 0, lo = 0, hi = 0;
  switch (c.kind) {
    case kConflictSegment: {
      const int32_t n = s.NextLiveVertex(c.object);
      if (!n) return false;
      const Point a = f.Of(PointOf(s[c.object])), b = f.Of(PointOf(s[n]));
      if (a.x != b.x) return false;  // only segments parallel to the line
      nearA = a.x;
      lo = std::min(a.y, b.y);
      hi = std::max(a.y, b.y);
      break;
    }
    case kConflictVia: {
      const Point p = f.Of(PointOf(s[c.object]));
      nearA = p.x;
      lo = hi = p.y;
      break;
    }
    case kConflictPad: {
      // The pad's box as collected, its corners in the frame.
      const Point corners[4] = {f.Of({c.xLow, c.yLow}), f.Of({c.xHigh, c.yLow}), f.Of({c.xLow, c.yHigh}),
                                f.Of({c.xHigh, c.yHigh})};
      nearA = farA = corners[0].x;
      lo = hi = corners[0].y;
      for (const Point& p : corners) {
        nearA = std::min(nearA, p.x);
        farA = std::max(farA, p.x);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
      }
      // A pad across the line is in the way of the probe itself.
      if (nearA <= 0 && farA >= 0) nearA = farA = 0;
      if (nearA < 0) return false;
      c.xLow = nearA;
      c.yLow = lo;
      c.yHigh = hi;
      c.xHigh = farA;
      return true;
    }
    default: return false;
  }
  if (nearA <= 0) return false;
  c.xLow = nearA;
  c.yLow = lo;
  c.yHigh = hi;
  c.xHigh = farA;
  return true;
}

// The entries in front of the probe, per layer, sorted by their nearer edge
// and then by their along start.
void SortEntries(Engine& e, PushPlan& plan) {
  ConflictEntry* entries = e.conflicts.Entries();
  std::vector<std::pair<std::pair<int64_t, int64_t>, int32_t>> keyed[32];
  for (int32_t i = 1; i <= e.conflicts.count; ++i) {
    ConflictEntry& c = entries[i];
    if (c.layer < kFirstCopperLayer || c.layer > kLastCopperLayer) continue;
    if (!((e.params.enabledLayers >> c.layer) & 1) || !PlaceEntry(e, plan.frame, c)) continue;
    c.spare = 0;
    const int32_t h = ConflictEntryWidth(e, i, c.layer) / 2;
    keyed[c.layer].push_back({{int64_t{c.xLow} - h, int64_t{c.yLow} - h}, i});
  }
  for (int32_t l = 0; l < 32; ++l) {
    plan.listHead[l] = 0;
    std::stable_sort(keyed[l].begin(), keyed[l].end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t k = keyed[l].size(); k-- > 0;) {
      entries[keyed[l][k].second].spare = plan.listHead[l];
      plan.listHead[l] = keyed[l][k].second;
    }
  }
  ConflictEntry& probe = entries[0];
  probe.kind = kConflictSegment;
  probe.layer = plan.layer;
  probe.xLow = 0;
  probe.yLow = 0;
  probe.yHigh = plan.lineLength;
  probe.xHigh = 0;
  probe.spare = plan.listHead[plan.layer];
}

// Both paths of every moved pin into the grid again.
void EnterMovedPaths(Engine& e) {
  for (int32_t i = 0; i < e.vertices.MovedCount(); ++i) {
    InsertPathIntoGrid(e, e.vertices.MovedPin(i));
    InsertFanoutIntoGrid(e, e.vertices.MovedPin(i));
  }
}

// Every moved path back as it was, with the grid's cells.
void RevertMoves(Engine& e) {
  for (int32_t i = 0; i < e.vertices.MovedCount(); ++i) {
    const int32_t pin = e.vertices.MovedPin(i);
    RemovePathFromGrid(e, pin);
    RemoveFanoutFromGrid(e, pin);
  }
  e.vertices.RevertMovedPins(e.nodes);
  EnterMovedPaths(e);
}

// Every moved path where the pushes left it keeps the clearance from the
// other nets' copper, the other moved paths included; with `apartOnly`
// from the other moved paths alone. Its vias' drills keep it from the holes
// of every via of their net, moved or not: nothing after the push parts two
// drills of one net.
bool MovedPathsKeepClearance(Engine& e, bool apartOnly) {
  std::vector<int32_t> moved;
  for (int32_t i = 0; apartOnly && i < e.vertices.MovedCount(); ++i) moved.push_back(e.vertices.MovedPin(i));
  for (int32_t i = 0; i < e.vertices.MovedCount(); ++i)
    if (!PinPathsKeepClearance(e, e.vertices.MovedPin(i), e.params.clearance, moved)) return false;
  return true;
}

void Finish(Engine& e) {
  CompactMovedPaths(e);
  RegridMovedPins(e);
}

// The probe's node record: the node room is made for.
void SetProbeNode(Engine& e, int32_t node) {
  if (e.conflicts.Entries()) e.conflicts.Entries()[0].node = node;
}

}  // namespace

bool MakeRoomForVia(Engine& e, int32_t node, int32_t x, int32_t y) {
  const int32_t net = e.nodes.Has(node) ? e.nodes[node].net : 0;
  const int32_t type = e.nets.Has(net) ? e.nets[net].viaType : 0;
  const int32_t r = e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDiameterWord] >> 1 : 0;
  e.vertices.ClearMovedPins();
  SetProbeNode(e, node);
  PushProbe& p = e.router.push;
  p.depth = r;
  p.width = kProbeWidth;
  struct Sweep {
    int32_t direction;
    Point from, to;
  };
  // Each push direction is the left-hand normal of its line.
  const Sweep sweeps[4] = {{4, {x, y - r}, {x, y + r}},
                           {0, {x, y + r}, {x, y - r}},
                           {2, {x - r, y}, {x + r, y}},
                           {6, {x + r, y}, {x - r, y}}};
  for (const Sweep& s : sweeps) {
    for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
      if (!((e.params.enabledLayers >> layer) & 1)) continue;
      p.x0 = s.from.x;
      p.y0 = s.from.y;
      p.x1 = s.to.x;
      p.y1 = s.to.y;
      p.kind = layer << kLayerShift | s.direction;
      if (!ResolveProbeConflicts(e)) {
        RevertMoves(e);
        return false;
      }
    }
  }
  Finish(e);
  return true;
}

bool MakeRoomForSegment(Engine& e, int32_t node, Point from, Point to, int32_t layer, bool keepList) {
  if (!keepList) e.vertices.ClearMovedPins();
  SetProbeNode(e, node);
  PushProbe& p = e.router.push;
  const int32_t d = DirectionBetween(from, to);
  p.width = kProbeWidth;
  p.kind = layer << kLayerShift | d;
  p.depth = static_cast<int32_t>(Manhattan(from, to));
  // Across the segment at its start, so that what lies across it within the
  // strip is pushed beyond its end.
  const Point a = MoveAlong(from, d - 2, kProbeWidth), b = MoveAlong(from, d + 2, kProbeWidth);
  p.x0 = a.x;
  p.y0 = a.y;
  p.x1 = b.x;
  p.y1 = b.y;
  if (!ResolveProbeConflicts(e)) {
    RevertMoves(e);
    return false;
  }
  Finish(e);
  return true;
}

bool ResolveProbeConflicts(Engine& e) {
  PushProbe& p = e.router.push;
  const ErrorState before = e.error;
  p.workingClearance = e.params.clearance;
  const Segment line{p.x0, p.y0, p.x1, p.y1, 1, 0};
  PushPlan plan;
  plan.frame.line = line;
  plan.frame.lineDirection = p.lineDirection = SegmentDirection(line);
  plan.frame.line.kind = p.lineDirection;
  plan.frame.pushDirection = p.kind & kDirectionBits;
  plan.frame.side = plan.frame.pushDirection == (p.lineDirection + 2) % 8 ? -1 : 1;
  plan.layer = (p.kind >> kLayerShift) & 31;
  plan.lineLength = static_cast<int32_t>(SegmentLength(p.x0, p.y0, p.x1, p.y1));
  for (int64_t reach = kFirstReach;; reach += kReachStep) {
    e.conflicts.ResetConflictNodes();
    plan.searchDistance = p.searchDistance = static_cast<int32_t>(p.depth + reach);
    plan.clearance = p.workingClearance;
    if (plan.clearance <= 0) return false;
    // The band from just behind the line to beyond the search distance.
    const int32_t shift = CeilHalf(p.width + plan.searchDistance);
    const Point a = MoveAlong({p.x0, p.y0}, plan.frame.pushDirection, shift);
    const Point b = MoveAlong({p.x1, p.y1}, plan.frame.pushDirection, shift);
    Segment band{a.x,
                 a.y,
                 b.x,
                 b.y,
                 p.width + plan.searchDistance + kBandMargin,
                 plan.layer << kLayerShift | p.lineDirection};
    plan.bandReach = p.width + plan.searchDistance + kBandMargin / 2;
    if (!CollectConflicts(e, band)) return false;
    SortEntries(e, plan);
    if (EvaluateConflictSet(e, plan)) {
      e.error = before;
      if (!ApplyPushes(e, plan)) return false;
      EnterMovedPaths(e);
      RemoveHairpinsOfMovedPaths(e);
      // The optimisation's trial replaces a path that exists, and no test
      // pass follows a command at a board point: their pushes must leave
      // every moved path clear. Elsewhere pushes could put two moved paths
      // of different nets on one line (several pushed aside by the same
      // step): they must at least keep apart from one another. A moved
      // path too near other copper the pass rips up and routes anew once
      // the connection is done (pushed_paths.h).
      return MovedPathsKeepClearance(e, !e.router.optimisation && !e.router.singleCommand);
    }
    if (e.error.reason != kReasonPushTooFar || reach >= kLastReach) return false;
  }
}

}  // namespace lrt

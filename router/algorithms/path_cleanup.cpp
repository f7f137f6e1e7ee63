#include "router/algorithms/path_cleanup.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "router/algorithms/loop_removal.h"
#include "router/algorithms/via_checks.h"
#include "router/algorithms/via_placement.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/conflict_sides.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

constexpr std::size_t kCleanupStates = 1000;

// 1: a stepped detour is pushed to the right first.
int32_t ProfileSidePreference(const Engine& e) {
  const RouterState& r = e.router;
  if (!r.profileFirst) return 1;
  const ConflictEntry* entries = e.conflicts.LayerEntries();
  const auto weight = [&](int32_t entry) {
    switch (entries[entry].kind) {
      case kConflictSegment: return 10;
      case kConflictVia: return 20;
      case kConflictPad: return 50;
      default: return -1;
    }
  };
  int32_t left = 0, right = 0, leftCount = 0, rightCount = 0;
  for (int32_t it = r.profileFirst; it; it = r.profile[it].next) {
    const ProfileItem& I = r.profile[it];
    if (I.leftConflict && I.leftLimit >= -50) {
      left += std::max(weight(I.leftConflict), 0);
      ++leftCount;
    }
    if (I.rightConflict && I.rightLimit <= 50) {
      if (weight(I.rightConflict) >= 0) right = weight(I.rightConflict);
      ++rightCount;
    }
  }
  return left > right || (left == right && leftCount >= rightCount) ? 1 : 0;
}

}  // namespace

namespace {

enum class EndResult { kDone, kStop, kFailed };

// The room for moving the segment from -> to sideways by d toward the side
// vertex: the smallest distance along it, less the clearance and half its
// width, to an object of another net lying within d of its axis on that
// side; found = false when no object lies there. kStop when the side vertex
// lies on neither side or nothing at all lies on that side.
EndResult JogRoom(Engine& e, int32_t pin, int32_t from, int32_t to, int32_t side, int32_t width,
                  int32_t layer, int64_t d, int64_t& room, bool& found) {
  const VertexStore& s = e.vertices;
  const Point a = PointOf(s[from]), b = PointOf(s[to]);
  const int32_t dir = DirectionBetween(a, b), toward = DirectionBetween(a, PointOf(s[side]));
  const bool left = toward == (dir + 2) % 8;
  if (!left && toward != (dir + 6) % 8) return EndResult::kStop;
  const int32_t clearance = e.params.clearance;
  const int64_t band = int64_t{width} + 2 * int64_t{clearance} + d;
  Segment probe = StepSegment(MoveAlong(a, toward, band / 2), MoveAlong(b, toward, band / 2),
                              static_cast<int32_t>(band), layer);
  if (!CollectLayerConflicts(e, probe, pin) || !ClassifyConflicts(e, StepSegment(a, b, width, layer), pin))
    return EndResult::kFailed;
  const int32_t head = left ? e.router.leftHead : e.router.rightHead;
  if (!head) return EndResult::kStop;
  const ConflictEntry* c = e.conflicts.LayerEntries();
  const int64_t near = int64_t{clearance} + width / 2;
  found = false;
  for (int32_t i = head; i; i = c[i].spare) {
    if (c[i].yHigh < 0 || std::llabs(int64_t{c[i].xLow}) >= near + d) continue;
    room = found ? std::min(room, c[i].yLow - near) : c[i].yLow - near;
    found = true;
  }
  return EndResult::kDone;
}

// The first sideways jog at one end of the pin's routed path moved away
// from the pad: v[0] is the end's vertex, v[1..3] the live vertices after
// it toward the other end.
EndResult SmoothEnd(Engine& e, int32_t pin, const int32_t (&v)[4], bool atStart) {
  VertexStore& s = e.vertices;
  if (s[v[1]].viaType) return atStart ? EndResult::kDone : EndResult::kStop;
  // Width and layer of the segment between two neighbours of this end.
  const auto leg = [&](int32_t near, int32_t far) -> const Vertex& { return atStart ? s[near] : s[far]; };
  const int64_t a = Manhattan(PointOf(s[v[0]]), PointOf(s[v[1]]));
  const int64_t b = Manhattan(PointOf(s[v[1]]), PointOf(s[v[2]]));
  int64_t room = 0;
  bool found = false;
  if (a < b) {
    const EndResult r =
        JogRoom(e, pin, v[1], v[2], v[0], leg(v[1], v[2]).width, leg(v[1], v[2]).layer, a, room, found);
    if (r != EndResult::kDone || !found || room < a) return r;
    // Never past the far end of the leg.
    room = std::min(room, b);
    const int32_t dir = DirectionBetween(PointOf(s[v[1]]), PointOf(s[v[2]]));
    const Point jogFrom = MoveAlong(PointOf(s[v[0]]), dir, room),
                jogTo = MoveAlong(PointOf(s[v[1]]), dir, room);
    const Vertex& jog = leg(v[0], v[1]);
    const int32_t width = atStart ? s[v[1]].width : jog.width, layer = jog.layer;
    const int32_t inserted = atStart ? s.InsertVertexAfter(v[0], jogFrom.x, jogFrom.y, 0, width, layer)
                                     : s.InsertVertexBefore(v[0], jogFrom.x, jogFrom.y, 0, width, layer);
    if (!inserted) return EndResult::kFailed;
    s[v[1]].x = jogTo.x;
    s[v[1]].y = jogTo.y;
    s.LaidInPlace();
    if (jogTo == PointOf(s[v[2]])) s.RemoveVertex(v[1], e.nodes[pin]);
    return EndResult::kDone;
  }
  if (s[v[2]].viaType || Manhattan(PointOf(s[v[2]]), PointOf(s[v[3]])) < b) return EndResult::kDone;
  const EndResult r =
      JogRoom(e, pin, v[2], v[3], v[1], leg(v[2], v[3]).width, leg(v[2], v[3]).layer, b, room, found);
  if (r != EndResult::kDone || !found || room < b) return r;
  room = std::min(room, Manhattan(PointOf(s[v[2]]), PointOf(s[v[3]])));
  const int32_t dir = DirectionBetween(PointOf(s[v[2]]), PointOf(s[v[3]]));
  for (int32_t k : {v[1], v[2]}) {
    const Point moved = MoveAlong(PointOf(s[k]), dir, room);
    s[k].x = moved.x;
    s[k].y = moved.y;
    s.LaidInPlace();
  }
  if (PointOf(s[v[2]]) == PointOf(s[v[3]]) && !s[v[3]].viaType &&
      (atStart ? s.NextLiveVertex(v[3]) : s.PrevLiveVertex(v[3])))
    s.RemoveVertex(v[3], e.nodes[pin]);
  return EndResult::kDone;
}

// The end's vertex and the three live vertices after it toward the other
// end; false when the path is shorter.
bool EndVertices(const VertexStore& s, int32_t end, bool atStart, int32_t (&v)[4]) {
  v[0] = end;
  for (int32_t k = 1; k < 4; ++k) {
    v[k] = atStart ? s.NextLiveVertex(v[k - 1]) : s.PrevLiveVertex(v[k - 1]);
    if (!v[k]) return false;
  }
  return true;
}

}  // namespace

int32_t SmoothSmdEnds(Engine& e, int32_t pin) {
  const NodeEntry& node = e.nodes[pin];
  VertexStore& s = e.vertices;
  if ((node.flags & kNodeFixed) || LiveVertexCount(s, node.routedPath, 5) < 5) return 1;
  RemovePathFromGrid(e, pin);
  EndResult r = EndResult::kDone;
  for (bool atStart : {true, false}) {
    int32_t first = node.routedPath;
    while (first && (s[first].flags & kVertexDeleted)) first = s[first].next;
    int32_t end = first;
    if (!atStart)
      for (int32_t n = s.NextLiveVertex(end); n; n = s.NextLiveVertex(n)) end = n;
    int32_t v[4];
    if (!EndVertices(s, end, atStart, v)) break;
    r = SmoothEnd(e, pin, v, atStart);
    if (r != EndResult::kDone) break;
  }
  InsertPathIntoGrid(e, pin);
  return r == EndResult::kFailed ? 0 : 1;
}

namespace {

// The stepped detour through the clearance profile of one segment.
class StepDetour {
 public:
  // A widening detour has the width given; else the net's width.
  StepDetour(Engine& e, int32_t cur, int32_t nxt, int32_t pin, const WidthDetour* widening = nullptr)
      : e_(e), r_(e.router), pin_(pin), nxt_(nxt), widening_(widening) {
    const Vertex& a = e.vertices[cur];
    const Vertex& b = e.vertices[nxt];
    start_ = PointOf(a);
    d_ = DirectionBetween(a, b);
    layer_ = a.layer;
    w_ = widening ? widening->width : e.nets.Has(e.nodes[pin].net) ? e.nets[e.nodes[pin].net].width : 0;
    eh_ = CeilHalf(w_) + r_.workingClearance;
  }

  int32_t Run() {
    int32_t it = r_.profileFirst;
    if (!it) return 0;
    // A widened segment too short for the band keeps its width: no chain.
    if (widening_ && Manhattan(start_, PointOf(e_.vertices[nxt_])) < 2 * int64_t{eh_}) return 1;
    int64_t f = r_.detourStart;
    int32_t lo = r_.profile[it].leftLimit, hi = r_.profile[it].rightLimit;
    const int64_t two = 2 * int64_t{eh_};
    const auto narrow = [&](int32_t l, int32_t h) { return int64_t{h} - l < two; };
    for (it = r_.profile[it].next; it; it = r_.profile[it].next) {
      const ProfileItem& I = r_.profile[it];
      if (narrow(lo, hi)) {
        if (narrow(I.leftLimit, I.rightLimit)) {
          lo = std::max(lo, I.leftLimit);
          hi = std::min(hi, I.rightLimit);
          continue;
        }
        const int64_t u = int64_t{I.alongStart} + eh_;
        auto [bl, bh] = BandOverRange(u);
        lo = std::max({lo, bl, I.leftLimit});
        hi = std::min({hi, bh, I.rightLimit});
        if (u - f >= two && int64_t{I.alongEnd} - I.alongStart >= two) {
          if (!Blocked(f, u, hi, lo)) return 0;
          lo = I.leftLimit;
          hi = I.rightLimit;
          f = u;
        }
        continue;
      }
      if (narrow(std::max(lo, I.leftLimit), std::min(hi, I.rightLimit))) {
        const int64_t m = int64_t{I.alongStart} - eh_;
        auto [bl, bh] = BandOverRange(m);
        bl = std::max(bl, I.leftLimit);
        bh = std::min(bh, I.rightLimit);
        if (narrow(I.leftLimit, I.rightLimit)) {
          if (m - f >= 2 * two) {
            if (!Append(f, m, Offset(hi, lo))) return 0;
            f = m;
          }
          lo = bl;
          hi = bh;
        } else {
          if (!Append(f, m, hi < eh_ || lo > -eh_ ? Offset(hi, lo) : 0)) return 0;
          f = m;
          lo = bl;
          hi = bh;
          if (narrow(bl, bh) && int64_t{I.alongEnd} - I.alongStart >= 2 * two) {
            if (!Blocked(m, int64_t{I.alongEnd} + eh_, bh, bl)) return 0;
            lo = I.leftLimit;
            hi = I.rightLimit;
            f = int64_t{I.alongEnd} + eh_;
          }
        }
        continue;
      }
      lo = std::max(lo, I.leftLimit);
      hi = std::min(hi, I.rightLimit);
    }
    if (!narrow(lo, hi)) return Append(f, r_.detourEnd, hi < eh_ || lo > -eh_ ? Offset(hi, lo) : 0) ? 1 : 0;
    if (!widening_) return Shove(f, int64_t{r_.detourEnd} + 1, hi, lo) ? 1 : 0;
    // A widening's last narrow stretch ends at the segment's end: one unit
    // beyond it would move the end vertex off the next segment's axis.
    return (widening_->push && Shove(f, int64_t{r_.detourEnd} + 1, hi, lo)) || Narrow(f, r_.detourEnd) ? 1
                                                                                                       : 0;
  }

 private:
  int32_t Offset(int32_t hi, int32_t lo) const {
    if (hi == -lo || (hi > eh_ && -lo > eh_)) return 0;
    return hi < -lo ? hi - eh_ : lo + eh_;
  }

  std::pair<int32_t, int32_t> BandOverRange(int64_t u) const {
    int32_t it = r_.profileFirst;
    while (it && r_.profile[it].alongEnd < u - eh_) it = r_.profile[it].next;
    if (!it) return {-eh_, eh_};
    int32_t lo = r_.profile[it].leftLimit, hi = r_.profile[it].rightLimit;
    for (it = r_.profile[it].next; it && r_.profile[it].alongStart <= u + eh_; it = r_.profile[it].next) {
      lo = std::max(lo, r_.profile[it].leftLimit);
      hi = std::min(hi, r_.profile[it].rightLimit);
    }
    return {lo, hi};
  }

  // Where a widening finds no room and pushes nothing, the stretch stays on
  // the axis with the old width; the next stretches have the new one again.
  bool Narrow(int64_t s, int64_t t) {
    if (!e_.error.ClearNonFatalError()) return false;
    const int32_t wide = w_;
    w_ = widening_->narrow;
    const bool ok = Append(s, t, 0);
    w_ = wide;
    return ok;
  }

  bool Blocked(int64_t s, int64_t t, int32_t hi, int32_t lo) {
    if (!widening_) return Shove(s, t, hi, lo);
    return (widening_->push && Shove(s, t, hi, lo)) || Narrow(s, t);
  }

  bool Append(int64_t s, int64_t t, int32_t v) {
    const Point p = MoveAlong(MoveAlong(start_, d_, s), v >= 0 ? d_ - 2 : d_ + 2, std::abs(v));
    const Point q = MoveAlong(MoveAlong(start_, d_, t), v >= 0 ? d_ - 2 : d_ + 2, std::abs(v));
    VertexStore& store = e_.vertices;
    int32_t pv;
    if (!r_.detourHead) {
      pv = store.AllocVertex();
      if (!pv) return false;
      store[pv] = Vertex{p.x, p.y, 0, kVertexNew, static_cast<uint8_t>(layer_), 0, w_,
                         0,   0,   0, 0,          store.LayingClearance()};
      r_.detourHead = pv;
    } else {
      pv = store.InsertVertexAfter(r_.detourTail, p.x, p.y, 0, w_, layer_);
      if (!pv) return false;
      store[pv].flags = kVertexNew;
    }
    r_.detourTail = pv;
    const int32_t qv = store.InsertVertexAfter(pv, q.x, q.y, 0, w_, layer_);
    if (!qv) return false;
    store[qv].flags = kVertexNew;
    r_.detourTail = qv;
    return true;
  }

  // The stretch s..t where the band is too narrow: other nets are pushed
  // aside, to the preferred side first, and the stretch runs e from the
  // limit that stays.
  bool Shove(int64_t s, int64_t t, int32_t hi, int32_t lo) {
    // A widened stretch does not push yet: its band and lateral position are
    // those of the net's width.
    if (widening_) return false;
    PushProbe& p = e_.router.push;
    const ErrorState before = e_.error;
    const Point a = MoveAlong(start_, d_, s), b = MoveAlong(start_, d_, t);
    const bool rightFirst = ProfileSidePreference(e_) == 1;
    for (const bool right : {rightFirst, !rightFirst}) {
      p.x0 = a.x;
      p.y0 = a.y;
      p.x1 = b.x;
      p.y1 = b.y;
      p.width = w_;
      p.kind = layer_ << kLayerShift | ((right ? d_ + 6 : d_ + 2) % 8);
      const int32_t lateral = right ? lo + eh_ : hi - eh_;
      p.depth = right ? lateral : -lateral;
      if (!ResolveProbeConflicts(e_)) {
        // A side that does not give way refuses this push only, not the run.
        if (e_.error.IsPushRefusal()) e_.error = before;
        continue;
      }
      MarkRedundantVertices(e_, pin_);
      return Append(s, t, lateral);
    }
    return false;
  }

  Engine& e_;
  RouterState& r_;
  int32_t pin_, nxt_;
  const WidthDetour* widening_;
  Point start_{};
  int32_t d_ = 0, layer_ = 0, w_ = 0, eh_ = 0;
};

}  // namespace

int32_t BuildStepDetour(Engine& e, int32_t cur, int32_t nxt, int32_t pin) {
  return StepDetour(e, cur, nxt, pin).Run();
}

int32_t BuildWidthDetour(Engine& e, int32_t cur, int32_t nxt, int32_t pin, const WidthDetour& widths) {
  return StepDetour(e, cur, nxt, pin, &widths).Run();
}

void TidyAndCommit(Engine& e, int32_t pin) {
  StraightenJogs(e, pin, 0);
  MarkRedundantVertices(e, pin);
  CollapseSteps(e, pin);
  MarkRedundantVertices(e, pin);
  e.vertices.CommitPinPaths(e.nodes[pin]);
}

int32_t RemoveLoopsPass(Engine& e) {
  e.router.workingClearance = e.params.clearance;
  if (!e.nodes.Has(e.orderHead)) return 0;
  e.router.cleanupChanged = false;
  const uint64_t before = PathsFingerprint(e);
  const auto tidy = [&](int32_t pin) {
    MarkRedundantVertices(e, pin);
    TidyAndCommit(e, pin);
    RemovePathFromGrid(e, pin);
    const bool ok = ImproveViaPositions(e, pin);
    InsertPathIntoGrid(e, pin);
    return ok;
  };
  for (int32_t pin = e.orderHead; e.nodes.Has(pin); pin = e.nodes[pin].nextInOrder) {
    NodeEntry& n = e.nodes[pin];
    if (n.flags & kNodeFixed) continue;
    if (n.routedPath && !tidy(pin)) return 0;
    if (e.nodes[pin].fanoutPath) {
      const int32_t routed = e.nodes[pin].routedPath;
      RemovePathFromGrid(e, pin);
      e.nodes[pin].routedPath = e.nodes[pin].fanoutPath;
      e.nodes[pin].fanoutPath = 0;
      const bool ok = tidy(pin);
      e.nodes[pin].fanoutPath = e.nodes[pin].routedPath;
      e.nodes[pin].routedPath = routed;
      InsertPathIntoGrid(e, pin);
      if (!ok) return 0;
    }
  }
  // Nothing left to tidy: the loops between the paths that meet at a pin.
  if (!e.router.cleanupChanged)
    for (int32_t pin = e.orderHead; e.nodes.Has(pin); pin = e.nodes[pin].nextInOrder)
      if (!(e.nodes[pin].flags & kNodeFixed) && !RemoveLoopsAtPin(e, pin)) break;
  // The tidying and the via moves may undo what the loop removal did in an
  // earlier cycle, and the loop removal then does it again: a cycle that
  // leaves the paths as they were at the start of this run of cycles, or
  // after one of its cycles, would repeat itself for ever, so it asks for no
  // other. A run starts anew when the paths changed between two cycles.
  std::vector<uint64_t>& seen = e.router.cleanupStates;
  if (seen.empty() || seen.back() != before || seen.size() >= kCleanupStates) seen = {before};
  const uint64_t after = PathsFingerprint(e);
  const bool repeated = std::find(seen.begin(), seen.end(), after) != seen.end();
  seen.push_back(after);
  return e.router.cleanupChanged && !repeated ? 1 : 0;
}

}  // namespace lrt

#include "router/algorithms/trace_widths.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "router/algorithms/path_acceptance.h"
#include "router/algorithms/path_cleanup.h"
#include "router/algorithms/via_reduction.h"
#include "router/engine/bucket_grid.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/conflict_sides.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"
#include "router/engine/value_range.h"

namespace lrt {

namespace {

constexpr int32_t kCheckTolerance = 7;
constexpr int32_t kDefaultWorkingClearance = 25400;
constexpr int32_t kProbeMargin = 63500;

int32_t NetWidth(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  return e.nets.Has(net) ? e.nets[net].width : 0;
}

Segment SegmentOf(const Vertex& a, const Vertex& b, int32_t width) {
  return {a.x, a.y, b.x, b.y, width, DirectionBetween(PointOf(a), PointOf(b)) | (a.layer << kLayerShift)};
}

bool SharesAxis(const Vertex& a, const Vertex& b) { return a.x == b.x || a.y == b.y; }

// The smallest inner width, or the net's width when the path's widths are
// uniform; at least the net's width.
int32_t NarrowingFloor(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  if (!n.routedPath) return 0;
  const VertexStore& s = e.vertices;
  const int32_t net = NetWidth(e, pin);
  int32_t smallest = 0;
  bool uniform = true;
  for (int32_t v = s.NextLiveVertex(n.routedPath); v && s.NextLiveVertex(v); v = s.NextLiveVertex(v)) {
    smallest = smallest ? std::min(smallest, s[v].width) : s[v].width;
    if (s[v].width != s[s.PrevLiveVertex(v)].width) uniform = false;
  }
  int32_t floor = uniform || !smallest ? net : smallest;
  if (uniform && ExpandStep(e, net) < 0) floor = net - ExpandStep(e, net);
  return std::max(floor, net);
}

// True when the probe around the segment meets nothing of another net. A
// probe that cannot be completed counts as a meeting.
bool ClearOfOtherNets(Engine& e, int32_t pin, Segment probe) {
  if (!CollectLayerConflicts(e, probe, pin)) {
    e.error.ClearNonFatalError();
    return false;
  }
  const int32_t net = e.nodes[pin].net;
  const ConflictEntry* c = e.conflicts.LayerEntries();
  for (int32_t i = 1; i <= e.conflicts.layerCount; ++i)
    if (c[i].node != pin && !(net && e.nodes[c[i].node].net == net)) return false;
  return true;
}

// One widening of the pin's routed path, which is a copy of the old one:
// each segment takes the new width where the clearance profile leaves room,
// moved sideways when the axis is not free, or in stepped stretches where only
// part of it has room.
class Widening {
 public:
  Widening(Engine& e, int32_t pin) : e_(e), r_(e.router), s_(e.vertices), pin_(pin) {}

  bool Run(int32_t key) {
    if (r_.workingClearance == 0) r_.workingClearance = kDefaultWorkingClearance;
    const int32_t net = NetWidth(e_, pin_);
    int32_t m = MinPathWidth(e_, pin_);
    if (m < net || m == 0) m = net;
    wide_ = static_cast<int32_t>(std::min<int64_t>(int64_t{m} + ExpandStep(e_, m), kWidestTrace));
    // The probe reaches far enough for the wider of the two widths, so that
    // a large step can be taken where nothing is near.
    probe_ = ClampSpan(4 * (int64_t{std::max(m, wide_)} + 2 * int64_t{r_.workingClearance} + kProbeMargin));
    for (int32_t b = first(); b;) {
      const int32_t e = s_.NextLiveVertex(b);
      if (!e) break;
      // A segment at least as wide as the new width is left as it is.
      if ((key == 0 || key == b) && wide_ > s_[b].width && !WidenSegment(b, e)) return false;
      b = e;
    }
    return s_.MovedPathsOrthogonal(e_.nodes, pin_);
  }

 private:
  int32_t first() const { return e_.nodes[pin_].routedPath; }
  bool IsEnd(int32_t v) const { return v == first() || !s_.NextLiveVertex(v); }

  bool WidenSegment(int32_t b, int32_t e) {
    old_ = s_[b].width;
    const Segment seg = SegmentOf(s_[b], s_[e], wide_);
    // The detour starts at the segment's own start, also after segments that
    // were left as they are.
    r_.lastVertex = b;
    r_.lastAlong = r_.lastAcross = 0;
    Segment probe = seg;
    probe.width = probe_;
    if (!CollectLayerConflicts(e_, probe, pin_) || !ClassifyConflicts(e_, seg, pin_)) return false;
    if (!BuildClearanceProfile(e_, seg, probe_)) return false;
    ProfileBand(e_, probe_ / 2);
    s_[b].width = wide_;
    s_.LaidInPlace();
    if (!Shift(seg, b, e)) return false;
    CheckWiderSegments(b, e);
    return true;
  }

  // Moves the widened segment b -> e sideways where its axis is not free,
  // or builds it in stepped stretches where the band is too narrow.
  bool Shift(const Segment& seg, int32_t b, int32_t e) {
    const int32_t wc = r_.workingClearance, half = CeilHalf(wide_) + wc;
    const int32_t d = DirectionOf(seg);
    r_.detourStart = r_.lastAlong;
    r_.detourEnd = r_.profileEnd - half;
    r_.detourDirection = d;
    if (int64_t{r_.bandCeiling} - r_.bandFloor < int64_t{wide_} + 2 * wc) {
      if (!e_.params.segmentationSwitch) {
        s_[b].width = old_;
        return true;
      }
      r_.detourHead = r_.detourTail = 0;
      if (BuildWidthDetour(e_, b, e, pin_, {wide_, old_, e_.params.shiftSwitch != 0})) {
        SpliceWidthDetour(b, e);
      } else {
        s_[b].width = old_;
        e_.vertices.FreeChain(r_.detourHead);
        r_.detourHead = r_.detourTail = 0;
      }
      return e_.error.ClearNonFatalError();
    }
    if (r_.bandCeiling >= half && r_.bandFloor <= -half) return true;
    if (!e_.params.shiftSwitch && (b == first() || !s_.NextLiveVertex(e))) {
      s_[b].width = old_;
      return true;
    }
    const int32_t shift =
        std::abs(r_.bandCeiling) < std::abs(r_.bandFloor) ? r_.bandCeiling - half : r_.bandFloor + half;
    const int32_t across = shift >= 1 ? d - 2 : d + 2, steps = std::abs(shift);
    const Point start{seg.x0, seg.y0};
    const auto place = [&](int32_t v, int64_t along, bool after) {
      if (!s_[v].viaType && !IsEnd(v)) {
        const Point p = MoveAlong(PointOf(s_[v]), across, steps);
        s_[v].x = p.x;
        s_[v].y = p.y;
        s_.LaidInPlace();
        return true;
      }
      const Point p = MoveAlong(MoveAlong(start, d, along), across, steps);
      const int32_t n = after ? s_.InsertVertexAfter(v, p.x, p.y, 0, wide_, s_[b].layer)
                              : s_.InsertVertexBefore(v, p.x, p.y, 0, wide_, s_[b].layer);
      if (n) s_[n].flags = kVertexNew;
      return n != 0;
    };
    return place(b, r_.detourStart, true) && place(e, r_.detourEnd, false);
  }

  // Links the stepped chain between b and e; b and e take the chain's ends
  // unless they are vias or the path's ends.
  void SpliceWidthDetour(int32_t b, int32_t e) {
    const int32_t head = r_.detourHead, tail = r_.detourTail;
    r_.detourHead = r_.detourTail = 0;
    if (!head || !tail || !SharesAxis(s_[b], s_[head]) || !SharesAxis(s_[e], s_[tail])) {
      s_[b].width = old_;
      e_.vertices.FreeChain(head);
      return;
    }
    NodeEntry& n = e_.nodes[pin_];
    const bool vertical = s_[b].x == s_[e].x;
    const bool moveB = !s_[b].viaType && !IsEnd(b), moveE = !s_[e].viaType && !IsEnd(e);
    s_[b].next = head;
    s_[head].prev = b;
    s_[b].width = s_[head].width;
    s_[tail].next = e;
    s_[e].prev = tail;
    s_[tail].width = s_[e].width;
    s_.LaidInPlace();
    if (moveB) {
      s_[b].x = s_[head].x;
      s_[b].y = s_[head].y;
      s_.RemoveVertex(head, n);
    }
    if (!moveE) return;
    if (SharesAxis(s_[e], s_[tail])) {
      s_[e].x = s_[tail].x;
      s_[e].y = s_[tail].y;
      s_.RemoveVertex(tail, n);
    } else if (vertical) {
      s_[e].x = s_[tail].x;
    } else {
      s_[e].y = s_[tail].y;
    }
  }

  // Every segment from b up to e that comes nearer than the clearance (less a
  // small tolerance) to another net falls back to the old width, or to the
  // net's width when that is at least half of the segment's.
  void CheckWiderSegments(int32_t b, int32_t e) {
    const int32_t net = NetWidth(e_, pin_);
    for (int32_t a = b; a && a != e; a = s_.NextLiveVertex(a)) {
      const int32_t n = s_.NextLiveVertex(a);
      if (!n) break;
      if (ClearOfOtherNets(e_, pin_,
                           SegmentOf(s_[a], s_[n], s_[a].width + 2 * e_.params.clearance - kCheckTolerance)))
        continue;
      s_[a].width = net < s_[a].width / 2 ? old_ : net;
    }
  }

  Engine& e_;
  RouterState& r_;
  VertexStore& s_;
  int32_t pin_;
  int32_t wide_ = 0, old_ = 0, probe_ = 0;
};

struct SegmentKey {
  int32_t x0, y0, x1, y1, width, layer;
  bool operator==(const SegmentKey&) const = default;
};

std::vector<SegmentKey> Segments(const Engine& e, int32_t first) {
  std::vector<SegmentKey> segments;
  const VertexStore& s = e.vertices;
  for (int32_t v = first, n = s.NextLiveVertex(v); n; v = n, n = s.NextLiveVertex(n))
    segments.push_back({s[v].x, s[v].y, s[n].x, s[n].y, s[v].width, s[v].layer});
  return segments;
}

// Every segment of the new path that the old one did not have keeps the
// clearance to every other net: the last word on a widening, whatever the
// shifts and fallbacks left behind.
bool NewSegmentsKeepClearance(Engine& e, int32_t pin, int32_t old) {
  const std::vector<SegmentKey> before = Segments(e, old);
  const VertexStore& s = e.vertices;
  const int32_t first = e.nodes[pin].routedPath;
  for (int32_t v = first, n = s.NextLiveVertex(v); n; v = n, n = s.NextLiveVertex(n)) {
    const SegmentKey segment{s[v].x, s[v].y, s[n].x, s[n].y, s[v].width, s[v].layer};
    if (std::find(before.begin(), before.end(), segment) != before.end()) continue;
    if (!ClearOfOtherNets(e, pin,
                          SegmentOf(s[v], s[n], s[v].width + 2 * e.params.clearance - kCheckTolerance)))
      return false;
  }
  return true;
}

}  // namespace

int32_t ExpandStep(const Engine& e, int32_t width) {
  const Parameters& p = e.params;
  if (p.expandRelative) return p.expandDivisor ? width / p.expandDivisor : 0;
  return p.expandStep;
}

int32_t MinPathWidth(const Engine& e, int32_t pin) {
  const NodeEntry& n = e.nodes[pin];
  const int32_t net = NetWidth(e, pin);
  if (!n.routedPath) return net;
  const VertexStore& s = e.vertices;
  int32_t smallest = 0;
  for (int32_t v = n.routedPath; v && s.NextLiveVertex(v); v = s.NextLiveVertex(v))
    smallest = smallest ? std::min(smallest, s[v].width) : s[v].width;
  return std::max(smallest, net);
}

bool ExpandPathWidth(Engine& e, int32_t pin, int32_t vertex) {
  if (!e.nodes.Has(pin) || !e.nodes[pin].routedPath || (e.nodes[pin].flags & kNodeFixed)) return true;
  VertexStore& s = e.vertices;
  e.router.workingClearance = e.params.clearance;
  s.ClearMovedPins();
  SetHeaderPin(e, pin);
  // The old path leaves the grid and is kept aside; the pin is widened on a
  // copy, and the old path comes back when anything fails.
  RemovePathFromGrid(e, pin);
  const int32_t old = e.nodes[pin].routedPath;
  e.nodes[pin].routedPath = 0;
  const auto restore = [&] {
    s.RevertMovedPins(e.nodes);
    RegridMovedPins(e);
    s.FreePinPath(e.nodes[pin]);
    e.nodes[pin].routedPath = old;
    InsertPathIntoGrid(e, pin);
    SetHeaderPin(e, 0);
    return e.error.ClearNonFatalError();
  };
  if (!CopyLiftedPath(e, pin, old)) return restore();
  int32_t key = 0;
  if (vertex) {
    key = vertex;
    for (int32_t v = e.nodes[pin].routedPath; v; v = s.NextLiveVertex(v))
      if (s[v].x == s[vertex].x && s[v].y == s[vertex].y) {
        key = v;
        break;
      }
  }
  if (!Widening(e, pin).Run(key) || !NewSegmentsKeepClearance(e, pin, old)) return restore();
  SetHeaderPin(e, 0);
  MarkRedundantVertices(e, pin);
  s.CommitPinPaths(e.nodes[pin]);
  InsertPathIntoGrid(e, pin);
  e.vertices.FreeChain(old);
  CleanUpMovedPaths(e);
  RegridMovedPins(e);
  return e.error.ClearNonFatalError();
}

void ShrinkPathWidth(Engine& e, int32_t pin, int32_t vertex) {
  if (!e.nodes.Has(pin) || !e.nodes[pin].routedPath || (e.nodes[pin].flags & kNodeFixed)) return;
  const int32_t net = NetWidth(e, pin);
  const int32_t floor = std::max(NarrowingFloor(e, pin), net);
  VertexStore& s = e.vertices;
  for (int32_t v = e.nodes[pin].routedPath; v; v = s.NextLiveVertex(v)) {
    if (vertex && v != vertex) continue;
    // Narrowing never widens: a floor above a vertex's own width (a narrow
    // segment beside wider ones) leaves that width as it is, since no
    // clearance is checked here.
    const int32_t x = s[v].width, y = x - ExpandStep(e, x);
    s[v].width = std::min(x, (y <= net || y < floor) ? floor : y);
  }
  MarkRedundantVertices(e, pin);
  CollapseSteps(e, pin);
  MarkRedundantVertices(e, pin);
  s.CommitPinPaths(e.nodes[pin]);
}

}  // namespace lrt

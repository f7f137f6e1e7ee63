/*
 * Turns a candidate path into one that keeps its clearances, then commits it or takes it back out.
 * AcceptPath enters the candidate into the grid and has the Legaliser walk its segments; for each
 * one conflicts are collected and classified, cut into a profile of stretches, and reduced to one
 * free band that decides between a sideways shift and a stepped detour. These steps hand their
 * results on through the router state, so their order matters. Replaced vertices are only flagged
 * as deleted until the path is tidied, and a refusal restores paths that were pushed aside.
 */
#include "router/algorithms/path_acceptance.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "router/algorithms/path_cleanup.h"
#include "router/algorithms/path_cost.h"
#include "router/algorithms/via_checks.h"
#include "router/engine/clearance_probe.h"
#include "router/engine/conflict_sides.h"
#include "router/engine/corner_cleanup.h"
#include "router/engine/engine.h"
#include "router/engine/grid_paths.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"
#include "router/engine/value_range.h"

namespace lrt {

namespace {

constexpr int32_t kDefaultWorkingClearance = 25400;

// How far (Manhattan) a via of the pin's net may stand from a joined path's
// via before their drills come within the clearance: such a via shares the
// other's place, where two drills would break into each other.
int32_t CrowdedViaReach(const Engine& e, int32_t pin) {
  const int32_t net = e.nodes[pin].net;
  const int32_t type = e.nets.Has(net) ? e.nets[net].viaType : 0;
  const int32_t drill = e.viaTypes.Has(type) ? e.viaTypes[type].word[kViaDrillWord] : 0;
  // A straight distance d can measure up to d times the square root of 2 in Manhattan terms, at 45
  // degrees, so the reach is stretched and rounded up: drill 300 and clearance 100 give 566.
  return static_cast<int32_t>(std::ceil(std::sqrt(2.0) * (int64_t{drill} + e.params.clearance)));
}

// One surface-mounted end is enough, whether it is the pin's own or its partner's.
bool IsSmd(const Engine& e, int32_t pin) {
  if (!e.nodes.Has(pin)) return false;
  const NodeEntry& n = e.nodes[pin];
  return (n.flags & kNodeSmd) || (e.nodes.Has(n.partner) && (e.nodes[n.partner].flags & kNodeSmd));
}

// The segments of the candidate as it was entered into the grid, so that a
// discarded candidate leaves no cell behind.
std::vector<Segment> PathSegments(const Engine& e, int32_t head) {
  std::vector<Segment> segments;
  const VertexStore& s = e.vertices;
  for (int32_t v = head; v && s[v].next; v = s[v].next)
    segments.push_back({s[v].x, s[v].y, s[s[v].next].x, s[s[v].next].y, s[v].width, 0});
  return segments;
}

// Trial and refusal: the moved paths restored, the candidate out of the grid
// and freed.
void DiscardCandidate(Engine& e, int32_t pin, const std::vector<Segment>& entered) {
  // The pushed paths get their old shape back first, so that regridding them enters the restored
  // geometry.
  e.vertices.RevertMovedPins(e.nodes);
  RegridMovedPins(e);
  RemovePathFromGrid(e, pin);
  // Legalising may have changed the chain since it was entered, so the original cells are taken
  // out from the saved segments.
  for (const Segment& s : entered) e.grid.UnregisterSegmentCells(pin, s);
  InsertFanoutIntoGrid(e, pin);
  NodeEntry& n = e.nodes[pin];
  e.vertices.FreeChain(n.routedPath);
  n.routedPath = 0;
  n.flags &= ~kNodeCandidate;
}

// Items are handed out from 1 upwards, since 0 ends the links and here means a full table; they
// are only reclaimed when the next profile resets the count.
int32_t NewItem(RouterState& r) {
  if (r.profileCount >= kProfileItems) return 0;
  return ++r.profileCount;
}

// Links item n after item a.
void LinkAfter(RouterState& r, int32_t a, int32_t n) {
  ProfileItem& A = r.profile[a];
  r.profile[n].prev = a;
  r.profile[n].next = A.next;
  if (A.next) r.profile[A.next].prev = n;
  A.next = n;
}

// Unlike LinkAfter, this may put the new item at the front, and then the list head has to follow.
void LinkBefore(RouterState& r, int32_t a, int32_t n) {
  ProfileItem& A = r.profile[a];
  r.profile[n].next = a;
  r.profile[n].prev = A.prev;
  if (A.prev)
    r.profile[A.prev].next = n;
  else
    r.profileFirst = n;
  A.prev = n;
}

// Limits are signed offsets from the segment's axis, positive to the right and negative to the
// left.
void Claim(ProfileItem& item, bool right, int32_t entry, int32_t limit) {
  if (right) {
    item.rightConflict = entry;
    item.rightLimit = limit;
  } else {
    item.leftConflict = entry;
    item.leftLimit = limit;
  }
}

// Applies one side entry with along range [s, t] and near edge c.
bool ApplyEntry(Engine& e, bool right, int32_t entry, int32_t s, int32_t t, int32_t c) {
  RouterState& r = e.router;
  // The copy carries over the claim already made on the other side; its links are copied too and
  // must be reset by linking it.
  const auto split = [&](int32_t from) {
    const int32_t n = NewItem(r);
    if (!n) return 0;
    r.profile[n] = r.profile[from];
    return n;
  };
  for (int32_t it = r.profileFirst; it;) {
    ProfileItem& I = r.profile[it];
    const int32_t conflict = right ? I.rightConflict : I.leftConflict;
    // A stretch already claimed on this side is passed over, so the entry applied first keeps it.
    // Ranges that merely touch do not overlap.
    if (conflict || !(s < I.alongEnd && I.alongStart < t)) {
      it = I.next;
      continue;
    }
    const int32_t lo = I.alongStart, hi = I.alongEnd;
    // The entry reaches the item's end or beyond. Entry 40..130 on items 0..100 and 100..200
    // leaves 0..40 free, claims a new 40..100, then goes on to the second item and claims 100..130
    // at its front.
    if (t == hi || t > hi) {
      int32_t claimed = it;
      if (lo < s) {
        claimed = split(it);
        if (!claimed) return e.error.Fail(kLocAcceptProfile, kReasonProfileFull);
        r.profile[claimed].alongStart = s;
        r.profile[claimed].alongEnd = hi;
        LinkAfter(r, it, claimed);
        r.profile[it].alongEnd = s;
      }
      Claim(r.profile[claimed], right, entry, c);
      if (t == hi) return true;
      it = r.profile[claimed].next;
      continue;
    }
    // t < hi
    if (lo < s) {
      // The entry lies inside the item, which splits in three: 30..60 on 0..100 gives 0..30,
      // 30..60 and 60..100, with only the middle one claimed.
      const int32_t mid = split(it), rest = mid ? split(it) : 0;
      if (!rest) return e.error.Fail(kLocAcceptProfile, kReasonProfileFull);
      r.profile[it].alongEnd = s;
      r.profile[mid].alongStart = s;
      r.profile[mid].alongEnd = t;
      r.profile[rest].alongStart = t;
      r.profile[rest].alongEnd = hi;
      LinkAfter(r, it, mid);
      LinkAfter(r, mid, rest);
      Claim(r.profile[mid], right, entry, c);
    } else {
      const int32_t front = split(it);
      if (!front) return e.error.Fail(kLocAcceptProfile, kReasonProfileFull);
      r.profile[front].alongStart = lo;
      r.profile[front].alongEnd = t;
      LinkBefore(r, it, front);
      r.profile[it].alongStart = t;
      Claim(r.profile[front], right, entry, c);
    }
    return true;
  }
  return true;
}

// Walks the candidate's segments from the pin, laying new vertices between the old ones. Each
// segment starts from where the previous one ended after its move, tracked in lastVertex.
class Legaliser {
 public:
  Legaliser(Engine& e, int32_t pin) : e_(e), r_(e.router), pin_(pin), s_(e.vertices) {}

  bool Run() {
    if (r_.workingClearance == 0) r_.workingClearance = kDefaultWorkingClearance;
    NodeEntry& n = e_.nodes[pin_];
    w_ = e_.nets.Has(n.net) ? e_.nets[n.net].width : 0;
    if (!n.routedPath) return e_.error.Fail(kLocLegalise, kReasonNoRoutedPath);
    const int32_t old = n.routedPath;
    // The old first vertex may be flagged as deleted when its segment moves, so a copy in front of
    // it becomes the fixed start of the path.
    const int32_t copy = s_.InsertVertexBefore(old, s_[old].x, s_[old].y, 0, w_, s_[old].layer);
    if (!copy) return false;
    s_[copy].flags = kVertexNew;
    e_.nodes[pin_].routedPath = copy;
    SetHeaderPin(e_, pin_);
    r_.lastVertex = copy;
    for (int32_t cur = old, nxt = s_.NextLiveVertex(old); nxt; cur = nxt, nxt = s_.NextLiveVertex(nxt)) {
      Segment seg{s_[cur].x, s_[cur].y, s_[nxt].x, s_[nxt].y, w_, 0};
      seg.kind = DirectionBetween(s_[cur], s_[nxt]) | (s_[cur].layer << kLayerShift);
      if (seg.x0 == seg.x1 && seg.y0 == seg.y1) continue;
      // The previous segment's move shifts this one's start. If an eastward segment moved 5 north,
      // a following northward one begins 5 along its own axis.
      const Point last = PointInSegmentFrame(PointOf(s_[r_.lastVertex]), seg);
      r_.lastAlong = last.y;
      r_.lastAcross = last.x;
      const int32_t p = ClampSpan(4 * (int64_t{w_} + 2 * int64_t{r_.workingClearance} + 63500));
      Segment probe = seg;
      // Obstacles are collected over the wide probe but classified against the segment itself,
      // whose axis the profile's offsets refer to.
      probe.width = p;
      if (!CollectLayerConflicts(e_, probe, pin_)) return false;
      if (!ClassifyConflicts(e_, seg, pin_)) return false;
      if (!BuildClearanceProfile(e_, seg, p)) return false;
      ProfileBand(e_, p / 2);
      s_[cur].width = w_;
      if (!ShiftSegment(seg, cur, nxt)) return false;
    }
    int32_t last = e_.nodes[pin_].routedPath;
    for (int32_t v = last; v; v = s_.NextLiveVertex(v)) last = v;
    s_[last].width = w_;
    // Every segment as legalised, its round ends included, measured at its
    // own width: the profile leaves out copper on its line beyond its ends.
    if (!PathKeepsClearance(e_, pin_)) return false;
    return s_.MovedPathsOrthogonal(e_.nodes, pin_) &&
           s_.MovedPathsInsideBoard(e_.nodes, pin_, e_.params.board, e_.params.clearance);
  }

 private:
  bool ShiftSegment(const Segment& seg, int32_t cur, int32_t nxt) {
    const int32_t e = CeilHalf(w_) + r_.workingClearance;
    const int32_t d = DirectionOf(seg);
    r_.detourStart = r_.lastAlong;
    // The profile runs half a width plus the clearance past the segment, so taking that off gives
    // the segment's length again, or less where an obstacle cut the profile short.
    r_.detourEnd = r_.profileEnd - e;
    r_.detourDirection = d;
    // No single straight line fits such a band, so the segment is broken into steps. A chain left
    // half built by a failure belongs to nobody yet and is freed here.
    if (int64_t{r_.bandCeiling} - r_.bandFloor < int64_t{w_} + 2 * r_.workingClearance) {
      r_.detourHead = r_.detourTail = 0;
      if (!BuildStepDetour(e_, cur, nxt, pin_)) {
        e_.vertices.FreeChain(r_.detourHead);
        r_.detourHead = r_.detourTail = 0;
        return false;
      }
      return SpliceDetour(cur, nxt);
    }
    int32_t shift = 0;
    // The axis stays if both limits leave room, else it moves just far enough from the nearer one.
    // With width 100 and clearance 50, e is 100; a band of -300..60 gives 60 - 100 = -40, exactly
    // 100 from the limit at 60.
    if (!(r_.bandCeiling >= e && r_.bandFloor <= -e))
      shift = std::abs(r_.bandCeiling) < std::abs(r_.bandFloor) ? r_.bandCeiling - e : r_.bandFloor + e;
    const Point start{seg.x0, seg.y0};
    return MoveSegment(cur, nxt, shift, MoveAlong(start, d, r_.detourStart),
                       MoveAlong(start, d, r_.detourEnd), d, s_[cur].layer);
  }

  bool MoveSegment(int32_t cur, int32_t nxt, int32_t shift, Point a, Point b, int32_t d, int32_t layer) {
    const int32_t perp = shift > 0 ? d - 2 : d + 2;
    const int32_t m = std::abs(shift);
    // A via stays where it is because it joins two layers; the moved segment reaches it by a jog.
    if (!s_[cur].viaType) s_[cur].flags |= kVertexDeleted;
    const Point p = MoveAlong(a, perp, m), q = MoveAlong(b, perp, m);
    const int32_t ns = s_.InsertVertexAfter(cur, p.x, p.y, 0, w_, layer);
    if (!ns) return false;
    s_[ns].flags = kVertexNew;
    const int32_t ne = s_.InsertVertexBefore(nxt, q.x, q.y, 0, w_, layer);
    if (!ne) return false;
    s_[ne].flags = kVertexNew;
    MarkLastDeleted();
    r_.lastVertex = s_[nxt].viaType ? nxt : ne;
    return true;
  }

  void MarkLastDeleted() {
    const int32_t last = r_.lastVertex;
    // Once the next segment is placed, the previous end is usually surplus: an eastward line
    // ending at (100, 5), followed by a northward one moved 10 right, now runs straight to (110,
    // 5). The path's first vertex has no predecessor and is kept.
    if (!s_[last].viaType && s_[last].prev) s_[last].flags |= kVertexDeleted;
  }

  bool SpliceDetour(int32_t cur, int32_t nxt) {
    const int32_t head = r_.detourHead, tail = r_.detourTail;
    s_[cur].next = head;
    s_[head].prev = cur;
    s_[tail].next = nxt;
    s_[nxt].prev = tail;
    if (!s_[cur].viaType) s_[cur].flags |= kVertexDeleted;
    MarkLastDeleted();
    r_.lastVertex = s_[nxt].viaType ? nxt : tail;
    // The chain now belongs to the path, so the router state must let go of it.
    r_.detourHead = r_.detourTail = 0;
    for (int32_t v = s_.NextLiveVertex(e_.nodes[pin_].routedPath); v; v = s_.NextLiveVertex(v))
      if (s_[v].width == 1) return StraightenJogs(e_, pin_, v) != 0;
    return true;
  }

  Engine& e_;
  RouterState& r_;
  int32_t pin_;
  VertexStore& s_;
  int32_t w_ = 0;
};

// The pin's routed path replaced by a committed chain of the values; false
// when the store is full.
bool ReplaceRoutedPath(Engine& e, int32_t pin, const std::vector<Vertex>& values) {
  NodeEntry& n = e.nodes[pin];
  // The grid cells are found from the path's vertices, so they are removed before those are freed.
  RemovePathFromGrid(e, pin);
  e.vertices.FreePinPath(n);
  n.routedPath = e.vertices.NewChain(values);
  return n.routedPath && InsertPathIntoGrid(e, pin);
}

}  // namespace

void SetHeaderPin(Engine& e, int32_t pin) {
  if (e.conflicts.Entries()) e.conflicts.Entries()[0].node = pin;
}

bool BuildClearanceProfile(Engine& e, const Segment& segment, int32_t probeWidth) {
  RouterState& r = e.router;
  r.profileCount = 1;
  r.profileFirst = 1;
  const int32_t w = segment.width, ew = CeilHalf(w) + r.workingClearance;
  ProfileItem& first = r.profile[1];
  // One item covers the whole segment with both sides open. With length 1000, a start at 0 and ew
  // of 100 it spans -100..1100.
  first = {r.lastAlong - ew,
           static_cast<int32_t>(SegmentLength(segment.x0, segment.y0, segment.x1, segment.y1)) + ew,
           0,
           -probeWidth,
           0,
           probeWidth,
           0,
           0};
  ConflictEntry* entries = e.conflicts.LayerEntries();
  if (r.startSlot && entries[r.startSlot].yHigh > first.alongStart && entries[r.startSlot].yHigh <= 0)
    first.alongStart = entries[r.startSlot].yHigh;
  else
    r.startSlot = 0;
  // An obstacle ahead cuts the profile short and so the segment too: one beginning at 1050 ends
  // the example's profile there, and ShiftSegment then stops at 950.
  if (r.endSlot && entries[r.endSlot].yLow < first.alongEnd) first.alongEnd = entries[r.endSlot].yLow;
  for (int side = 0; side < 2; ++side) {
    const bool right = side == 0;
    for (int32_t i = right ? r.rightHead : r.leftHead; i; i = entries[i].spare) {
      const ConflictEntry& c = entries[i];
      // A segment entry of no length would split off an empty stretch whose limit still narrowed
      // the band.
      if (c.kind == kConflictSegment && c.yLow == c.yHigh) continue;
      if (!ApplyEntry(e, right, i, c.yLow, c.yHigh, c.xLow)) return false;
    }
  }
  return true;
}

// Intersects the limits of all stretches, so the band is what is free along the whole segment.
// Right limits of 300 and 120 with half 200 give a ceiling of 120; a floor above the ceiling means
// no common band.
void ProfileBand(Engine& e, int32_t half) {
  RouterState& r = e.router;
  r.bandFloor = -half;
  r.bandCeiling = half;
  for (int32_t it = r.profileFirst; it; it = r.profile[it].next) {
    const ProfileItem& I = r.profile[it];
    r.bandFloor = std::max(r.bandFloor, I.leftLimit);
    r.bandCeiling = std::min(r.bandCeiling, I.rightLimit);
    r.profileEnd = I.alongEnd;
  }
}

bool PathKeepsClearance(Engine& e, int32_t pin) {
  return ChainKeepsClearance(e, pin, e.nodes[pin].routedPath, e.router.workingClearance);
}

bool LegalisePath(Engine& e, int32_t pin) { return Legaliser(e, pin).Run(); }

bool AcceptPath(Engine& e, int32_t pin, int32_t& accepted) {
  accepted = 0;
  if (!pin) return e.error.ClearNonFatalError();
  e.error.reason = 0;
  RouterState& r = e.router;
  const bool accepting = r.commitMode && !r.testMode;
  // A refusal is a normal outcome: accepted stays 0 and the result is false only if a fatal error
  // remains.
  const auto refuse = [&](const std::vector<Segment>& entered) {
    DiscardCandidate(e, pin, entered);
    SetHeaderPin(e, 0);
    accepted = 0;
    return e.error.ClearNonFatalError();
  };
  // The candidate is not in the grid yet, so there are no entered segments to take out.
  if (accepting && !IsSmd(e, pin) && !ImproveViaPositions(e, pin)) return refuse({});
  r.workingClearance = e.params.clearance;
  // Starting with an empty list makes a later revert undo only the paths pushed for this
  // candidate.
  e.vertices.ClearMovedPins();
  SetHeaderPin(e, pin);
  const std::vector<Segment> entered = PathSegments(e, e.nodes[pin].routedPath);
  if (!InsertPathIntoGrid(e, pin)) return refuse(entered);
  if (!LegalisePath(e, pin)) return refuse(entered);
  if (!accepting) {
    DiscardCandidate(e, pin, entered);
    SetHeaderPin(e, 0);
    accepted = 1;
    return true;
  }
  // The optimisation keeps a new path only when it is strictly cheaper than
  // the one it replaces.
  if (r.optimisation && r.referenceCost && PathCost(e, pin) >= r.referenceCost) return refuse(entered);
  NodeEntry& n = e.nodes[pin];
  n.flags &= ~kNodeCandidate;
  // The path as legalised keeps the clearance: the tidying, the SMD-end
  // smoothing and the via moves below must too, else it stays as it is now.
  const std::vector<Vertex> legalised = e.vertices.LiveValues(n.routedPath);
  // The candidate's original cells go; the committed path enters its own.
  RemovePathFromGrid(e, pin);
  for (const Segment& s : entered) e.grid.UnregisterSegmentCells(pin, s);
  MarkRedundantVertices(e, pin);
  if (!RemoveShortHairpins(e, pin)) return refuse({});
  TidyAndCommit(e, pin);
  InsertPathIntoGrid(e, pin);
  CleanUpMovedPaths(e);
  RegridMovedPins(e);
  if (IsSmd(e, pin)) SmoothSmdEnds(e, pin);
  // The path leaves the grid while its vias move, and its new shape is entered afterwards.
  RemovePathFromGrid(e, pin);
  if (!ImproveViaPositions(e, pin) || !ShareViasWithJoinedPaths(e, pin, CrowdedViaReach(e, pin))) {
    InsertPathIntoGrid(e, pin);
    return e.error.ClearNonFatalError();
  }
  InsertPathIntoGrid(e, pin);
  // If the later steps cost the path its clearance, the saved legalised shape takes its place;
  // only a failure to restore it returns false here.
  if (!PathKeepsClearance(e, pin) && !ReplaceRoutedPath(e, pin, legalised)) return false;
  SetHeaderPin(e, 0);
  accepted = 1;
  // A probe of the tidying that found no room leaves only its codes behind.
  return e.error.ClearNonFatalError();
}

}  // namespace lrt

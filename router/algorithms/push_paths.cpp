/*
 * Turns a push plan into provisional edits of the paths' vertex chains. The plan's nodes are first
 * gathered into one move per object, and that list is complete before the first path changes, so a
 * range merged late still counts. Each move then saves its owner in the journal, edits the chain
 * and registers the owner as moved, in that order. Old vertices are flagged deleted, new ones
 * flagged new. The first failure ends the run and leaves the edits made so far in place.
 */
#include "router/algorithms/push_paths.h"

#include <algorithm>
#include <vector>

#include "router/algorithms/conflict_tree.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"

namespace lrt {

namespace {

// One object to move: its entry, the layer of the list it was planned on,
// the position its centre moves to and the along range.
struct Move {
  int32_t entry, layer, required, lo, hi;
};

class PushApplier {
 public:
  PushApplier(Engine& e, const PushPlan& plan)
      : e_(e), s_(e.vertices), plan_(plan), frame_(plan.frame), entries_(e.conflicts.Entries()) {}

  bool Run() {
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
      for (int32_t g = plan_.listHead[l]; g; g = entries_[g].spare) entries_[g].layer = 0;
    std::vector<Move> moves;
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (!((e_.params.enabledLayers >> l) & 1)) continue;
      for (int32_t level = plan_.levelHead[l]; level; level = Pool()[level].child)
        for (int32_t n = level; n; n = Pool()[n].next) Collect(moves, n, l);
    }
    for (const Move& m : moves) {
      const ConflictEntry& c = entries_[m.entry];
      e_.journal.Keep(s_, e_.nodes, c.node);
      const bool ok = c.kind == kConflictVia ? PushVia(m) : PushSegmentRun(m);
      if (!ok || !s_.AddMovedPin(c.node)) return false;
      s_.UnmarkPathEnds(e_.nodes[c.node]);
    }
    return true;
  }

 private:
  Table<ConflictNode>& Pool() { return e_.conflicts.Pool(); }

  // An object planned twice (by two parents, or a via on several layers)
  // moves once, to the larger position, over both ranges.
  void Collect(std::vector<Move>& moves, int32_t n, int32_t layer) {
    const ConflictNode& node = Pool()[n];
    if (node.data[2] <= 0) return;
    const int32_t entry = node.data[6];
    const ConflictEntry& c = entries_[entry];
    for (Move& m : moves) {
      const ConflictEntry& o = entries_[m.entry];
      if (m.entry == entry || (c.kind == kConflictVia && o.kind == kConflictVia && o.object == c.object)) {
        // Ranges 10..40 at 5 and 30..70 at 8 merge into 10..70 at 8; the layer stays that of the
        // node met first.
        m.required = std::max(m.required, node.data[2]);
        m.lo = std::min(m.lo, node.data[0]);
        m.hi = std::max(m.hi, node.data[1]);
        return;
      }
    }
    moves.push_back({entry, layer, node.data[2], node.data[0], node.data[1]});
  }

  // In frame coordinates y runs along the line and x is the position across it. The frame's At
  // takes them the other way round, along first, then across.
  int32_t Along(int32_t v) const { return frame_.Of(PointOf(s_[v])).y; }
  int32_t Across(int32_t v) const { return frame_.Of(PointOf(s_[v])).x; }

  bool Fail(uint32_t reason) { return e_.error.Fail(kLocPushPaths, reason); }

  bool PushSegmentRun(const Move& m) {
    ConflictEntry& c = entries_[m.entry];
    // The first segment from the entry's vertex that runs parallel to the
    // line; against the line the run is walked backward.
    int32_t a = c.object, b = s_.NextLiveVertex(a);
    while (b && Across(a) != Across(b)) {
      a = b;
      b = s_.NextLiveVertex(b);
    }
    if (!b) return Fail(kReasonRunEnd);
    const bool against = Along(b) < Along(a);
    const int32_t width = s_[a].width;
    const auto step = [&](int32_t v) { return against ? s_.PrevLiveVertex(v) : s_.NextLiveVertex(v); };
    int32_t start = against ? b : a;
    if (Along(start) > m.lo) return Fail(against ? kReasonRunBackwardStart : kReasonRunStart);
    // Start becomes the last vertex not beyond lo, end the first one at or beyond hi. With
    // vertices at 0, 20, 50 and 90 and a range of 30..60, start is 20, end is 90, and 50 is
    // deleted.
    for (int32_t q = step(start); q && Along(q) <= m.lo; q = step(q)) start = q;
    int32_t end = step(start);
    while (end && Along(end) < m.hi) end = step(end);
    if (!end) return Fail(against ? kReasonRunBackwardEnd : kReasonRunEnd);
    for (int32_t q = step(start); q && q != end; q = step(q)) s_[q].flags |= kVertexDeleted;
    // The points in along order: off the old line at lo, the new line over
    // lo..hi, back to the old line at hi.
    std::vector<Point> points;
    // For that range, an old line at 0 and a required position of 12, the points are (30,0),
    // (30,12), (60,12) and (60,0) as along, across. A vertex exactly on lo or hi already supplies
    // the outer point, so that one is left out.
    const bool startAtLo = Along(start) == m.lo, endAtHi = Along(end) == m.hi;
    if (!startAtLo) points.push_back(frame_.At(m.lo, Across(start)));
    points.push_back(frame_.At(m.lo, m.required));
    points.push_back(frame_.At(m.hi, m.required));
    if (!endAtHi) points.push_back(frame_.At(m.hi, Across(end)));
    // An end vertex on lo or hi gives way to the new corner unless it is a via or the end of the
    // path, which must stay to keep its connection.
    const auto dropEnd = [&](int32_t v) {
      if (!s_[v].viaType && s_.PrevLiveVertex(v) && s_.NextLiveVertex(v)) s_[v].flags |= kVertexDeleted;
    };
    if (startAtLo) dropEnd(start);
    if (endAtHi) dropEnd(end);
    // Insertion follows path order. When the walk ran against it, end comes first in the path, so
    // the points are reversed and inserted after end.
    if (against) std::reverse(points.begin(), points.end());
    int32_t at = against ? end : start;
    for (const Point& p : points) {
      at = s_.InsertVertexAfter(at, p.x, p.y, 0, width, m.layer);
      if (!at) return false;
      s_[at].flags = kVertexNew;
    }
    return true;
  }

  // True when the segment lies on the push axis, either way; opposite direction codes differ by 4
  // modulo 8, so 6 pairs with 2.
  bool AlongPush(int32_t a, int32_t b) const {
    const int32_t d = DirectionBetween(s_[a], s_[b]);
    return d == frame_.pushDirection || d == (frame_.pushDirection + 4) % 8;
  }

  // Puts a new via at the required position, level with the old one along the line. A neighbouring
  // segment on the push axis just changes length; for another one a plain joint stays at the old
  // point, so that the segment keeps its place. The chain becomes prev, joint, old via (deleted),
  // new via, joint, next.
  bool PushVia(const Move& m) {
    const int32_t v = entries_[m.entry].object;
    if (s_[v].flags & kVertexDeleted) return true;
    const Vertex old = s_[v];
    const int32_t prev = s_.PrevLiveVertex(v), next = s_.NextLiveVertex(v);
    s_[v].flags |= kVertexDeleted;
    if (prev && !AlongPush(prev, v)) {
      const int32_t j = s_.InsertVertexBefore(v, old.x, old.y, 0, s_[prev].width, s_[prev].layer);
      if (!j) return false;
      s_[j].flags = kVertexNew;
    }
    int32_t at = v;
    const Point p = frame_.At(frame_.Of(PointOf(old)).y, m.required);
    at = s_.InsertVertexAfter(at, p.x, p.y, old.viaType, old.width, old.layer);
    if (!at) return false;
    s_[at].flags = kVertexNew;
    if (next && !AlongPush(v, next)) {
      const int32_t j = s_.InsertVertexAfter(at, old.x, old.y, 0, old.width, old.layer);
      if (!j) return false;
      s_[j].flags = kVertexNew;
    }
    return true;
  }

  Engine& e_;
  VertexStore& s_;
  const PushPlan& plan_;
  const ProbeFrame& frame_;
  ConflictEntry* entries_;
};

}  // namespace

bool ApplyPushes(Engine& e, const PushPlan& plan) { return PushApplier(e, plan).Run(); }

}  // namespace lrt

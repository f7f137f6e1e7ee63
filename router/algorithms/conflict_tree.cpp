/*
 * Works out which copper objects must move, and how far, when a probe pushes across a line. Node 0
 * of the conflict pool stands for the probe; below it each level holds the objects that the level
 * above displaces, found by walking the layer's entry chain. Levels grow breadth first on one
 * layer until a via has to move. Because a via sits on several layers, its position then travels
 * through the xHigh field of its entries to the other layers, and the layers take turns until no
 * walk stops at a via. The chains in the plan must be filled beforehand.
 */
#include "router/algorithms/conflict_tree.h"

#include <algorithm>

#include "router/engine/clearance_probe.h"
#include "router/engine/conflict_sides.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"

namespace lrt {

// The result holds the distance across the line in x, positive on the push side, and the position
// along it in y. At takes the same two values in the opposite order, along first.
Point ProbeFrame::Of(Point p) const {
  const Point f = PointInSegmentFrame(p, line);
  return {side * f.x, f.y};
}

Point ProbeFrame::At(int64_t along, int64_t across) const {
  return MoveAlong(MoveAlong({line.x0, line.y0}, lineDirection, along), pushDirection, across);
}

// Entry 0 is the probe itself. A via's width depends on the layer, while pads and a via without a
// known type count as zero wide.
int32_t ConflictEntryWidth(const Engine& e, int32_t entry, int32_t layer) {
  if (entry == 0) return e.router.push.width;
  const ConflictEntry& c = e.conflicts.Entries()[entry];
  const Vertex& v = e.vertices[c.object];
  switch (c.kind) {
    case kConflictSegment: return v.width;
    case kConflictVia: return e.viaTypes.Has(v.viaType) ? e.viaTypes[v.viaType].word[layer] : 0;
    default: return 0;
  }
}

namespace {

// Words of a conflict node.
enum : int32_t { kLo, kHi, kRequired, kShadowLo, kShadowHi, kFront, kEntry };

// The walk of one layer's levels ended: the level it stopped at, and whether
// it stopped because a via is pushed.
struct WalkEnd {
  // False means that Expand has already recorded the error. After a stop the cursor is the via
  // level, not yet expanded; otherwise it is the last level, which has no children.
  bool ok;
  bool stop;
  int32_t cursor;
};

// Index 0 is the probe in the entry table and the root in the node pool, so 0 can also end every
// chain and sibling list. A node with front 0 stays in its level but pushes nothing further.
class ConflictTree {
 public:
  ConflictTree(Engine& e, PushPlan& plan)
      : e_(e),
        plan_(plan),
        pool_(e.conflicts.Pool()),
        entries_(e.conflicts.Entries()),
        widest_(WidestExtraClearance(e)) {}

  // Walks the probe's layer first and brings in the other layers only if a via moves. Returns
  // false with the error set when something immovable is hit or the node pool runs out.
  bool Evaluate() {
    const uint32_t enabled = e_.params.enabledLayers;
    for (int32_t l = 0; l < 32; ++l) {
      plan_.levelHead[l] = plan_.cursor[l] = 0;
      plan_.pending[l] = false;
    }
    const int32_t pl = plan_.layer;
    ConflictNode& root = pool_[0];
    root = {};
    const PushProbe& probe = e_.router.push;
    // kRequired is how far across the line an object's centre must go, and kFront is its far edge,
    // so a depth of 100 and a width of 60 give a front of 130.
    D(root, kRequired) = probe.depth;
    D(root, kFront) = probe.depth + probe.width / 2;
    D(root, kLo) = D(root, kShadowLo) = 0;
    D(root, kHi) = D(root, kShadowHi) = plan_.lineLength;
    D(root, kEntry) = 0;
    WalkEnd w = Walk(pl, 0);
    if (!w.ok) return false;
    plan_.cursor[pl] = w.cursor;
    plan_.levelHead[pl] = root.child;
    // Without a pushed via nothing reaches another layer, so the plan is complete after this
    // single walk.
    if (!w.stop) return true;
    plan_.pending[pl] = true;
    const auto used = [&](int32_t l) { return ((enabled >> l) & 1) && plan_.listHead[l]; };
    // Each round adds at least one level of pushed objects; the pool bounds
    // the rounds.
    for (int32_t round = 0; round < kConflictNodes; ++round) {
      // Pending layers are left out because their stopped level still waits to be expanded; a
      // level hung below it now would be lost when Walk resets its child.
      for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
        if (used(l) && !plan_.pending[l]) Propagate(l);
      bool pending = false;
      for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
        if (!used(l) || !plan_.pending[l]) continue;
        w = Walk(l, plan_.cursor[l]);
        if (!w.ok) return false;
        plan_.cursor[l] = w.cursor;
        plan_.pending[l] = w.stop;
        pending = pending || w.stop;
      }
      if (!pending) return true;
      // Runs after all walks of the round, since any of them may have raised a via on another
      // layer; the next round then expands the level from the raised fronts.
      for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
        if (used(l) && plan_.pending[l]) TakeReceived(l);
    }
    return e_.error.Fail(kLocPushPlan, kReasonConflictBufferFull);
  }

 private:
  int32_t& D(ConflictNode& n, int32_t word) { return n.data[word]; }
  int32_t& D(int32_t n, int32_t word) { return pool_[n].data[word]; }
  ConflictEntry& Entry(int32_t n) { return entries_[pool_[n].data[kEntry]]; }
  int32_t NetOf(int32_t node) const { return e_.nodes.Has(node) ? e_.nodes[node].net : 0; }

  // Expands levels from the level that starts at cursor, breadth first.
  WalkEnd Walk(int32_t layer, int32_t cursor) {
    int32_t level = cursor;
    pool_[level].child = 0;
    bool rootLevel = level == 0;
    for (;;) {
      int32_t head = 0, tail = 0;
      // The children of all nodes in the level are joined into one sibling list, which hangs on
      // the level's first node only.
      for (int32_t n = level;; n = pool_[n].next) {
        if (rootLevel || D(n, kFront) > 0) {
          int32_t kids = 0;
          if (!Expand(n, layer, kids)) return {false, false, level};
          if (kids) {
            if (tail)
              e_.conflicts.LinkConflictNodes(tail, kids);
            else
              head = kids;
            for (tail = kids; pool_[tail].next;) tail = pool_[tail].next;
          }
        }
        if (!pool_[n].next) break;
      }
      pool_[level].child = head;
      if (!head) return {true, false, level};
      CutOverlaps(head);
      // Stopping before the via level is expanded lets the other layers raise its positions first,
      // so that its own children are computed from the final front of this round.
      if (MarkPushedVias(head, layer)) return {true, true, head};
      level = head;
      rootLevel = false;
    }
  }

  // Neighbours of a new level whose shadows overlap: the shallower shadow
  // ends where the deeper begins.
  void CutOverlaps(int32_t head) {
    for (int32_t x = head; x && pool_[x].next; x = pool_[x].next) {
      const int32_t y = pool_[x].next;
      // Only a neighbour that starts strictly inside the previous shadow is cut. With x at 0 to
      // 100 and front 50, and y at 80 to 200 and front 70, x ends at 80.
      if (D(y, kShadowLo) >= D(x, kShadowHi) || D(x, kShadowLo) >= D(y, kShadowLo)) continue;
      if (D(x, kFront) < D(y, kFront)) {
        const int32_t end = D(x, kShadowHi), cut = D(y, kShadowLo);
        for (int32_t z = head; z; z = pool_[z].next)
          if (D(z, kShadowHi) == end) D(z, kShadowHi) = cut;
      } else {
        const int32_t start = D(y, kShadowLo), cut = D(x, kShadowHi);
        for (int32_t z = head; z; z = pool_[z].next)
          if (D(z, kShadowLo) == start) D(z, kShadowLo) = cut;
      }
    }
    for (int32_t z = head; z; z = pool_[z].next)
      if (D(z, kShadowLo) >= D(z, kShadowHi)) D(z, kFront) = 0;
  }

  // The same via on every other layer receives the larger position.
  void PassToOtherLayers(int32_t entry, int32_t layer, int32_t required) {
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l) {
      if (l == layer || !((e_.params.enabledLayers >> l) & 1)) continue;
      for (int32_t g = plan_.listHead[l]; g; g = entries_[g].spare)
        if (entries_[g].kind == kConflictVia && entries_[g].object == entries_[entry].object &&
            entries_[g].xHigh < required)
          entries_[g].xHigh = required;
    }
  }

  // Returns true if the level holds a via that must move, which ends the walk. Split copies carry
  // a negative kRequired and are passed over.
  bool MarkPushedVias(int32_t head, int32_t layer) {
    bool any = false;
    for (int32_t z = head; z; z = pool_[z].next) {
      if (Entry(z).kind != kConflictVia || D(z, kRequired) <= 0) continue;
      any = true;
      ConflictEntry& g = Entry(z);
      // The entry already holds a larger position, so this node adopts it instead of lowering it.
      if (g.xHigh > D(z, kRequired)) {
        Take(z, g.xHigh, layer);
        continue;
      }
      g.xHigh = D(z, kRequired);
      PassToOtherLayers(D(z, kEntry), layer, g.xHigh);
    }
    return any;
  }

  // Raises the node's target and moves its front along with it. A hidden node keeps front 0,
  // otherwise it would start pushing again.
  void Take(int32_t z, int32_t required, int32_t layer) {
    D(z, kRequired) = required;
    if (D(z, kFront) > 0) D(z, kFront) = required + CeilHalf(ConflictEntryWidth(e_, D(z, kEntry), layer));
  }

  // Vias of the layer that received a position from another layer become a
  // new level below the layer's cursor.
  void Propagate(int32_t layer) {
    int32_t first = 0, last = 0;
    for (int32_t g = plan_.listHead[layer]; g; g = entries_[g].spare) {
      ConflictEntry& c = entries_[g];
      if (c.kind != kConflictVia || c.xHigh <= 0) continue;
      const int32_t n = e_.conflicts.AllocConflictNode();
      if (!n) break;
      const int32_t h = CeilHalf(ConflictEntryWidth(e_, g, layer));
      // A via is a point along the line, so only its shadow has extent: at 500 with a half width
      // of 40 it shades 460 to 540.
      D(n, kLo) = D(n, kHi) = c.yLow;
      D(n, kShadowLo) = c.yLow - h;
      D(n, kShadowHi) = c.yLow + h;
      D(n, kRequired) = c.xHigh;
      D(n, kFront) = c.xHigh + h;
      D(n, kEntry) = g;
      // The position now lives in the node; left in the entry, it would produce another node the
      // next time this layer is propagated.
      c.xHigh = 0;
      if (last)
        e_.conflicts.LinkConflictNodes(last, n);
      else
        first = n;
      last = n;
    }
    if (!first) return;
    // A layer reached for the first time has no cursor yet, so its received vias become its first
    // level.
    if (plan_.cursor[layer])
      pool_[plan_.cursor[layer]].child = first;
    else
      plan_.levelHead[layer] = first;
    plan_.cursor[layer] = first;
    plan_.pending[layer] = true;
  }

  void TakeReceived(int32_t layer) {
    for (int32_t z = plan_.cursor[layer]; z; z = pool_[z].next) {
      ConflictEntry& g = Entry(z);
      if (g.kind != kConflictVia || g.xHigh <= 0) continue;
      if (g.xHigh > D(z, kRequired)) Take(z, g.xHigh, layer);
      // Consumed here for the same reason as in Propagate, which turns every via entry with a
      // positive xHigh into a node.
      g.xHigh = 0;
    }
  }

  // True when another node of the same level already moves this entry within n's shadow, so n must
  // not push it a second time.
  bool SiblingHolds(int32_t n, int32_t entry) {
    const auto holds = [&](int32_t s) {
      return D(s, kEntry) == entry && D(s, kLo) < D(n, kShadowHi) && D(s, kHi) > D(n, kShadowLo);
    };
    for (int32_t s = pool_[n].prev; s; s = pool_[s].prev)
      if (holds(s)) return true;
    for (int32_t s = pool_[n].next; s; s = pool_[s].next)
      if (holds(s)) return true;
    return false;
  }

  // The children of node n: the objects in front of it that must move.
  bool Expand(int32_t n, int32_t layer, int32_t& kids) {
    const int32_t entry = D(n, kEntry);
    const ConflictEntry& E = entries_[entry];
    // Objects nearer to the line than the pusher's own original position lie behind it and are not
    // pushed.
    const int32_t a = n == 0 ? 0 : E.xLow;
    const int32_t owner = E.node;
    const int32_t net = NetOf(owner);
    const bool viaParent = n != 0 && E.kind == kConflictVia;
    // A via's shadow already includes its half width, so only the probe and segments add theirs to
    // the range below.
    const int32_t w0 = n == 0 || E.kind == kConflictSegment ? ConflictEntryWidth(e_, entry, layer) : 0;
    const int64_t Dist = plan_.searchDistance, front = D(n, kFront);
    // Shadow edges of the nearest visible siblings, kept only if those reach deeper than this
    // node; 0 means no such limit.
    int64_t before = 0, after = 0;
    for (int32_t s = pool_[n].prev; s; s = pool_[s].prev)
      if (D(s, kFront) != 0) {
        if (D(s, kFront) > front) before = D(s, kShadowHi);
        break;
      }
    for (int32_t s = pool_[n].next; s; s = pool_[s].next)
      if (D(s, kFront) > 0) {
        if (D(s, kFront) > front) after = D(s, kShadowLo);
        break;
      }
    // The chain has to run in ascending xLow, because the loop starts behind the pusher's entry
    // and ends at the first object far enough away.
    for (int32_t g = n == 0 ? plan_.listHead[layer] : E.spare; g; g = entries_[g].spare) {
      const ConflictEntry& G = entries_[g];
      const int64_t u = G.xLow;
      if (u < a || SiblingHolds(n, g)) continue;
      const int32_t v = ConflictEntryWidth(e_, g, layer);
      // The two nets' clearance: the pushed object keeps it from what it
      // pushes on; beyond the widest one nothing further is in the way.
      const int64_t C = plan_.clearance + (widest_ ? ExtraClearance(e_, owner, G.node) : 0);
      // With a front of 150, a width of 100 and a clearance of 80 the centre must reach 280. An
      // object at 200 is pushed there, one already at 280 stays.
      const int64_t R = front + CeilHalf(v) + C;
      if (u >= front + CeilHalf(v) + plan_.clearance + widest_) break;
      if (u >= R) continue;
      const NodeEntry& o = e_.nodes[G.node];
      if ((o.flags & kNodeCandidate) && v == 1 && G.yLow > D(n, kHi)) continue;
      const int64_t A = CeilHalf(w0 + v);
      // The stretch of the object's centre line that comes too close. A shadow of 0 to 1000 with
      // both widths 100 and clearance 80 gives -180 to 1180; an object ending exactly at -180 is
      // left alone.
      int64_t J = D(n, kShadowLo) - C - A, I = D(n, kShadowHi) + C + A;
      const int64_t H = G.yLow, M = G.yHigh;
      if (!(H < I && M > J)) continue;
      // Net 0 means no net, so two objects without a net match only if they belong to the same
      // node.
      const bool sameNet = G.node == owner || (net != 0 && o.net == net);
      if (G.kind == kConflictPad && (!sameNet || viaParent))
        return e_.error.Fail(kLocPushPlan, kReasonPushPad);
      if (o.flags & kNodeOutline) return e_.error.Fail(kLocPushPlan, kReasonPushOutline);
      if (o.flags & kNodeFixed) return e_.error.Fail(kLocPushPlan, kReasonPushFixed);
      // The paths of the node room is made for (the probe's, entry 0) stay:
      // pushed on by what they push aside, they would move under the copper
      // they make room for.
      if (n != 0 && G.node == entries_[0].node) return e_.error.Fail(kLocPushPlan, kReasonPushFixed);
      if (J < -(Dist / 2) || I > Dist / 2 + plan_.lineLength || u > Dist)
        return e_.error.Fail(kLocPushPlan, kReasonPushTooFar);
      // Skipped only after the checks above, so a fixed path or an outline stops the push even on
      // the pusher's own net.
      if (sameNet) continue;
      // What lies in front of the pushed object must have been collected.
      if (R + CeilHalf(v) + plan_.clearance + widest_ > plan_.bandReach)
        return e_.error.Fail(kLocPushPlan, kReasonPushTooFar);
      // A via that reaches into the range of a deeper sibling is left to that sibling, which would
      // push it further anyway.
      if (G.kind == kConflictVia && ((after && M + C > after) || (before && H - C < before))) continue;
      const int32_t c = e_.conflicts.AllocConflictNode();
      if (!c) return e_.error.Fail(kLocPushPlan, kReasonConflictBufferFull);
      D(c, kEntry) = g;
      D(c, kRequired) = static_cast<int32_t>(R);
      D(c, kFront) = static_cast<int32_t>(R + CeilHalf(v));
      if (G.kind == kConflictVia) {
        D(c, kLo) = G.yLow;
        D(c, kHi) = G.yHigh;
        D(c, kShadowLo) = G.yLow - CeilHalf(v);
        D(c, kShadowHi) = G.yHigh + CeilHalf(v);
      } else {
        // A stub shorter than the segment's width is taken along.
        if (J - v < H) J = H;
        // For a segment from 0 to 1000 of width 100, a range ending at 930 is extended to 1000,
        // while one ending at 880 leaves a stub of 120 in place.
        if (I + v > M) I = M;
        D(c, kLo) = D(c, kShadowLo) = static_cast<int32_t>(J);
        D(c, kHi) = D(c, kShadowHi) = static_cast<int32_t>(I);
      }
      InsertChild(kids, c);
    }
    return true;
  }

  // Half the width of the node's object.
  int32_t HalfWidth(int32_t n) { return CeilHalf(ConflictEntryWidth(e_, D(n, kEntry), Entry(n).layer)); }

  void Before(int32_t s, int32_t c, int32_t& head) { e_.conflicts.InsertConflictNodeBefore(s, c, head); }
  void After(int32_t s, int32_t c) { e_.conflicts.InsertConflictNodeAfter(s, c); }

  // Keeps a parent's children in along order; where shadows overlap the
  // deeper object (the larger front) keeps the overlapping range.
  void InsertChild(int32_t& head, int32_t c) {
    // The new child must be the node allocated last, because the paths that drop it release just
    // the last node.
    if (!head) {
      head = c;
      return;
    }
    int32_t last = 0;
    for (int32_t s = head; s;) {
      last = s;
      const int32_t next = pool_[s].next;
      if (D(s, kFront) == 0) {
        s = next;
        continue;
      }
      const int32_t cs = D(c, kShadowLo), ce = D(c, kShadowHi), ss = D(s, kShadowLo), se = D(s, kShadowHi);
      if (ss > ce) {
        Before(s, c, head);
        return;
      }
      if (se <= cs) {
        s = next;
        continue;
      }
      const int32_t cn = NetOf(Entry(c).node), sn = NetOf(Entry(s).node);
      if (Entry(c).kind == kConflictVia && cn != sn) {
        e_.conflicts.ReleaseLastConflictNode();
        return;
      }
      // The sibling ends before the child begins, as with a far edge at 150 and a near edge at
      // 250. The child is therefore not placed against this sibling; it is dropped if it is a
      // candidate or no sibling follows, else the next one is tried.
      if (cn != sn && int64_t{Entry(s).xLow} + HalfWidth(s) < int64_t{Entry(c).xLow} - HalfWidth(c)) {
        if (e_.nodes[Entry(c).node].flags & kNodeCandidate) {
          e_.conflicts.ReleaseLastConflictNode();
          return;
        }
        if (!next) {
          e_.conflicts.ReleaseLastConflictNode();
          return;
        }
        s = next;
        continue;
      }
      const int32_t fc = D(c, kFront), fs = D(s, kFront);
      if (cs < ss) {
        // Partial overlap at the sibling's start: the shallower of the two gives up the shared
        // stretch, and with equal fronts the child's shadow grows to the sibling's end.
        if (ce < se) {
          if (fc < fs)
            D(c, kShadowHi) = ss;
          else if (fs < fc)
            D(s, kShadowLo) = ce;
          else
            D(c, kShadowHi) = se;
          Before(s, c, head);
          return;
        }
        if (ce == se) {
          if (fc >= fs)
            D(s, kFront) = 0;
          else
            D(c, kShadowHi) = ss;
          Before(s, c, head);
          return;
        }
        // A child at 0 to 1000 with front 300 meeting a sibling at 400 to 600 with front 500
        // becomes 0 to 400, plus a copy at 600 to 1000.
        if (fs > fc) {
          // The child is split around the deeper sibling; the copy beyond it
          // is planned but not applied a second time.
          const int32_t copy = e_.conflicts.AllocConflictNode();
          D(c, kShadowHi) = ss;
          Before(s, c, head);
          if (!copy) return;
          e_.conflicts.CopyConflictNode(c, copy);
          D(copy, kShadowLo) = se;
          D(copy, kShadowHi) = ce;
          D(copy, kRequired) = -D(copy, kRequired);
          // The remainder goes on as the child, since later siblings may overlap it too.
          c = copy;
        } else {
          // The child covers the sibling and reaches at least as deep, so the sibling still moves
          // but no longer pushes.
          D(s, kFront) = 0;
        }
        s = next;
        continue;
      }
      if (cs == ss) {
        if (ce < se) {
          if (fc > fs) {
            D(s, kShadowLo) = ce;
            Before(s, c, head);
          } else {
            After(s, c);
          }
          return;
        }
        if (ce == se) {
          if (fc > fs) {
            D(s, kFront) = 0;
            Before(s, c, head);
          } else {
            D(c, kFront) = 0;
            After(s, c);
          }
          return;
        }
        if (fs >= fc)
          D(c, kShadowLo) = se;
        else
          D(s, kFront) = 0;
        s = next;
        continue;
      }
      // The child starts inside the sibling.
      if (ce < se) {
        if (fs >= fc) {
          D(c, kFront) = 0;
          Before(s, c, head);
          return;
        }
        // Here the deeper child splits the sibling, which keeps the part before it while the copy
        // takes the part behind.
        const int32_t copy = e_.conflicts.AllocConflictNode();
        D(s, kShadowHi) = cs;
        After(s, c);
        if (!copy) return;
        e_.conflicts.CopyConflictNode(s, copy);
        D(copy, kShadowLo) = ce;
        D(copy, kShadowHi) = se;
        // The sibling may itself be a split copy with a negative position, and a plain sign change
        // would make that one count as a real move.
        D(copy, kRequired) = -std::abs(D(copy, kRequired));
        After(c, copy);
        return;
      }
      if (ce == se) {
        if (fc > fs) D(s, kShadowHi) = cs;
        After(s, c);
        return;
      }
      if (fc < fs)
        D(c, kShadowLo) = se;
      else if (fc == fs)
        D(c, kShadowLo) = ss;
      else
        D(s, kShadowHi) = cs;
      s = next;
    }
    After(last, c);
    // Cuts against several siblings can use up the whole shadow; such a child stays listed but
    // must not push.
    if (D(c, kShadowLo) >= D(c, kShadowHi)) D(c, kFront) = 0;
  }

  Engine& e_;
  PushPlan& plan_;
  Table<ConflictNode>& pool_;
  ConflictEntry* entries_;
  // When it is 0, Expand skips the clearance lookup for each pair of nets.
  int32_t widest_;  // WidestExtraClearance
};

}  // namespace

// Node 0 is reset here, but the xHigh values of the via entries are not, and they are changed
// during the run, so the entries must be collected afresh for another evaluation.
bool EvaluateConflictSet(Engine& e, PushPlan& plan) { return ConflictTree(e, plan).Evaluate(); }

}  // namespace lrt

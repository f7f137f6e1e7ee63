/*
 * Rewrites the corners of a pin's routed path in place, moving some vertices and marking others
 * deleted, where SegmentHasRoom finds the new copper clear. StraightenJogs slides a jog along its
 * two parallel legs, and CollapseSteps flips a staircase corner so that its neighbours can go. The
 * probes work in the engine's conflict buffers and the router's side lists, which the methods here
 * share, so results must be read before the next probe.
 */
#include "router/engine/corner_cleanup.h"
#include "router/engine/clearance_probe.h"

#include <algorithm>
#include <cstdlib>

#include "router/engine/conflict_sides.h"
#include "router/engine/engine.h"
#include "router/engine/path_steps.h"
#include "router/engine/path_tidying.h"

namespace lrt {

namespace {

constexpr int32_t kCollapseSteps = 10000;
constexpr int32_t kStraightenRestarts = 1000;
// Split over both sides of a segment, this makes the probe reach 12700 further on each.
constexpr int32_t kRoomWidening = 25400;

// Directions count in eighths of a turn, so d + 4 is the opposite one: 1 and 5 are in line, 1 and
// 3 are not.
bool InLine(int32_t d1, int32_t d2) { return d1 == d2 || d1 == (d2 + 4) % 8; }

}  // namespace

int32_t SegmentHasRoom(Engine& e, const Segment& segment, int32_t pin) {
  Segment probe = segment;
  // The wider probe only gathers candidates; the limits checked below come from the segment's own
  // width.
  probe.width += kRoomWidening;
  if (!CollectLayerConflicts(e, probe, pin)) return 0;
  Segment s = segment;
  s.kind = (s.kind & ~kDirectionBits) | DirectionBetween(Point{s.x0, s.y0}, Point{s.x1, s.y1});
  if (!ClassifyConflicts(e, s, pin)) return 0;
  const RouterState& r = e.router;
  const ConflictEntry* c = e.conflicts.LayerEntries();
  const int32_t h = segment.width / 2;
  const int64_t length = SegmentLength(s.x0, s.y0, s.x1, s.y1);
  // Conflicts are read in a frame where y runs along the segment, from 0 at its start to length at
  // its end, and x runs across it; index 0 means no conflict. With width 300, h is 150: a start
  // conflict with yHigh -100 fails, one with yHigh -150 passes.
  if (r.startSlot && c[r.startSlot].yHigh > -h) return 0;
  if (r.endSlot && c[r.endSlot].yLow - length < h) return 0;
  if (r.leftHead && c[r.leftHead].xLow > -h) return 0;
  if (r.rightHead && c[r.rightHead].xLow < h) return 0;
  // The side lists hold the nearest conflict of each side as the
  // classification found it; copper that crosses the segment's line can be
  // in none of them, so the room is measured exactly as well.
  return ProbedCopperKeepsReach(e, pin, probe, Point{segment.x0, segment.y0}, Point{segment.x1, segment.y1},
                                segment.width / 2.0, segment.kind >> kLayerShift)
             ? 1
             : 0;
}

// The jog is d to en, with g before it and f after it. It qualifies when both legs leave it in the
// same direction, like the base of a U. Each pass makes at most one move and then starts again
// from the head. Fixed nodes, paths of fewer than three live vertices and a used-up restart limit
// all return 1.
int32_t StraightenJogs(Engine& e, int32_t pin, int32_t stop) {
  const NodeEntry& node = e.nodes[pin];
  VertexStore& s = e.vertices;
  if ((node.flags & kNodeFixed) || LiveVertexCount(s, node.routedPath, 3) < 3) return 1;
  const int32_t clearance = e.params.clearance;
  for (int32_t restarts = 0; restarts < kStraightenRestarts; ++restarts) {
    bool moved = false;
    int32_t d = s.NextLiveVertex(e.nodes[pin].routedPath);
    int32_t en = d ? s.NextLiveVertex(d) : 0;
    while (en && s.NextLiveVertex(en) != stop && s.NextLiveVertex(en)) {
      const int32_t f = s.NextLiveVertex(en), g = s.PrevLiveVertex(d);
      const Point pd = PointOf(s[d]), pe = PointOf(s[en]);
      if (!s[d].viaType && !s[en].viaType && !(pd == pe) && g) {
        const Point pg = PointOf(s[g]), pf = PointOf(s[f]);
        const int32_t legDir = DirectionBetween(pd, pg), jogDir = DirectionBetween(pd, pe);
        const int64_t lg = Manhattan(pd, pg), lf = Manhattan(pe, pf);
        if (lg > 0 && lf > 0 && legDir == DirectionBetween(pe, pf)) {
          // The shorter leg limits the shift: with legs of 500 and 300, t is 300 and the moved jog
          // ends on the far vertex of the shorter leg, which then has no length.
          const int64_t t = std::min(lg, lf);
          const int32_t w = s[d].width, layer = s[d].layer, eh = CeilHalf(w) + clearance;
          int64_t shift = 0;
          // The full shift is tried first. The extra 2 in the width asks for one unit beyond the
          // clearance on each side.
          if (SegmentHasRoom(e,
                             StepSegment(MoveAlong(pd, legDir, t), MoveAlong(pe, legDir, t),
                                         w + 2 * clearance + 2, layer),
                             pin)) {
            shift = t;
          } else {
            // The box covers the ground the jog would sweep, reaching eh past its end and eh + t
            // along the legs.
            const Point far = MoveAlong(MoveAlong(pe, jogDir, eh), legDir, eh + t);
            const BoundingBox box{std::min(pd.x, far.x), std::min(pd.y, far.y), std::max(pd.x, far.x),
                                  std::max(pd.y, far.y)};
            const int32_t bw = box.x1 - box.x0, bh = box.y1 - box.y0;
            // The box becomes a segment as wide as its shorter side, with the ends pulled in by
            // half of that. A box 1000 wide and 400 high gives a segment of width 400 from x0 +
            // 200 to x1 - 200.
            Segment centre =
                bw >= bh
                    ? Segment{box.x0 + bh / 2,
                              (box.y0 + box.y1) / 2,
                              box.x1 - bh / 2,
                              (box.y0 + box.y1) / 2,
                              bh,
                              layer << kLayerShift}
                    : Segment{
                          (box.x0 + box.x1) / 2, box.y0 + bw / 2, (box.x0 + box.x1) / 2, box.y1 - bw / 2, bw,
                          layer << kLayerShift};
            if (CollectLayerConflicts(e, centre, pin)) {
              if (!ClassifyConflicts(e, StepSegment(pd, pe, w, layer), pin)) return 0;
              // Legs at +2 from the jog's direction lie on its left, at +6 on its right, and only
              // that side's list matters. For other angles head is -1 and the shift stays 0.
              const int32_t head = legDir == (jogDir + 2) % 8   ? e.router.leftHead
                                   : legDir == (jogDir + 6) % 8 ? e.router.rightHead
                                                                : -1;
              if (head >= 0) {
                const ConflictEntry* c = e.conflicts.LayerEntries();
                const int64_t jog = Manhattan(pd, pe);
                int64_t room = t;
                // The first conflict that overlaps the jog, lengthened by eh at both ends, sets
                // the room. With xLow 900, w 200 and clearance 150 that is 900 - 100 - 150 = 650.
                // When none overlaps, room stays t.
                for (int32_t i = head; i; i = c[i].spare)
                  if (c[i].yHigh >= -eh && c[i].yLow <= jog + eh) {
                    room = std::max<int64_t>(0, std::abs(c[i].xLow) - w / 2 - clearance);
                    break;
                  }
                shift = std::min(t, room);
              }
            }
            // The room read from the first side conflict that meets the jog
            // may be another object's: the moved jog is measured as the full
            // shift is.
            if (shift > 0 &&
                !SegmentHasRoom(e,
                                StepSegment(MoveAlong(pd, legDir, shift), MoveAlong(pe, legDir, shift),
                                            w + 2 * clearance + 2, layer),
                                pin))
              shift = 0;
          }
          if (shift > 0) {
            const Point nd = MoveAlong(pd, legDir, shift), ne = MoveAlong(pe, legDir, shift);
            s[d].x = nd.x;
            s[d].y = nd.y;
            s[en].x = ne.x;
            s[en].y = ne.y;
            s.LaidInPlace();
            MarkRedundantVertices(e, pin);
            moved = true;
            // d and en may be among the vertices just marked redundant, so the walk cannot go on
            // from them.
            break;
          }
        }
      }
      d = en;
      en = s.NextLiveVertex(en);
    }
    if (!moved) return 1;
  }
  return 1;
}

int32_t CollapseSteps(Engine& e, int32_t pin) {
  const NodeEntry& node = e.nodes[pin];
  VertexStore& s = e.vertices;
  if ((node.flags & kNodeFixed) || LiveVertexCount(s, node.routedPath, 3) < 3) return 1;
  const int32_t head = node.routedPath, clearance = e.params.clearance;
  int32_t b = s.NextLiveVertex(head), c = b ? s.NextLiveVertex(b) : 0;
  const auto advance = [&] {
    b = c;
    c = c ? s.NextLiveVertex(c) : 0;
  };
  for (int32_t steps = 0; b && c && steps < kCollapseSteps; ++steps) {
    const int32_t f = s.PrevLiveVertex(b);
    const Point pf = PointOf(s[f]), pb = PointOf(s[b]), pc = PointOf(s[c]);
    // The flip needs a real turn at b between two legs of some length, with one width throughout
    // and no via or protected vertex at b.
    if (s[b].viaType || pb == pc || s[f].width != s[b].width || s[b].width != s[c].width ||
        (s[b].flags & kVertexProtected) || DirectionBetween(pf, pb) == DirectionBetween(pb, pc) || pf == pb) {
      advance();
      continue;
    }
    const int32_t n = s.NextLiveVertex(c);
    // Cleared when a via or the path's end bounds the window: the flip may still be made, but it
    // does not set cleanupChanged.
    bool counts = true;
    // The head is never deleted, so a flip here can only save c. When c merely splits a straight
    // run to n, the window moves past it.
    if (f == head) {
      if (!n) return 1;
      if (s[c].viaType) counts = false;
      if (InLine(DirectionBetween(pc, PointOf(s[n])), DirectionBetween(pb, pc))) {
        b = n;
        c = s.NextLiveVertex(n);
        continue;
      }
    } else if (s[f].viaType) {
      if (!n) counts = false;
      const int32_t pfv = s.PrevLiveVertex(f);
      // A path that runs straight through the via ends the whole method here, not just this
      // window.
      if (pfv && InLine(DirectionBetween(PointOf(s[pfv]), pf), DirectionBetween(pf, pb))) return 1;
      if (s[c].viaType) counts = false;
    }
    // The new corner is the opposite one of the rectangle between pf and pc. For pf (0,0), pb
    // (100,0) and pc (100,50) it moves from (100,0) to (0,50).
    const Point corner = pf.y == pb.y ? Point{pf.x, pc.y} : Point{pc.x, pf.y};
    if (!SegmentHasRoom(e, StepSegment(pf, corner, s[f].width + 2 * clearance, s[f].layer), pin) ||
        !SegmentHasRoom(e, StepSegment(corner, pc, s[b].width + 2 * clearance, s[b].layer), pin)) {
      advance();
      continue;
    }
    // f is a corner of the staircase unless it only marks a change of width
    // on a straight run: then it stays, as the corner the flip needs.
    const int32_t before = f != head ? s.PrevLiveVertex(f) : 0;
    const bool straightRun =
        before && InLine(DirectionBetween(PointOf(s[before]), pf), DirectionBetween(pf, pb));
    s[b].x = corner.x;
    s[b].y = corner.y;
    s.LaidInPlace();
    if (counts) e.router.cleanupChanged = true;
    if (!s[f].viaType && f != head && !(s[f].flags & kVertexProtected) && !straightRun)
      s[f].flags |= kVertexDeleted;
    // With no vertex after c, c is the path's end and must stay.
    if (!s.NextLiveVertex(c)) return 1;
    if (!s[c].viaType && !(s[c].flags & kVertexProtected)) {
      s[c].flags |= kVertexDeleted;
      // b stays in place and takes the next live vertex as c, so the corner just moved is tested
      // against the following step.
      c = s.NextLiveVertex(b);
    } else {
      advance();
    }
  }
  return 1;
}

int32_t CleanUpMovedPaths(Engine& e) { return CompactMovedPaths(e, CollapseSteps); }

}  // namespace lrt

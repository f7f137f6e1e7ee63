/*
 * Turns the conflict entries collected on the segment's layer into offsets across and along the
 * segment, then files each on one side of it or at one of its ends. Classifier::Run resets the
 * list heads and end slots in the router state and walks the buffer once; Frame computes an
 * entry's position, and Run widens it, writes it back into the same entry and links it with
 * InsertSorted. The buffer must be filled beforehand, and the results are indices into it, so they
 * hold only while its entries stay in place.
 */
#include "router/engine/conflict_sides.h"

#include <algorithm>
#include <cstdlib>

#include "router/engine/clearance_probe.h"
#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"

namespace lrt {

namespace {

// Position of one object relative to the segment before widening: edges are signed offsets across
// the line, positive for the right-hand list, and along values count from the segment's start. Run
// applies half on top, so a pad, whose box already covers its copper, starts with half 0.
struct Framed {
  int32_t nearEdge, alongStart, alongEnd, farEdge, half;
  bool onLineInside;  // a via centred on the line within the segment
};

// Links the entry into the list: the right-hand list ascending by near edge,
// the left-hand one descending; ties by along start; equal ones behind.
void InsertSorted(ConflictEntry* entries, int32_t& head, int32_t i, bool right) {
  const ConflictEntry& c = entries[i];
  const auto before = [&](const ConflictEntry& o) {
    if (c.xLow != o.xLow) return right ? c.xLow < o.xLow : c.xLow > o.xLow;
    return c.yLow < o.yLow;
  };
  // Index 0 means both end of list and no predecessor, which works because entries are numbered
  // from 1.
  int32_t prev = 0;
  for (int32_t k = head; k && !before(entries[k]); k = entries[k].spare) prev = k;
  if (prev) {
    entries[i].spare = entries[prev].spare;
    entries[prev].spare = i;
  } else {
    entries[i].spare = head;
    head = i;
  }
}

class Classifier {
 public:
  Classifier(Engine& e, const Segment& s, int32_t node)
      : e_(e),
        s_(s),
        node_(node),
        net_(e.nodes[node].net),
        length_(SegmentLength(s.x0, s.y0, s.x1, s.y1)),
        layer_(LayerOf(s)),
        wider_(WidestExtraClearance(e) > 0) {}

  // On failure the lists and slots hold only the entries handled before the crossing one.
  bool Run() {
    RouterState& r = e_.router;
    r.rightHead = r.leftHead = r.startSlot = r.endSlot = 0;
    ConflictEntry* entries = e_.conflicts.LayerEntries();
    for (int32_t i = 1; i <= e_.conflicts.layerCount; ++i) {
      ConflictEntry& c = entries[i];
      // Net 0 matches nothing, so two objects without a net still conflict unless they belong to
      // the same node.
      if (c.node == node_ || (net_ && e_.nodes[c.node].net == net_)) continue;
      Framed f{};
      if (!Frame(c, f)) continue;
      // A net of a larger clearance keeps the copper further off.
      if (wider_) f.half += ExtraClearance(e_, node_, c.node);
      // Entries that end up in a slot bypass InsertSorted, so their link is cleared here.
      c.spare = 0;
      if (f.onLineInside || f.nearEdge < 0) {
        // Near edge -30 with half 5 gives xLow -25. A via on the line gives xLow 5 and xHigh -5.
        c.xLow = f.nearEdge + f.half;
        c.xHigh = f.nearEdge - f.half;
        c.yLow = f.alongStart - f.half;
        c.yHigh = f.alongEnd + f.half;
        InsertSorted(entries, r.leftHead, i, false);
      } else if (f.nearEdge > 0) {
        c.xLow = f.nearEdge - f.half;
        c.xHigh = f.farEdge + f.half;
        c.yLow = f.alongStart - f.half;
        c.yHigh = f.alongEnd + f.half;
        InsertSorted(entries, r.rightHead, i, true);
      } else {
        // Touching an end is allowed: with length 100, copper from 100 to 120 goes to the end slot
        // and copper from -20 to 0 to the start slot.
        if (f.alongEnd > 0 && f.alongStart < length_)
          return e_.error.Fail(kLocClassifyConflicts, kReasonCrossesSegment);
        // Objects on the line keep their own half width too, so that the
        // profile stops short of their copper.
        c.xLow = c.xHigh = 0;
        c.yLow = f.alongStart - f.half;
        c.yHigh = f.alongEnd + f.half;
        if (f.alongStart > 0) {
          // Each slot keeps the one object that reaches furthest towards the segment; on a tie the
          // earlier entry stays.
          if (!r.endSlot || c.yLow < entries[r.endSlot].yLow) r.endSlot = i;
        } else if (f.alongEnd <= 0) {
          if (!r.startSlot || c.yHigh > entries[r.startSlot].yHigh) r.startSlot = i;
        }
      }
    }
    return true;
  }

 private:
  Point At(int32_t x, int32_t y) const { return PointInSegmentFrame({x, y}, s_); }

  bool Frame(const ConflictEntry& c, Framed& f) const {
    const VertexStore& store = e_.vertices;
    switch (c.kind) {
      case kConflictSegment: {
        const int32_t n = store.NextLiveVertex(c.object);
        if (!n) return false;
        const Point a = At(store[c.object].x, store[c.object].y), b = At(store[n].x, store[n].y);
        f.half = CeilHalf(store[c.object].width);
        f.alongStart = std::min(a.y, b.y);
        f.alongEnd = std::max(a.y, b.y);
        if (a.x == b.x) {
          f.nearEdge = f.farEdge = a.x;
        } else if (a.y == b.y) {
          // At right angles: crossing the line, or on one side with its near
          // end as the near edge (its copper reaches that far).
          if ((a.x < 0 && b.x > 0) || (a.x > 0 && b.x < 0)) {
            f.nearEdge = f.farEdge = 0;
          } else {
            // Ends at -40 and -10 give near edge -10 and far edge -40. An end exactly on the line
            // gives near edge 0, so Run treats the object as lying on the line.
            const bool aNear = std::abs(a.x) < std::abs(b.x);
            f.nearEdge = aNear ? a.x : b.x;
            f.farEdge = aNear ? b.x : a.x;
          }
        } else {
          return false;
        }
        return true;
      }
      case kConflictVia: {
        const Vertex& v = store[c.object];
        const Point p = At(v.x, v.y);
        const int32_t size = e_.viaTypes.Has(v.viaType) ? e_.viaTypes[v.viaType].word[layer_ & 31] : 0;
        f.half = CeilHalf(size);
        f.nearEdge = p.x;
        f.farEdge = 0;
        f.alongStart = f.alongEnd = p.y;
        // Both ends count as inside; a via on the line beyond them goes to a slot instead.
        f.onLineInside = p.x == 0 && p.y >= 0 && p.y <= length_;
        return true;
      }
      case kConflictPad: {
        if (!e_.padStackItems.Has(c.object)) return false;
        const auto box = PadItemBox(e_.padStackItems[c.object], e_.nodes[c.node], LineGrowth::kHalfUpToEven);
        if (!box) return false;
        const Point p[4] = {At(box->x0, box->y0), At(box->x1, box->y0), At(box->x0, box->y1),
                            At(box->x1, box->y1)};
        // The frame can turn the box, so the extremes are taken over all four corners.
        int32_t lo = p[0].x, hi = p[0].x, s = p[0].y, t = p[0].y;
        for (const Point& q : p) {
          lo = std::min(lo, q.x);
          hi = std::max(hi, q.x);
          s = std::min(s, q.y);
          t = std::max(t, q.y);
        }
        f.half = 0;
        f.alongStart = s;
        f.alongEnd = t;
        if (lo > 0) {
          f.nearEdge = lo;
          f.farEdge = hi;
        } else if (hi < 0) {
          f.nearEdge = hi;
          f.farEdge = lo;
        } else {
          // A box that straddles or touches the line counts as on it, so Run fails if it also
          // overlaps the segment's length.
          f.nearEdge = f.farEdge = 0;
        }
        return true;
      }
      default: return false;
    }
  }

  Engine& e_;
  const Segment& s_;
  int32_t node_, net_;
  int64_t length_;
  int32_t layer_;
  bool wider_;
};

}  // namespace

bool ClassifyConflicts(Engine& e, const Segment& segment, int32_t node) {
  return Classifier(e, segment, node).Run();
}

}  // namespace lrt

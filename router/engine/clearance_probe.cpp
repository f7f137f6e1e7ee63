/*
 * Finds copper near a segment through the bucket grid and measures whether segments, vias and
 * holes keep their distance from it. A probe walks the cells under the segment's box and records
 * overlapping copper in one of two conflict lists held by the engine. The distance tests probe one
 * layer at a time, then work out the gap for each entry. The lists and visited marks are shared,
 * so a new probe overwrites the earlier result of its kind, and a loop over a list must not probe
 * again.
 */
#include "router/engine/clearance_probe.h"

#include <algorithm>
#include <cmath>

#include "router/engine/engine.h"
#include "router/engine/pad_boxes.h"
#include "router/engine/path_steps.h"
#include "router/engine/value_range.h"

namespace lrt {

namespace {

// Added to the width while a probe runs, so the list may hold copper slightly beyond the width the
// caller asked for.
constexpr int32_t kProbeWidening = 5;

// What separates the two probes: the list they fill, the layers they look at and the error they
// leave when the list is full.
struct ProbeKind {
  bool allLayers;  // CollectConflicts
  int32_t pathLocation, padLocation;
  uint32_t reason;
};
constexpr ProbeKind kConflictProbe{true, kLocProbePaths, kLocProbePads, kReasonConflictBufferFull};
constexpr ProbeKind kLayerProbe{false, kLocSecondProbeSegmentsFull, kLocSecondProbePadsFull,
                                kReasonConflictListFull};

// One run of a probe. It works on the caller's segment and the engine's counter by reference, so
// both hold the outcome afterwards.
class Probe {
 public:
  Probe(Engine& e, Segment& probe, const ProbeKind& kind, int32_t forPin)
      : e_(e),
        probe_(probe),
        kind_(kind),
        entries_(kind.allLayers ? e.conflicts.Entries() : e.conflicts.LayerEntries()),
        count_(kind.allLayers ? e.conflicts.count : e.conflicts.layerCount),
        layer_(LayerOf(probe)),
        enabled_(e.params.enabledLayers),
        forPin_(forPin),
        widest_(forPin ? WidestExtraClearance(e) : 0) {}

  bool Run() {
    VisitedNodes& paths = e_.visitedPaths;
    VisitedNodes& pads = e_.visitedPads;
    // A node is listed in many cells. The marks let its paths and its pads be tested once each per
    // run.
    paths.Start(e_.nodeCount);
    pads.Start(e_.nodeCount);
    probe_.width += kProbeWidening;
    probe_ = NormalizeSegment(probe_);
    // Normalising can change the order of the ends, so the direction bits are worked out again.
    // The other bits of the kind, such as the layer, stay.
    probe_.kind = (probe_.kind & ~kDirectionBits) | SegmentDirection(probe_);
    const Segment box = SegmentBox(probe_);
    // The box is grown by the widest extra clearance any net may ask for, since the nodes are not
    // known yet. Without it, cells holding copper of a net with a wide clearance would be missed.
    box_ = e_.grid.ClampToFrame({box.x0 - widest_, box.y0 - widest_, box.x1 + widest_, box.y1 + widest_});
    count_ = 0;
    bool ok = true;
    e_.grid.ForEachCell(box_, [&](int32_t cell) {
      if (!ok) return;
      // After an overflow the count is what it was before the list.
      int32_t before = count_;
      for (int32_t i = e_.grid.Cell(cell).pathHead; i && ok; i = e_.grid.BItem(i).next) {
        const int32_t node = e_.grid.BItem(i).node;
        const NodeEntry& n = e_.nodes[node];
        if ((n.routedPath || n.fanoutPath) && paths.Visit(node)) ok = Paths(node);
      }
      if (!ok) {
        count_ = before;
        return;
      }
      before = count_;
      for (int32_t i = e_.grid.Cell(cell).padHead; i && ok; i = e_.grid.PItem(i).next) {
        const int32_t node = e_.grid.PItem(i).node;
        if (pads.Visit(node) && e_.nodes[node].padStack) ok = Pads(node);
      }
      if (!ok) count_ = before;
    });
    // Takes back the widening only; the caller's segment keeps its normalised ends and new
    // direction.
    probe_.width -= kProbeWidening;
    return ok;
  }

 private:
  bool Record(int32_t location, const BoundingBox& b, int32_t kind, int32_t layer, int32_t node,
              int32_t object) {
    // Slot 0 is unused, so entries run from 1 to kConflictSlots - 1 and readers loop up to and
    // including the count.
    if (count_ + 1 >= kConflictSlots) return e_.error.Fail(location, kind_.reason);
    ConflictEntry& c = entries_[++count_];
    // The layer list leaves the box and layer fields unset; readers of that list must go by kind,
    // node and object.
    if (kind_.allLayers) {
      c.xLow = b.x0;
      c.yLow = b.y0;
      c.yHigh = b.y1;
      c.xHigh = b.x1;
      c.layer = layer;
    }
    c.kind = kind;
    c.node = node;
    c.object = object;
    c.spare = 0;
    return true;
  }

  // One entry, or one for every enabled layer.
  bool RecordOnLayers(bool everyLayer, const BoundingBox& b, int32_t kind, int32_t layer, int32_t node,
                      int32_t object) {
    // The layer probe needs one entry even for copper that lies on every layer.
    if (!kind_.allLayers) return Record(kind_.pathLocation, b, kind, 0, node, object);
    if (!everyLayer) return Record(kind_.pathLocation, b, kind, layer, node, object);
    for (int32_t l = kFirstCopperLayer; l <= kLastCopperLayer; ++l)
      if ((enabled_ >> l) & 1)
        if (!Record(kind_.pathLocation, b, kind, l, node, object)) return false;
    return true;
  }

  // The node's copper grown by its extra clearance from the probing pin's.
  int32_t Grown(int32_t width) const { return ClampSpan(int64_t{width} + 2 * int64_t{extra_}); }

  bool Via(int32_t node, int32_t v, int32_t layer) {
    const Vertex& vx = e_.vertices[v];
    // The via's size is read for the layer of its path vertex. A layer outside the table or an
    // unknown type gives 0, which is tested as a bare point.
    const int32_t size =
        e_.viaTypes.Has(vx.viaType) && layer >= 0 && layer < 34 ? e_.viaTypes[vx.viaType].word[layer] : 0;
    const Segment via{vx.x, vx.y, vx.x, vx.y, Grown(size), 0};
    if (!ShapesOverlap(probe_, via)) return true;
    // The recorded box has the via's real size; the extra clearance counts for the overlap test
    // only.
    const int32_t h = size / 2;
    return RecordOnLayers(true, {vx.x - h, vx.y - h, vx.x + h, vx.y + h}, kConflictVia, 0, node, v);
  }

  bool Walk(int32_t node, int32_t head) {
    const VertexStore& store = e_.vertices;
    const bool outline = (e_.nodes[node].flags & kNodeOutline) != 0;
    int32_t v = head;
    for (int32_t n = store.NextLiveVertex(v); n; v = n, n = store.NextLiveVertex(n)) {
      const Vertex& a = store[v];
      // Comes before the layer check, because a via matters to the probe even when its path runs
      // on another layer.
      if (a.viaType && !Via(node, v, a.layer)) return false;
      // Outline copper blocks every layer, so it is kept whatever layer its vertices name.
      if (!kind_.allLayers && a.layer != layer_ && !outline) continue;
      Segment s = NormalizeSegment({a.x, a.y, store[n].x, store[n].y, Grown(a.width), 0});
      s.kind = SegmentDirection(s);
      if (!ShapesOverlap(probe_, s)) continue;
      const int32_t h = a.width / 2;
      // A normalised segment has its x ends in ascending order, but its y ends may run either way.
      const BoundingBox b{s.x0 - h, std::min(s.y0, s.y1) - h, s.x1 + h, std::max(s.y0, s.y1) + h};
      if (!RecordOnLayers(outline, b, kConflictSegment, a.layer, node, v)) return false;
    }
    // The loop tests the via at each segment's start, which leaves the one on the path's last
    // vertex.
    if (v && store[v].viaType && !Via(node, v, store[v].layer)) return false;
    return true;
  }

  bool Paths(int32_t node) {
    // Must be set before Walk, as Grown reads it: a width of 200 with an extra clearance of 50 is
    // tested as 300.
    extra_ = widest_ ? ExtraClearance(e_, forPin_, node) : 0;
    const NodeEntry& n = e_.nodes[node];
    if (n.routedPath && !Walk(node, n.routedPath)) return false;
    return !n.fanoutPath || Walk(node, n.fanoutPath);
  }

  bool Pads(int32_t node) {
    const NodeEntry& n = e_.nodes[node];
    const bool mirror = NodeMirrored(n);
    const int32_t extra = widest_ ? ExtraClearance(e_, forPin_, node) : 0;
    for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
      // The mask holds board layers; a part on the solder side keeps the
      // items of board layer i under 31 - i.
      if (kind_.allLayers ? !((enabled_ >> layer) & 1) : layer != layer_) continue;
      const int32_t index = mirror ? 31 - layer : layer;
      for (int32_t i = e_.padStacks[n.padStack].word[index]; e_.padStackItems.Has(i);
           i = e_.padStackItems[i].next) {
        const auto b = PadItemBox(e_.padStackItems[i], n, LineGrowth::kHalfUpToEven);
        if (!b) continue;
        // Pads are compared box against box, and box_ already carries the widest clearance. The
        // list can therefore hold pads that are far enough away, and the gap test sorts them out.
        const BoundingBox grown{b->x0 - extra, b->y0 - extra, b->x1 + extra, b->y1 + extra};
        if (BoxesOverlap(grown, box_) && !Record(kind_.padLocation, *b, kConflictPad, layer, node, i))
          return false;
      }
    }
    return true;
  }

  Engine& e_;
  Segment& probe_;
  const ProbeKind& kind_;
  ConflictEntry* entries_;
  int32_t& count_;
  int32_t layer_;
  uint32_t enabled_;
  // With forPin_ 0, widest_ is 0 too, and no extra clearance is looked up for any node.
  int32_t forPin_, widest_;
  int32_t extra_ = 0;  // of the node whose paths are walked
  BoundingBox box_{};
};

}  // namespace

// What two nets ask for beyond the board's clearance: with 150 for the board and 200 and 300 for
// the nets, the larger one counts and the result is 150. Outline copper and nodes of the same net
// get 0. Two nodes without a net do not count as the same net.
int32_t ExtraClearance(const Engine& e, int32_t pin, int32_t node) {
  if (pin == node || !e.nodes.Has(pin) || !e.nodes.Has(node)) return 0;
  const NodeEntry &a = e.nodes[pin], &b = e.nodes[node];
  if (((a.flags | b.flags) & kNodeOutline) || (a.net && a.net == b.net)) return 0;
  const auto own = [&](int32_t net) { return net > 0 && e.nets.Has(net) ? e.nets[net].clearance : 0; };
  return std::max(0, std::max(own(a.net), own(b.net)) - std::max(0, e.params.clearance));
}

int32_t WidestExtraClearance(const Engine& e) {
  // An upper bound for ExtraClearance as long as widestNetClearance holds the largest clearance of
  // the nets. When it is 0, the lookup per node can be skipped.
  return std::max(0, e.widestNetClearance - std::max(0, e.params.clearance));
}

bool CollectConflicts(Engine& e, Segment& probe, int32_t forPin) {
  return Probe(e, probe, kConflictProbe, forPin).Run();
}

bool CollectLayerConflicts(Engine& e, Segment& probe, int32_t forPin) {
  return Probe(e, probe, kLayerProbe, forPin).Run();
}

namespace {

double PointSegmentDistance(double px, double py, Point a, Point b) {
  const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, l = dx * dx + dy * dy;
  // Clamping t keeps the nearest point on the segment: for 5,3 and the segment 0,0 to 4,0, t is 20
  // / 16, cut to 1, so the distance is measured to 4,0. A segment without length is treated as a
  // point.
  const double t = l > 0 ? std::clamp(((px - a.x) * dx + (py - a.y) * dy) / l, 0.0, 1.0) : 0.0;
  return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

// The sign tells on which side of the line o-a the point b lies, and 0 means on it. Doubles are
// used because the products do not fit 32 bits.
double Cross(Point o, Point a, Point b) {
  return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// True for a proper crossing only. Segments that touch or lie along each other fail the strict
// signs, and the end distances in SegmentDistance come to 0 for them instead.
bool SegmentsCross(Point a, Point b, Point c, Point d) {
  const double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Distance between the centre lines a-b and c-d.
double SegmentDistance(Point a, Point b, Point c, Point d) {
  if (SegmentsCross(a, b, c, d)) return 0;
  // Two segments that do not cross are closest at an end of one of them, so four end distances are
  // enough.
  return std::min({PointSegmentDistance(a.x, a.y, c, d), PointSegmentDistance(b.x, b.y, c, d),
                   PointSegmentDistance(c.x, c.y, a, b), PointSegmentDistance(d.x, d.y, a, b)});
}

// Distance between the centre line a-b and the box.
double BoxDistance(Point a, Point b, const BoundingBox& box) {
  const auto inside = [&](Point p) {
    return p.x >= box.x0 && p.x <= box.x1 && p.y >= box.y0 && p.y <= box.y1;
  };
  // Handles a line that lies wholly inside the box and so crosses no edge. One that passes through
  // crosses an edge and gets 0 below.
  if (inside(a) || inside(b)) return 0;
  const Point corner[4] = {{box.x0, box.y0}, {box.x1, box.y0}, {box.x1, box.y1}, {box.x0, box.y1}};
  double best = INFINITY;
  for (int32_t i = 0; i < 4; ++i)
    best = std::min(best, SegmentDistance(a, b, corner[i], corner[(i + 1) % 4]));
  return best;
}

}  // namespace

// Reach is measured from the centre line a-b to the edge of the other copper, so callers pass half
// their width plus the clearance. The probe only gathers entries and must be at least that wide,
// or near copper goes unseen.
bool ProbedCopperKeepsReach(Engine& e, int32_t pin, Segment probe, Point a, Point b, double reach,
                            int32_t layer, std::span<const int32_t> among) {
  // A full list counts as too close, with the error left set, so false can mean either.
  if (!CollectLayerConflicts(e, probe, pin)) return false;
  const int32_t net = e.nodes[pin].net;
  const bool wider = WidestExtraClearance(e) > 0;
  const ConflictEntry* entries = e.conflicts.LayerEntries();
  for (int32_t i = 1; i <= e.conflicts.layerCount; ++i) {
    const ConflictEntry& k = entries[i];
    if (k.node == pin || !e.nodes.Has(k.node) || (net && e.nodes[k.node].net == net)) continue;
    // An empty list of nodes means no restriction.
    if (!among.empty() && std::find(among.begin(), among.end(), k.node) == among.end()) continue;
    double gap = 0;
    if (k.kind == kConflictSegment) {
      // The object of a segment entry is its first vertex; the segment ends at the next live one.
      const int32_t n = e.vertices.NextLiveVertex(k.object);
      if (!n) continue;
      const Vertex& v = e.vertices[k.object];
      gap = SegmentDistance(a, b, PointOf(v), PointOf(e.vertices[n])) - v.width / 2.0;
    } else if (k.kind == kConflictVia) {
      const Vertex& v = e.vertices[k.object];
      const int32_t size = e.viaTypes.Has(v.viaType) ? e.viaTypes[v.viaType].word[layer] : 0;
      gap = PointSegmentDistance(v.x, v.y, a, b) - size / 2.0;
    } else if (k.kind == kConflictPad && e.padStackItems.Has(k.object)) {
      const auto box = PadItemBox(e.padStackItems[k.object], e.nodes[k.node], LineGrowth::kHalf);
      if (!box) continue;
      gap = BoxDistance(a, b, *box);
    } else {
      continue;
    }
    // With width 200 and clearance 150 the reach is 250. A foreign track of width 100 whose centre
    // line is 290 away leaves a gap of 240 and is refused.
    if (gap < reach + (wider ? ExtraClearance(e, pin, k.node) : 0)) return false;
  }
  return true;
}

bool CopperKeepsClearance(Engine& e, int32_t pin, Point a, Point b, int32_t width, int32_t layer,
                          int32_t clearance, std::span<const int32_t> among) {
  const Segment probe{a.x,
                      a.y,
                      b.x,
                      b.y,
                      ClampSpan(int64_t{width} + 2 * int64_t{clearance}),
                      (layer << kLayerShift) | DirectionBetween(a, b)};
  return ProbedCopperKeepsReach(e, pin, probe, a, b, width / 2.0 + clearance, layer, among);
}

// Copper of the same net may touch and is skipped by ProbedCopperKeepsReach, but its holes still
// need their distance, so they are tested here.
bool HolesOfTheNetKeepClearance(Engine& e, int32_t pin, Point p, int32_t viaType, int32_t clearance,
                                std::span<const int32_t> among) {
  if (!e.viaTypes.Has(viaType)) return true;
  const int32_t drill = e.viaTypes[viaType].word[kViaDrillWord];
  if (drill <= 0) return true;
  // A via's pad is never smaller than its drill: a probe of the drill grown
  // by the clearance meets every via whose hole comes that near.
  const int32_t h = drill / 2 + drill % 2;
  Segment probe{p.x - h,
                p.y,
                p.x + h,
                p.y,
                ClampSpan(int64_t{drill} + 2 * int64_t{clearance}),
                kFirstCopperLayer << kLayerShift};
  // One layer is enough to meet the vias, since Walk tests them before it looks at the layer. No
  // pin is passed, so no extra clearance is added.
  if (!CollectLayerConflicts(e, probe)) return false;
  const int32_t net = e.nodes[pin].net;
  const ConflictEntry* entries = e.conflicts.LayerEntries();
  for (int32_t i = 1; i <= e.conflicts.layerCount; ++i) {
    const ConflictEntry& k = entries[i];
    if ((k.kind != kConflictVia && k.kind != kConflictPad) || !e.nodes.Has(k.node)) continue;
    // Keeps the pin itself and the nodes of its net, the reverse of the choice made for copper.
    if (k.node != pin && (!net || e.nodes[k.node].net != net)) continue;
    if (!among.empty() && std::find(among.begin(), among.end(), k.node) == among.end()) continue;
    // The other hole: a via's drill, or a drilled pin's plated hole (a via
    // mark on the pin itself is written as a bend point).
    Point at{};
    int32_t other = 0;
    if (k.kind == kConflictVia) {
      const Vertex& v = e.vertices[k.object];
      at = PointOf(v);
      other = e.viaTypes.Has(v.viaType) ? e.viaTypes[v.viaType].word[kViaDrillWord] : 0;
    } else {
      const NodeEntry& n = e.nodes[k.node];
      at = NodePoint(n);
      other = e.padStacks.Has(n.padStack) ? e.padStacks[n.padStack].word[kPadStackDrillWord] : 0;
    }
    // A hole centred on the same point is taken as the same hole, which also lets a placed via be
    // tested against its own entry.
    if (at == p || other <= 0) continue;
    // Measured from edge to edge: drills of 300 and 400 whose centres are 500 apart leave 500 -
    // 150 - 200 = 150.
    const double gap = std::hypot(double(at.x) - p.x, double(at.y) - p.y) - drill / 2.0 - other / 2.0;
    if (gap < clearance) return false;
  }
  return true;
}

bool ViaKeepsClearance(Engine& e, int32_t pin, Point p, int32_t viaType, int32_t clearance,
                       std::span<const int32_t> among) {
  if (!e.viaTypes.Has(viaType)) return true;
  if (!HolesOfTheNetKeepClearance(e, pin, p, viaType, clearance, among)) return false;
  // The pad can differ in size from layer to layer, so each layer is probed with its own size, and
  // one without a pad is passed over.
  for (int32_t layer = kFirstCopperLayer; layer <= kLastCopperLayer; ++layer) {
    const int32_t size = e.viaTypes[viaType].word[layer];
    if (size <= 0) continue;
    // The probe: the pad's horizontal diameter, grown by the clearance.
    const int32_t h = size / 2 + size % 2;
    const Segment probe{
        p.x - h, p.y, p.x + h, p.y, ClampSpan(int64_t{size} + 2 * int64_t{clearance}), layer << kLayerShift};
    if (!ProbedCopperKeepsReach(e, pin, probe, p, p, size / 2.0 + clearance, layer, among)) return false;
  }
  return true;
}

bool ChainKeepsClearance(Engine& e, int32_t pin, int32_t head, int32_t clearance,
                         std::span<const int32_t> among) {
  const VertexStore& s = e.vertices;
  for (int32_t v = head, n = v ? s.NextLiveVertex(v) : 0; n; v = n, n = s.NextLiveVertex(n)) {
    if (!CopperKeepsClearance(e, pin, PointOf(s[v]), PointOf(s[n]), s[v].width, s[v].layer, clearance, among))
      return false;
    // Takes the via at each segment's far end; one on the head vertex is not tested here.
    if (s[n].viaType && !ViaKeepsClearance(e, pin, PointOf(s[n]), s[n].viaType, clearance, among))
      return false;
  }
  return true;
}

bool PinPathsKeepClearance(Engine& e, int32_t pin, int32_t clearance, std::span<const int32_t> among) {
  const VertexStore& s = e.vertices;
  const NodeEntry& n = e.nodes[pin];
  for (int32_t head : {n.routedPath, n.fanoutPath}) {
    if (!ChainKeepsClearance(e, pin, head, clearance, among)) return false;
    // Runs the hole test again without the node list, so holes anywhere in the net count, and
    // includes the head vertex that ChainKeepsClearance leaves out.
    for (int32_t v = head; v; v = s.NextLiveVertex(v))
      if (!HolesOfTheNetKeepClearance(e, pin, PointOf(s[v]), s[v].viaType, clearance)) return false;
  }
  return true;
}

}  // namespace lrt

// Cover (hit-test) functions: the objects near a point, ordered by distance
// with ties by id, walked one by one; nodes, array items and component texts.
#include <algorithm>
#include <cmath>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/families/trace_links.h"
#include "platform/kernel/index/cover_geometry.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel/store/lookup.h"

namespace krn::cover {

namespace {

// One walk in progress: the hits ordered at the first call.
struct Walk {
  // Ids rather than pointers are kept, so a walk survives the deletion of objects between calls.
  // The value is the end record of the nearest segment for traces, the entry number for
  // components, and 0 for vias and bend points.
  struct Hit {
    int32_t id;
    int32_t value;
  };
  std::vector<Hit> hits;
  size_t next = 0;
  // Points to the variable passed to the first call, which later calls write as well; it must stay
  // valid until the walk ends or another one replaces it.
  int32_t* ref = nullptr;
};

// The four walks are independent, so stepping through vias leaves a trace walk where it was. The
// last point and trace hit serve DB_GetCoverDistance.
struct Covers {
  Walk traces, vias, bends, components;
  P lastPoint;
  int32_t lastTrace = 0, lastSegmentEnd = 0;
};

Covers& C() {
  static Covers* c = new Covers();  // lives as long as the process
  return *c;
}

struct Ranked {
  double d;
  int32_t id;
  int32_t value;
};

void Order(std::vector<Ranked>& r) {
  std::sort(r.begin(), r.end(),
            [](const Ranked& a, const Ranked& b) { return a.d != b.d ? a.d < b.d : a.id < b.id; });
}

bool Thin() { return (draw::Pen().mode & KRN_DRAW_THIN) != 0; }

// The next hit whose object still lives, its value written through the
// walk's reference; false at the end (the walk ends).
template <class Exists>
bool Next(Walk& w, Exists&& exists, Walk::Hit& out) {
  while (w.next < w.hits.size()) {
    out = w.hits[w.next++];
    if (!exists(out.id)) continue;
    if (w.ref != nullptr) *w.ref = out.value;
    return true;
  }
  // Emptying the walk also drops the reference, so further calls return false without writing
  // through it.
  w = Walk{};
  return false;
}

template <class T>
int32_t NextId(Walk& w, ObjMap Design::*map) {
  Walk::Hit h{};
  return Next(
             w, [map](int32_t id) { return Member<T>(map, id) != nullptr; }, h)
             ? h.id
             : 0;
}

// Replaces the walk even when the list is empty, so hits of an earlier search cannot come back.
// The constant 0 lets a caller return the result directly as no hit.
int32_t Start(Walk& w, std::vector<Ranked> ranked, int32_t* ref) {
  Order(ranked);
  w = Walk{};
  for (const Ranked& r : ranked) w.hits.push_back({r.id, r.value});
  w.ref = ref;
  return 0;
}

// The pad items of a pad stack placed by t, on shown layers: nearest distance.
double PadDistance(P p, const PadStack& ps, const Placement& t, bool& shown) {
  double best = kFar;
  for (const auto& item : ps.items.items) {
    if ((item->status & KRN_PAD_ITEM) == 0) continue;
    if (draw::ShownLayer(*item, t, ps.hole <= 0) == -2) continue;
    shown = true;
    best = std::min(best, ItemDistance(p, *item, t, false, true));
  }
  return best;
}

}  // namespace

// Finds the nearest segment within the aperture; without one it returns kFar and leaves segmentEnd
// alone. Layer and width come from the segment's start record. With width 200, a point 130 from
// the centre line is at 130 - 100 = 30, or at 130 when thin.
double TraceDistance(P p, const Design& d, const Trace& t, double aperture, bool thin, int32_t& segmentEnd) {
  double best = kFar;
  ForEachSegment(t, [&](size_t start, size_t end, const TraceVertexRecord* arc) {
    const TraceVertexRecord& r = t.records[start];
    if (t.id != -1 && !draw::LayerShown(r.layer & 31)) return;
    const double half = thin ? 0 : std::max(r.width, 0) / 2.0;
    const double dist = std::max(
        0.0, TraceSegmentDistance(p, RecordPosition(d, t, start), RecordPosition(d, t, end), arc) - half);
    if (dist <= aperture && dist < best) {
      best = dist;
      segmentEnd = static_cast<int32_t>(end) + 1;
    }
  });
  return best;
}

// Looks at the via on the layers that are both in its mask and shown; with no such layer the
// result is kFar. anyPad can become true only when a pad stack was found, which the later uses of
// ps rely on.
double ViaDistance(P p, const Design& d, const Via& v) {
  Placement t;
  t.compX = v.x;
  t.compY = v.y;
  const auto* ps = As<PadStack>(d.padStacks.Find(v.padStack));
  const uint32_t mask = static_cast<uint32_t>(v.layerMask);
  double best = kFar;
  bool anyPad = false, anyLayer = false;
  if (ps != nullptr)
    for (const auto& item : ps->items.items) anyPad = anyPad || (item->status & KRN_PAD_ITEM) != 0;
  for (int32_t layer = 0; layer < 32; ++layer) {
    if ((mask >> layer & 1u) == 0 || !draw::LayerShown(layer)) continue;
    anyLayer = true;
    if (!anyPad) continue;
    for (const auto& item : ps->items.items) {
      if ((item->status & KRN_PAD_ITEM) == 0) continue;
      // A pad item on one layout layer counts only there; an item with another layer byte counts
      // on whichever layer is being tested.
      if (IsLayoutLayerByte(item->layer) && (item->layer & 31) != layer) continue;
      best = std::min(best, ItemDistance(p, *item, t, false, true));
    }
  }
  if (!anyPad && anyLayer) {
    const double r = std::max(ps ? ps->hole : 0, 1);
    best = std::max(0.0, std::hypot(p.x - v.x, p.y - v.y) - r);
  } else if (anyLayer && ps->hole > 0) {
    // The drilled hole goes through every layer of the mask, also where the
    // via has no pad round it (none there, or one of no size).
    best = std::min(best, std::max(0.0, std::hypot(p.x - v.x, p.y - v.y) - ps->hole / 2.0));
  }
  return best;
}

// Pads take precedence over the body: with aperture 50, a pad 40 away is returned even if the
// point lies inside the body. Only when no pad is in reach is the box round the shown non-text
// items tried, and entry stays 0 for such a hit.
double ComponentDistance(P p, const Design& d, const LayoutComponent& c, double aperture, int32_t& entry) {
  const Symbol* s = PackageOf(d, c);
  if (s == nullptr) return kFar;
  const Placement t = ComponentPlacement(c);
  double pad = kFar;
  entry = 0;
  for (size_t k = 0; k < s->entries.size(); ++k) {
    const Entry& e = s->entries[k];
    const PadStack* ps = EntryPad(*s, e);
    if (ps == nullptr) continue;
    bool shown = false;
    const double dist = PadDistance(p, *ps, WithPad(t, e.x, e.y, e.rotation), shown);
    if (dist <= aperture && dist < pad) {
      pad = dist;
      entry = static_cast<int32_t>(k) + 1;
    }
  }
  if (entry != 0) return pad;
  Box body;
  for (const auto& item : s->items.items)
    if (item->itemKind != KRN_ITEM_TEXT && draw::ShownLayer(*item, t, false) != -2)
      body.Add(ItemFrame(*item, t));
  if (body.Empty()) return kFar;
  // The origin joins the box only after the empty check, so a component without a shown body item
  // cannot be hit at its origin alone.
  body.Add(c.x, c.y);
  const double dist = body.Distance(p);
  return dist <= aperture ? dist : kFar;
}

// In the layout view a node is measured to its pad; in the other view, or without a shown pad
// item, to its position.
double NodeDistance(P p, const Design& d, const Node& n, int32_t view) {
  Point2 at;
  if (!NodePosition(d, n, view, at)) return kFar;
  Placement t;
  if (const PadStack* ps = view == KRN_VIEW_LAYOUT ? NodePad(d, n, t) : nullptr) {
    bool shown = false;
    const double dist = PadDistance(p, *ps, t, shown);
    if (dist < kFar) return dist;
  }
  return std::hypot(p.x - at.x, p.y - at.y);
}

// A graphic item near under a placement, with the layer rule of layout items.
double GraphicDistance(P p, const Item& item, const Placement& t) {
  if (draw::ShownLayer(item, t, false) == -2) return kFar;
  return ItemDistance(p, item, t, Thin(), false);
}

}  // namespace krn::cover

namespace krn::draw {
void ResetCovers() { cover::C() = cover::Covers{}; }
}  // namespace krn::draw

using namespace krn;
using namespace krn::cover;

namespace {

P At(int32_t x, int32_t y) { return {static_cast<double>(x), static_cast<double>(y)}; }
double Aperture(int32_t a) { return static_cast<double>(a); }

}  // namespace

extern "C" {

int32_t T_CoverTrace(int32_t x, int32_t y, int32_t d, int32_t& seg) {
  Design* design = Open();
  Covers& c = C();
  c.lastPoint = At(x, y);
  c.lastTrace = 0;
  if (design == nullptr) return Start(c.traces, {}, nullptr);
  const bool thin = Thin();
  std::vector<Ranked> ranked;
  for (Trace* t : index::TracesIn(*design, index::Around(x, y, d))) {
    int32_t end = 0;
    const double dist = TraceDistance(c.lastPoint, *design, *t, Aperture(d), thin, end);
    if (dist < kFar) ranked.push_back({dist, t->id, end});
  }
  Start(c.traces, std::move(ranked), &seg);
  return T_CoverNextTrace();
}

// Reaching the end leaves lastTrace and lastSegmentEnd at the last hit, so its distance can still
// be asked for.
int32_t T_CoverNextTrace() {
  Covers& c = C();
  Walk::Hit h{};
  if (!Next(
          c.traces, [](int32_t id) { return Member<Trace>(&Design::traces, id) != nullptr; }, h))
    return 0;
  c.lastTrace = h.id;
  c.lastSegmentEnd = h.value;
  return h.id;
}

// Measures again from the point of the last trace search to the centre line of the hit segment.
// Half the width is not taken off, so the result can exceed the distance that ranked the hit.
int32_t DB_GetCoverDistance() {
  const Covers& c = C();
  const auto* t = Member<Trace>(&Design::traces, c.lastTrace);
  // The trace may have been changed or removed since the hit, so the stored end is checked against
  // the records it has now. A segment needs two vertices, hence the lower limit of 2.
  if (t == nullptr || c.lastSegmentEnd < 2 || c.lastSegmentEnd > static_cast<int32_t>(t->records.size()))
    return 0;
  const size_t end = static_cast<size_t>(c.lastSegmentEnd) - 1;
  size_t start = end;
  const TraceVertexRecord* arc = nullptr;
  // Steps back over arc records to the start vertex: for vertex, arc, vertex and a stored end of
  // 3, end is 2, start passes 1 (the arc) and stops at 0. When no vertex is found, the last
  // decrement wraps start to SIZE_MAX, which is tested below.
  while (start-- > 0) {
    if (!t->records[start].IsArc()) break;
    arc = &t->records[start];
  }
  if (start == SIZE_MAX) return 0;
  const double dist = TraceSegmentDistance(c.lastPoint, RecordPosition(*Open(), *t, start),
                                           RecordPosition(*Open(), *t, end), arc);
  return RoundUnit(dist);
}

int32_t V_CoverVia(int32_t x, int32_t y, int32_t d) {
  Design* design = Open();
  std::vector<Ranked> ranked;
  if (design != nullptr)
    for (Via* v : index::ViasIn(*design, index::Around(x, y, d))) {
      const double dist = ViaDistance(At(x, y), *design, *v);
      // ViaDistance knows no aperture, so the limit is applied here.
      if (dist <= Aperture(d)) ranked.push_back({dist, v->id, 0});
    }
  Start(C().vias, std::move(ranked), nullptr);
  return V_CoverNextVia();
}

int32_t V_CoverNextVia() { return NextId<Via>(C().vias, &Design::vias); }

int32_t T_CoverBendPoint(int32_t x, int32_t y, int32_t d) {
  Design* design = Open();
  std::vector<Ranked> ranked;
  if (design != nullptr)
    for (BendPoint* b : index::BendPointsIn(*design, index::Around(x, y, d))) {
      // Converting before subtracting keeps coordinates that lie far apart from overflowing
      // int32_t.
      const double dist = std::hypot(static_cast<double>(x) - b->x, static_cast<double>(y) - b->y);
      if (dist <= Aperture(d)) ranked.push_back({dist, b->id, 0});
    }
  Start(C().bends, std::move(ranked), nullptr);
  return T_CoverNextBendPoint();
}

int32_t T_CoverNextBendPoint() { return NextId<BendPoint>(C().bends, &Design::bendPoints); }

int32_t L_CoverComponent(int32_t x, int32_t y, int32_t a, int32_t& entry) {
  Design* design = Open();
  std::vector<Ranked> ranked;
  if (design != nullptr)
    for (LayoutComponent* comp : index::ComponentsIn(*design, index::Around(x, y, a))) {
      int32_t k = 0;
      const double dist = ComponentDistance(At(x, y), *design, *comp, Aperture(a), k);
      if (dist < kFar) ranked.push_back({dist, comp->id, k});
    }
  Start(C().components, std::move(ranked), &entry);
  return L_CoverNextComponent();
}

int32_t L_CoverNextComponent() { return NextId<LayoutComponent>(C().components, &Design::layoutComponents); }

// Gives the single nearest node in the current node view instead of starting a walk. The net is
// written only on a hit, as 0 for a node without one.
int32_t N_CoverNode(int32_t x, int32_t y, int32_t a, int32_t& net) {
  Design* design = Open();
  if (design == nullptr) return 0;
  const int32_t view = State().nodeView;
  double best = kFar;
  const Node* hit = nullptr;
  for (const Node* node : index::NodesIn(*design, view, index::Around(x, y, a))) {
    const double dist = NodeDistance(At(x, y), *design, *node, view);
    if (dist <= Aperture(a) && dist < best) {  // the index gives ascending ids: ties keep the lower
      best = dist;
      hit = node;
    }
  }
  if (hit == nullptr) return 0;
  net = hit->net ? hit->net->id : 0;
  return hit->id;
}

// Returns the first item within the aperture in array order, not the nearest. Positions count from
// 1 and a start below 1 is taken as 1, so a caller goes on after a hit at 3 by passing 4.
int32_t OA_Cover(int32_t array, int32_t start, int32_t x, int32_t y, int32_t a) {
  const ItemArray* items = ItemArrayOfHandle(array);
  if (items == nullptr) return 0;
  const Placement& t = State().placement;
  for (int32_t i = std::max(start, 1); i <= items->Count(); ++i)
    if (GraphicDistance(At(x, y), *items->At(i), t) <= Aperture(a)) return i;
  return 0;
}

// Picks the one nearest matching text among the components found. The result is its position in
// that component's texts, counted from 1, and the component's id goes out through the reference,
// which stays untouched when 0 is returned.
int32_t L_CoverCompText(int32_t mask, int32_t x, int32_t y, int32_t a, int32_t& component) {
  Design* design = Open();
  if (design == nullptr) return 0;
  double best = kFar;
  int32_t bestComp = 0, bestIndex = 0;
  // A component's frame in the index holds its texts.
  for (const LayoutComponent* comp : index::ComponentsIn(*design, index::Around(x, y, a))) {
    const LayoutComponent& c = *comp;
    const Placement t = ComponentPlacement(c);
    for (int32_t i = 1; i <= c.texts.Count(); ++i) {
      const Item& item = *c.texts.At(i);
      if (item.itemKind != KRN_ITEM_TEXT || !MatchAllBits(item.status, mask)) continue;
      const double dist = GraphicDistance(At(x, y), item, t);
      if (dist <= Aperture(a) && dist < best) {  // walk order gives the lower id, then the lower index
        best = dist;
        bestComp = c.id;
        bestIndex = i;
      }
    }
  }
  if (bestIndex == 0) return 0;
  component = bestComp;
  return bestIndex;
}

}  // extern "C"

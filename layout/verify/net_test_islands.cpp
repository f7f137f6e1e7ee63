#include "layout/verify/net_test_islands.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>

#include "layout/automation/copper_areas.h"
#include "layout/automation/film_part_airgaps.h"
#include "layout/automation/pad_stack_measure.h"
#include "layout/data/pin_pads.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"

namespace layed {

namespace {

using Shape = PinCopper::Shape;

Shape Bar(double x1, double y1, double x2, double y2, double rim) {
  Shape s;
  s.count = 2;
  s.x[0] = x1;
  s.y[0] = y1;
  s.x[1] = x2;
  s.y[1] = y2;
  s.rim = rim;
  return s;
}

bool IsArc(const TraceSegmentRecord& s) { return s.radius > 0 && s.sweep > 0; }

// The centre line of a segment, an arc as its chords, and how far the
// chords stray from the curve.
std::vector<CopperPoint> CentreLine(const TraceSegmentRecord& s, double& strays) {
  strays = 0;
  if (!IsArc(s)) return {{s.x1, s.y1}, {s.x2, s.y2}};
  const std::vector<CopperPoint> points =
      ArcChordPoints(s.centreX, s.centreY, s.radius, s.startAngle, s.sweep);
  for (size_t k = 1; k < points.size(); ++k) {
    const double chord = std::hypot(points[k].x - points[k - 1].x, points[k].y - points[k - 1].y);
    strays = std::max(strays, s.radius - std::sqrt(std::max(0.0, s.radius * s.radius - chord * chord / 4)));
  }
  return points;
}

// The net's traces on the layer, each stroke grown by the gap the film's
// opening gives it: its own, or for gap 0 the clearance a pour keeps from
// such copper (it lies over this net's pour wherever it matters here).
void AddTraceOpenings(const NetCopper& other, int32_t layer, std::vector<Shape>& openings) {
  for (const TraceSegmentRecord& s : other.segments) {
    if (s.layer != layer) continue;
    const int32_t gap = s.gap > 0 ? s.gap : PourClearance(0);
    double strays = 0;
    const std::vector<CopperPoint> line = CentreLine(s, strays);
    const double rim = std::max(s.width, 0) / 2.0 + std::max(gap, 0) + strays;
    for (size_t k = 1; k < line.size(); ++k)
      openings.push_back(Bar(line[k - 1].x, line[k - 1].y, line[k].x, line[k].y, rim));
  }
}

// The net's placed pins, each by its opening on the layer's film: its pad
// frame there grown by the film's airgaps, or its hole's opening.
void AddPinOpenings(int32_t net, int32_t layer, std::vector<Shape>& openings) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    bool mirrored = false;
    const int32_t stack = PlacePinPadStack(r.layoutComponentId, r.layoutEntry, mirrored);
    PadStackRecord pad;
    double width = 0, height = 0;
    if (stack != 0 && S_ReadPadStack(stack, pad) != 0) {
      const auto [x1, y1, x2, y2] =
          PinFrameOnLayer(stack, mirrored ? 31 - layer : layer, r.x, r.y, pad.holeDiameter, width, height);
      if (x1 <= x2) {
        Shape box;
        box.count = 4;
        const double xs[4] = {double(x1), double(x1), double(x2), double(x2)};
        const double ys[4] = {double(y1), double(y2), double(y2), double(y1)};
        std::copy(xs, xs + 4, box.x);
        std::copy(ys, ys + 4, box.y);
        openings.push_back(box);
      }
    }
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
  }
}

// A via's opening on the layer: each of its pads there grown by the
// clearance a pour keeps from it, or, where it has none, its hole's.
void AddViaOpening(const ViaRecord& via, int32_t layer, std::vector<Shape>& openings) {
  if ((static_cast<uint32_t>(via.layerMask) >> layer & 1) == 0) return;
  bool padThere = false;
  for (const ItemRecord& pad : ReadViaPads(via)) {
    if ((pad.layerByte & 31) != layer || pad.shape1 == 0) continue;
    padThere = true;
    AddItemShapes(GrownPadItem(pad, PourClearance(pad.gap)), layer, openings);
  }
  PadStackRecord stack;
  if (padThere || S_ReadPadStack(OM_Object(DB_PadStackMap(), via.padStack), stack) == 0 ||
      stack.holeDiameter <= 0)
    return;
  Shape hole;
  hole.count = 1;
  hole.x[0] = via.x;
  hole.y[0] = via.y;
  hole.rim = HoleOpeningRadius(stack.holeDiameter);
  openings.push_back(hole);
}

// Points where the net's copper may meet a pour: its placed pins, the ends
// of its trace segments on the pour's layer or at a drilled pad or via, and
// where the centre lines of those on the layer cross the outline.
std::vector<CopperPoint> ContactPoints(int32_t net, const NetCopper& copper, const PourAreaRecord& area) {
  std::vector<CopperPoint> points;
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) != 0 && r.layoutComponentId != 0)
      points.push_back({double(r.x), double(r.y)});
  }
  const auto& v = copper.vertices;
  for (const TraceSegmentRecord& s : copper.segments) {
    // An end on another layer meets the pour only through a drilled pad or via.
    if (s.layer == area.layer || s.startPadKind != 0) points.push_back({s.x1, s.y1});
    if (s.layer == area.layer || s.endPadKind != 0) points.push_back({s.x2, s.y2});
    if (s.layer != area.layer) continue;
    double strays = 0;
    const std::vector<CopperPoint> line = CentreLine(s, strays);
    for (size_t k = 1; k < line.size(); ++k) {
      const CopperPoint a = line[k - 1], b = line[k];
      for (int32_t j = area.firstVertex; j < area.lastVertex; ++j) {
        const CopperPoint p{v[size_t(j)].x, v[size_t(j)].y}, q{v[size_t(j + 1)].x, v[size_t(j + 1)].y};
        const double d = (b.x - a.x) * (q.y - p.y) - (b.y - a.y) * (q.x - p.x);
        if (d == 0) continue;
        const double t = ((p.x - a.x) * (q.y - p.y) - (p.y - a.y) * (q.x - p.x)) / d;
        const double u = ((p.x - a.x) * (b.y - a.y) - (p.y - a.y) * (b.x - a.x)) / d;
        if (t >= 0 && t <= 1 && u >= 0 && u <= 1)
          points.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
      }
    }
  }
  return points;
}

}  // namespace

std::vector<Shape> ForeignPourOpenings(int32_t net, int32_t layer, const NetCopper& copper) {
  std::vector<Shape> openings;
  std::vector<int32_t> others;
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t other = OM_SearchMask(nets, cursor, 0, 0); other != 0;
       other = OM_SearchMask(nets, cursor, 0, 0))
    if (other != net) others.push_back(other);
  for (const int32_t other : others) {
    NetCopper traces;
    CollectNetTraces(other, traces);
    // The reading marks the nodes its traces reach; this net is not tested.
    OM_MaskAll(N_NodeMap(other), 0, kNodeWaiting | kNodeOnTrace | kNodeInPour);
    AddTraceOpenings(traces, layer, openings);
  }
  {
    const FilmPartAirgapScope filmGaps(layer, false);
    for (const int32_t other : others) AddPinOpenings(other, layer, openings);
  }
  std::set<int32_t> own;
  for (const TraceSegmentRecord& s : copper.segments) {
    if ((s.flags & KRN_REC_VERTEX_KINDS) == KRN_REC_VIA) own.insert(s.startRef);
    if ((s.endFlags & KRN_REC_VERTEX_KINDS) == KRN_REC_VIA) own.insert(s.endRef);
  }
  const int32_t vias = DB_ViaMap();
  cursor = OM_GetFirst(vias);
  for (int32_t via = OM_SearchMask(vias, cursor, 0, 0); via != 0; via = OM_SearchMask(vias, cursor, 0, 0)) {
    ViaRecord r;
    if (own.count(via) == 0 && V_ReadVia(via, r) != 0) AddViaOpening(r, layer, openings);
  }
  return openings;
}

void SplitPourAreasIntoIslands(int32_t net, NetCopper& copper) {
  copper.islands.clear();
  if (copper.areas.empty()) return;
  std::map<int32_t, std::vector<Shape>> openings;  // by layer
  std::vector<PourAreaRecord> areas;
  for (const PourAreaRecord& area : copper.areas) {
    auto cut = openings.find(area.layer);
    if (cut == openings.end())
      cut = openings.emplace(area.layer, ForeignPourOpenings(net, area.layer, copper)).first;
    PourIslands islands(copper.vertices, area.firstVertex, area.lastVertex, cut->second);
    if (islands.Count() < 2) {
      areas.push_back(area);
      continue;
    }
    std::set<int32_t> met;
    for (const CopperPoint& p : ContactPoints(net, copper, area))
      if (const int32_t island = islands.IslandAt(p.x, p.y); island != 0) met.insert(island);
    if (met.empty()) met.insert(islands.Largest());
    for (const int32_t island : met) {
      areas.push_back(area);
      areas.back().island = island;
    }
    copper.islands.emplace(area.firstVertex, std::move(islands));
  }
  copper.areas = std::move(areas);
}

const PourIslands* IslandsOf(const NetCopper& copper, const PourAreaRecord& area) {
  if (area.island == 0) return nullptr;
  const auto found = copper.islands.find(area.firstVertex);
  return found != copper.islands.end() ? &found->second : nullptr;
}

}  // namespace layed

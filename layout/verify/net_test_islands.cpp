#include "layout/verify/net_test_islands.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "layout/verify/net_test_geometry.h"
#include "layout/verify/net_test_openings.h"
#include "platform/kernel.h"

namespace layed {

namespace {

using Shape = PinCopper::Shape;

// The copper of the net's placed pins.
std::vector<PinCopper> PinPads(int32_t net) {
  std::vector<PinCopper> pads;
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) != 0 && r.layoutComponentId != 0) pads.push_back(ReadPinCopper(r));
  }
  return pads;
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
    const std::vector<CopperPoint> line = SegmentCentreLine(s, strays);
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

void SplitPourAreasIntoIslands(int32_t net, NetCopper& copper) {
  copper.islandGrids.clear();
  copper.islands.clear();
  if (copper.areas.empty()) return;
  PourOpenings ofThisTest;
  PourOpenings& board = NetTestRun::Openings() != nullptr ? *NetTestRun::Openings() : ofThisTest;
  std::map<int32_t, std::vector<Shape>> openings;  // by layer
  const std::vector<PourAreaRecord>& all = copper.areas;
  const auto& v = copper.vertices;
  // Outlines of a layer that cross, touch or hold one another are one
  // copper on the film: their union is cut as one.
  std::vector<size_t> set(all.size());
  for (size_t i = 0; i < all.size(); ++i) set[i] = i;
  const auto root = [&set](size_t i) {
    while (set[i] != i) i = set[i] = set[set[i]];
    return i;
  };
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t k = i + 1; k < all.size(); ++k)
      if (all[i].layer == all[k].layer && root(i) != root(k) && PourOutlinesMeet(v, all[i], all[k]))
        set[root(k)] = root(i);
  std::vector<std::vector<PourAreaRecord>> pieces(all.size());  // by outline
  std::vector<PinCopper> pads;                                  // read when first needed
  bool padsRead = false;
  for (size_t i = 0; i < all.size(); ++i) {
    if (root(i) != i) continue;
    std::vector<size_t> members;
    std::vector<std::pair<int32_t, int32_t>> outlines;
    for (size_t k = 0; k < all.size(); ++k)
      if (root(k) == i) {
        members.push_back(k);
        outlines.emplace_back(all[k].firstVertex, all[k].lastVertex);
      }
    auto cut = openings.find(all[i].layer);
    if (cut == openings.end())
      cut = openings.emplace(all[i].layer, board.Foreign(net, all[i].layer, copper)).first;
    PourIslands islands(v, outlines, cut->second);
    if (islands.Count() < 2) {
      for (const size_t k : members) pieces[k].push_back(all[k]);
      continue;
    }
    for (const size_t k : members) {
      const PourAreaRecord& area = all[k];
      // Only islands with copper inside this outline are pieces of it.
      const std::map<int32_t, int64_t> inside = islands.CellsInside(v, area.firstVertex, area.lastVertex);
      std::set<int32_t> met;
      for (const CopperPoint& p : ContactPoints(net, copper, area))
        if (const int32_t island = islands.IslandAt(p.x, p.y); island != 0 && inside.count(island) != 0)
          met.insert(island);
      // A segment of the net of gap 0 meets the islands its copper lies on
      // (where the film opens it after all, its opening left it none).
      for (const TraceSegmentRecord& s : copper.segments)
        if (s.layer == area.layer && s.gap == 0)
          for (const int32_t island : IslandsUnderSegment(islands, s))
            if (inside.count(island) != 0) met.insert(island);
      // A pin whose point an opening covers meets the islands its pad does.
      if (!padsRead) pads = PinPads(net);
      padsRead = true;
      for (const PinCopper& pad : pads)
        for (const int32_t island : islands.IslandsMeeting(pad, area.layer))
          if (inside.count(island) != 0) met.insert(island);
      if (met.empty()) {
        const auto most = std::max_element(inside.begin(), inside.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        met.insert(most != inside.end() ? most->first : islands.Largest());
      }
      for (const int32_t island : met) {
        pieces[k].push_back(area);
        pieces[k].back().island = island;
      }
      copper.islands.emplace(area.firstVertex, copper.islandGrids.size());
    }
    copper.islandGrids.push_back(std::move(islands));
  }
  std::vector<PourAreaRecord> areas;
  for (const std::vector<PourAreaRecord>& outline : pieces)
    areas.insert(areas.end(), outline.begin(), outline.end());
  copper.areas = std::move(areas);
}

const PourIslands* IslandsOf(const NetCopper& copper, const PourAreaRecord& area) {
  if (area.island == 0) return nullptr;
  const auto found = copper.islands.find(area.firstVertex);
  return found != copper.islands.end() ? &copper.islandGrids[found->second] : nullptr;
}

}  // namespace layed

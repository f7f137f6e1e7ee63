#include "layout/verify/net_test_islands.h"

#include <map>
#include <set>
#include <utility>

#include "layout/verify/net_test_openings.h"
#include "platform/kernel.h"

namespace layed {

namespace {

using Shape = PinCopper::Shape;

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
  copper.islands.clear();
  if (copper.areas.empty()) return;
  PourOpenings ofThisTest;
  PourOpenings& board = NetTestRun::Openings() != nullptr ? *NetTestRun::Openings() : ofThisTest;
  std::map<int32_t, std::vector<Shape>> openings;  // by layer
  std::vector<PourAreaRecord> areas;
  for (const PourAreaRecord& area : copper.areas) {
    auto cut = openings.find(area.layer);
    if (cut == openings.end())
      cut = openings.emplace(area.layer, board.Foreign(net, area.layer, copper)).first;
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

#include "layout/data/copper_area_tables.h"

#include <algorithm>
#include <span>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int32_t kPourItemMask = 16;

int32_t ToLong(double v) { return static_cast<int32_t>(rt::Round(v)); }

bool Covers(double x, double y, double rx, double ry, double w, double h) {
  return DB_CoverRectangle(ToLong(x), ToLong(y), 1, ToLong(rx), ToLong(ry), ToLong(w), ToLong(h)) != 0;
}

// Whether the edge P-Q (not horizontal, Y within its y span) meets the line
// y = Y at or right of X: the sign of (xi - X) (yk - yj), formed exactly, so
// a crossing a fraction of a unit left of the point never counts.
bool CrossesRightOf(double px, double py, const PolygonVertexRecord& p, const PolygonVertexRecord& q) {
  const long double side = (static_cast<long double>(p.x) - px) * (static_cast<long double>(q.y) - py) -
                           (static_cast<long double>(q.x) - px) * (static_cast<long double>(p.y) - py);
  return q.y > p.y ? side >= 0 : side <= 0;
}

}  // namespace

// Crossings of the ray from the point to the right. A vertex on the ray is
// counted once by the edge that ends there; the edge that starts there adds
// one more when the outline only touches the ray, judged by the nearest
// point before it off the ray (past any run of points on it, round the ring).
bool IsPointInOutline(double px, double py, std::span<const PolygonVertexRecord> outline) {
  if (outline.empty()) return false;
  const size_t ring = outline.size() - 1;  // the last point repeats the first
  int32_t crossings = 0;
  for (size_t j = 0; j < ring; ++j) {
    const PolygonVertexRecord& p = outline[j];
    const PolygonVertexRecord& q = outline[j + 1];
    if (frame::GetTurnDirection(px, py, p.x, p.y, q.x, q.y) == 0 &&
        Covers(px, py, p.x, p.y, q.x - p.x, q.y - p.y)) {
      return true;
    }
    if (p.y == q.y || py < std::min(p.y, q.y) || py > std::max(p.y, q.y) || !CrossesRightOf(px, py, p, q))
      continue;
    if (py != p.y) {
      ++crossings;
      continue;
    }
    size_t back = j;
    double prev = py;
    for (size_t n = 0; n < ring && prev == py; ++n) {
      back = back == 0 ? ring - 1 : back - 1;
      prev = outline[back].y;
    }
    if ((q.y > py && prev > py) || (q.y < py && prev < py)) ++crossings;
  }
  return crossings % 2 == 1;
}

void CollectCopperAreaOutlines(CopperAreaTables& tables, int32_t layer) {
  tables = CopperAreaTables{};
  const int32_t symbol = SpecialSymbolId(kCopperOffset);
  const int32_t items = S_SymbolItemArray(symbol);
  if (items == 0) return;
  for (int32_t i = OA_SearchMask(items, 1, kPourItemMask); i != 0;
       i = OA_SearchMask(items, i + 1, kPourItemMask)) {
    ItemRecord r;
    if (I_ReadItem(S_SymbolItem(symbol, i), r) == 0 || (r.layerByte & 31) != layer) continue;
    int32_t error = 0, first = 0, last = 0;
    std::vector<PolygonVertexRecord> outline;
    ReadPolylinePoints(error, symbol, i, first, last, outline);
    if (error != 0 || outline.empty()) continue;
    CopperAreaRecord area;
    area.first = static_cast<int32_t>(tables.vertices.size());
    area.net = r.link;
    SetOutlineBounds(area, outline);
    tables.vertices.insert(tables.vertices.end(), outline.begin(), outline.end());
    area.last = static_cast<int32_t>(tables.vertices.size()) - 1;
    tables.areas.push_back(area);
  }
}

bool IsPointInNetCopperArea(int32_t x, int32_t y, int32_t net, const CopperAreaTables& tables) {
  const double px = x;
  const double py = y;
  for (size_t k = 1; k < tables.areas.size(); ++k) {
    const CopperAreaRecord& area = tables.areas[k];
    if (net != 0 && area.net != net) continue;
    if (px < area.minX || px > area.maxX || py < area.minY || py > area.maxY) continue;
    const auto first = tables.vertices.begin() + area.first;
    if (IsPointInOutline(px, py, std::span(first, first + (area.last - area.first + 1)))) return true;
  }
  return false;
}

CopperAreaTables ForeignCopperAreas(const CopperAreaTables& tables, int32_t net) {
  CopperAreaTables others;
  others.vertices = tables.vertices;
  for (size_t a = 1; a < tables.areas.size(); ++a)
    if (tables.areas[a].net != net) others.areas.push_back(tables.areas[a]);
  return others;
}

}  // namespace layed

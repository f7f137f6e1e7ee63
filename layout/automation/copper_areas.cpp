#include "layout/automation/copper_areas.h"

#include <algorithm>
#include <cmath>

#include "frame/geometry.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {
constexpr int32_t kPourItemMask = 16;
constexpr double kFarAway = 220000000.0;

int32_t ToLong(double v) { return static_cast<int32_t>(rt::Round(v)); }

bool Covers(double x, double y, double rx, double ry, double w, double h) {
  return DB_CoverRectangle(ToLong(x), ToLong(y), 1, ToLong(rx), ToLong(ry), ToLong(w), ToLong(h)) != 0;
}

bool IsInArea(double px, double py, const CopperAreaRecord& area, const std::vector<PolygonVertexRecord>& v) {
  const double far = area.maxX + 10;
  int32_t crossings = 0;
  int32_t lookBack = 1;
  for (int32_t j = area.first; j <= area.last - 1; ++j) {
    const PolygonVertexRecord& p = v[static_cast<size_t>(j)];
    const PolygonVertexRecord& q = v[static_cast<size_t>(j + 1)];
    if (frame::GetTurnDirection(px, py, p.x, p.y, q.x, q.y) == 0 &&
        Covers(px, py, p.x, p.y, q.x - p.x, q.y - p.y)) {
      return true;
    }
    if (p.y == q.y) {
      if (p.y == py && p.x >= px && q.x >= px) lookBack = 2;
      continue;
    }
    const double a = q.y - p.y;
    const double b = -(q.x - p.x);
    const double c = (q.x - p.x) * q.y - (q.y - p.y) * q.x;
    const double xi = (-b * py - c) / a;
    if (std::abs(xi) < kFarAway && std::abs(py) < kFarAway &&
        Covers(xi, py, p.x, p.y, q.x - p.x, q.y - p.y) && Covers(xi, py, px, py, far - px, 0)) {
      if (xi == p.x && py == p.y) {
        const double next = q.y;
        const int32_t back = j == area.first ? area.last - lookBack : j - lookBack;
        const double prev = v[static_cast<size_t>(back)].y;
        if ((next > py && prev > py) || (next < py && prev < py)) ++crossings;
      } else {
        ++crossings;
      }
    }
    lookBack = 1;
  }
  return crossings % 2 == 1;
}
}  // namespace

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
    area.minX = area.maxX = outline[0].x;
    area.minY = area.maxY = outline[0].y;
    for (const PolygonVertexRecord& p : outline) {
      area.minX = std::min(area.minX, p.x);
      area.minY = std::min(area.minY, p.y);
      area.maxX = std::max(area.maxX, p.x);
      area.maxY = std::max(area.maxY, p.y);
      tables.vertices.push_back(p);
    }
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
    if (IsInArea(px, py, area, tables.vertices)) return true;
  }
  return false;
}

}  // namespace layed

#include "platform/placer/placement_run.h"

#include <algorithm>
#include <set>

#include "platform/kernel.h"

namespace plc {

namespace {

constexpr int32_t kLocked = 32;
constexpr int32_t kSolderSide = 2;
constexpr int32_t kZoneComponentSide = 1;
constexpr int32_t kZoneSolderSide = 2;
// The coarse grid's steps across the board.
constexpr int64_t kCoarseSteps = 64;

// The component's pads and package items as placed, relative to its origin;
// a component with neither is a point at its origin.
Box ExtentOf(int32_t id, const LayoutComponentRecord& r) {
  int32_t pads[4] = {}, items[4] = {};
  const bool hasPads = L_FrameCompEntries(id, pads) != 0;
  const bool hasItems = L_FrameCompItems(id, items) != 0;
  Box b{r.x, r.y, r.x, r.y};
  if (hasPads && hasItems) {
    b = {std::min(pads[0], items[0]), std::min(pads[1], items[1]), std::max(pads[2], items[2]),
         std::max(pads[3], items[3])};
  } else if (hasPads) {
    b = {pads[0], pads[1], pads[2], pads[3]};
  } else if (hasItems) {
    b = {items[0], items[1], items[2], items[3]};
  }
  return b.Moved(-int64_t{r.x}, -int64_t{r.y});
}

// The rectangles of the zone symbol with link 1 or 2.
std::vector<Zone> ReadZones(int32_t symbol) {
  std::vector<Zone> zones;
  if (symbol == 0 || S_Symbol(symbol) == 0) return zones;
  const int32_t count = OA_GetCount(S_SymbolItemArray(symbol));
  for (int32_t i = 1; i <= count; ++i) {
    ItemRecord r;
    if (I_ReadItem(S_SymbolItem(symbol, i), r) == 0 || r.kind != KRN_ITEM_RECTANGLE) continue;
    if (r.link != kZoneComponentSide && r.link != kZoneSolderSide) continue;
    const int64_t xa = r.x, ya = r.y, xb = xa + r.shape1, yb = ya + r.shape2;
    zones.push_back({{std::min(xa, xb), std::min(ya, yb), std::max(xa, xb), std::max(ya, yb)},
                     r.link == kZoneSolderSide});
  }
  return zones;
}

int64_t Area(const Box& b) { return (b.x2 - b.x1) * (b.y2 - b.y1); }

// The smallest multiple of step at or above v.
int64_t AlignUp(int64_t v, int64_t step) {
  const int64_t q = v / step;
  const int64_t m = q * step;
  return m >= v ? m : m + step;
}

}  // namespace

int32_t PlacementRun::Open(const PlacementParameterRecord& parameters) {
  parameters_ = parameters;
  if (DB_DataBase() == 0) return PLC_NO_DESIGN;
  if (!outline_.Read()) return PLC_NO_OUTLINE;
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    LayoutComponentRecord r;
    if (L_ReadComponent(id, r) == 0) continue;
    Piece piece{id, (r.status & kSolderSide) != 0, ExtentOf(id, r), r.x, r.y};
    ((r.status & kLocked) != 0 ? locked_ : toPlace_).push_back(piece);
  }
  // Largest first; the walk order decides between equals.
  std::stable_sort(toPlace_.begin(), toPlace_.end(),
                   [](const Piece& a, const Piece& b) { return Area(a.extent) > Area(b.extent); });
  zones_ = ReadZones(parameters.zoneSymbolId);
  return PLC_OK;
}

void PlacementRun::TakeLocked() {
  for (const Piece& p : locked_) {
    taken_.push_back(p.extent.Moved(p.originX, p.originY));
    L_DrawComponent(p.id);
  }
}

bool PlacementRun::Fits(const Piece& piece, const Box& box) const {
  for (const Box& t : taken_)
    if (TooClose(box, t, parameters_.clearanceX, parameters_.clearanceY)) return false;
  for (const Zone& z : zones_)
    if (z.solderSide == piece.solderSide && TooClose(box, z.box, 0, 0)) return false;
  return outline_.Contains(box, parameters_.boardEdgeClearance);
}

// Bottom-left search: the lowest row, then the leftmost place, among the
// positions where the box meets the board's clearance line or clears an
// obstacle by exactly its clearance, and a coarse grid over the board for
// outlines that are not rectangles; origins on the alignment grid.
bool PlacementRun::PlaceNext(int32_t& code) {
  const Piece& piece = toPlace_[next_];
  const Box& e = piece.extent;
  const int64_t step = parameters_.alignment;
  const Box& f = outline_.Frame();
  const int64_t edge = parameters_.boardEdgeClearance;
  std::set<int64_t> xs{AlignUp(f.x1 + edge - e.x1, step)};
  std::set<int64_t> ys{AlignUp(f.y1 + edge - e.y1, step)};
  const int64_t coarse = std::max(step, AlignUp(std::max(f.x2 - f.x1, f.y2 - f.y1) / kCoarseSteps, step));
  for (int64_t x = *xs.begin() + coarse; x + e.x1 < f.x2; x += coarse) xs.insert(x);
  for (int64_t y = *ys.begin() + coarse; y + e.y1 < f.y2; y += coarse) ys.insert(y);
  for (const Box& t : taken_) {
    xs.insert(AlignUp(t.x2 + parameters_.clearanceX - e.x1, step));
    ys.insert(AlignUp(t.y2 + parameters_.clearanceY - e.y1, step));
  }
  for (const Zone& z : zones_) {
    if (z.solderSide != piece.solderSide) continue;
    xs.insert(AlignUp(z.box.x2 - e.x1, step));
    ys.insert(AlignUp(z.box.y2 - e.y1, step));
  }
  for (int64_t y : ys) {
    for (int64_t x : xs) {
      const Box box = e.Moved(x, y);
      if (!Fits(piece, box)) continue;
      if (O_ChangePosition(L_Component(piece.id), static_cast<int32_t>(x), static_cast<int32_t>(y)) == 0) {
        code = PLC_COMPONENT_UNREADABLE;
        return false;
      }
      taken_.push_back(box);
      L_DrawComponent(piece.id);
      ++next_;
      return true;
    }
  }
  code = PLC_CANNOT_COMPLETE;
  return false;
}

}  // namespace plc

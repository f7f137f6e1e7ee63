#include "platform/placer/placement_run.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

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
  patterns_.Read(parameters.gridSymbolId);
  const int32_t map = DB_LayCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    LayoutComponentRecord r;
    if (L_ReadComponent(id, r) == 0) continue;
    Piece piece{id, (r.status & kSolderSide) != 0, ExtentOf(id, r), r.x, r.y, 0, {}};
    if ((r.status & kLocked) == 0) ChooseOrientations(piece, r, r.name == nullptr ? "" : r.name);
    ((r.status & kLocked) != 0 ? locked_ : toPlace_).push_back(piece);
  }
  // Largest first; the walk order decides between equals.
  std::stable_sort(toPlace_.begin(), toPlace_.end(),
                   [](const Piece& a, const Piece& b) { return Area(a.extent) > Area(b.extent); });
  zones_ = ReadZones(parameters.zoneSymbolId);
  std::set<int32_t> moving;
  for (const Piece& p : toPlace_) moving.insert(p.id);
  copper_.Read([&moving](int32_t component) { return moving.count(component) != 0; });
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
    if (z.solderSide == piece.solderSide && TooClose(box, z.box, 1, 1)) return false;
  if (copper_.Meets(box)) return false;
  return outline_.Contains(box, parameters_.boardEdgeClearance);
}

// The turns a component may take: with an orientation group (unless its
// pattern is "No rotate") those of the four quarter turns, from the one it
// stands in, that give the group's shape; otherwise the one it stands in.
void PlacementRun::ChooseOrientations(Piece& piece, const LayoutComponentRecord& r,
                                      const std::string& name) const {
  piece.pattern =
      MatchPrefixRow(name, patterns_.patternPrefixes[piece.solderSide ? 1 : 0], PlainPrefix::WholeName);
  piece.orientations = {{r.rotation, piece.extent}};
  const int group = MatchPrefixRow(name, patterns_.orientationPrefixes, PlainPrefix::Beginning);
  if (group == 0) return;
  if (piece.pattern != 0) {
    const int32_t* noRotate =
        piece.solderSide ? parameters_.noRotateSolderSide : parameters_.noRotateComponentSide;
    if (noRotate[piece.pattern - 1] != 0) return;
  }
  std::vector<Orientation> shaped;
  for (int turn = 0; turn < 4; ++turn) {
    const int32_t rotation = G_AngleAdj(r.rotation + turn * 90000);
    L_ChangeCompDispAttr(piece.id, rotation, piece.solderSide ? 1 : 0);
    LayoutComponentRecord turned = r;
    turned.rotation = rotation;
    const Box e = ExtentOf(piece.id, turned);
    int32_t pins[4] = {};
    SymbolEntryRecord pin1;
    bool wanted = true;
    const int64_t w = e.x2 - e.x1, h = e.y2 - e.y1;
    if (group <= 4) {
      wanted = L_FrameCompEntries(piece.id, pins) != 0 && L_ReadEntry(piece.id, 1, pin1) != 0;
      const double vx = pin1.x - (pins[0] + pins[2]) / 2.0, vy = pin1.y - (pins[1] + pins[3]) / 2.0;
      const bool alongX = std::abs(vx) >= std::abs(vy);
      wanted = wanted && (group == 1   ? alongX && vx < 0
                          : group == 2 ? alongX && vx > 0
                          : group == 3 ? !alongX && vy > 0
                                       : !alongX && vy < 0);
    } else if (group == 5) {
      wanted = w > h;
    } else if (group == 6) {
      wanted = h > w;
    }
    if (wanted) shaped.push_back({rotation, e});
  }
  L_ChangeCompDispAttr(piece.id, r.rotation, piece.solderSide ? 1 : 0);
  if (!shaped.empty()) piece.orientations = shaped;
}

// Bottom-left search: the lowest row, then the leftmost place, among the
// positions where the box meets the board's clearance line or clears an
// obstacle by exactly its clearance, and a coarse grid over the board for
// outlines that are not rectangles; origins on the alignment grid. A
// component of a pattern takes the first crossing of its row and column
// lines, bottom row first, where its lower-left corner fits, the origin
// rounded up to the alignment.
bool PlacementRun::FindPlace(const Piece& piece, const Box& e, int64_t& x, int64_t& y) const {
  const int64_t step = parameters_.alignment;
  if (piece.pattern != 0) {
    const PatternLines& l = patterns_.lines[piece.solderSide ? 1 : 0][static_cast<size_t>(piece.pattern - 1)];
    const std::vector<int64_t> none{0};
    for (int64_t row : l.rows.empty() ? none : l.rows)
      for (int64_t column : l.columns.empty() ? none : l.columns) {
        x = AlignUp(column - e.x1, step);
        y = AlignUp(row - e.y1, step);
        if (Fits(piece, e.Moved(x, y))) return true;
      }
    return false;
  }
  const Box& f = outline_.Frame();
  const int64_t edge = parameters_.boardEdgeClearance;
  std::set<int64_t> xs{AlignUp(f.x1 + edge - e.x1, step)};
  std::set<int64_t> ys{AlignUp(f.y1 + edge - e.y1, step)};
  const int64_t coarse = std::max(step, AlignUp(std::max(f.x2 - f.x1, f.y2 - f.y1) / kCoarseSteps, step));
  for (int64_t cx = *xs.begin() + coarse; cx + e.x1 < f.x2; cx += coarse) xs.insert(cx);
  for (int64_t cy = *ys.begin() + coarse; cy + e.y1 < f.y2; cy += coarse) ys.insert(cy);
  for (const Box& t : taken_) {
    xs.insert(AlignUp(t.x2 + parameters_.clearanceX - e.x1, step));
    ys.insert(AlignUp(t.y2 + parameters_.clearanceY - e.y1, step));
  }
  for (const Zone& z : zones_) {
    if (z.solderSide != piece.solderSide) continue;
    xs.insert(AlignUp(z.box.x2 + 1 - e.x1, step));
    ys.insert(AlignUp(z.box.y2 + 1 - e.y1, step));
  }
  for (int64_t cy : ys)
    for (int64_t cx : xs)
      if (Fits(piece, e.Moved(cx, cy))) {
        x = cx;
        y = cy;
        return true;
      }
  return false;
}

bool PlacementRun::PlaceNext(int32_t& code) {
  const Piece& piece = toPlace_[next_];
  for (const Orientation& o : piece.orientations) {
    int64_t x = 0, y = 0;
    if (!FindPlace(piece, o.extent, x, y)) continue;
    if (L_ChangeCompDispAttr(piece.id, o.rotation, piece.solderSide ? 1 : 0) == 0 ||
        O_ChangePosition(L_Component(piece.id), static_cast<int32_t>(x), static_cast<int32_t>(y)) == 0) {
      code = PLC_COMPONENT_UNREADABLE;
      return false;
    }
    taken_.push_back(o.extent.Moved(x, y));
    L_DrawComponent(piece.id);
    ++next_;
    return true;
  }
  // A smaller component after it may still find room.
  ++next_;
  ++passedOver_;
  code = PLC_CANNOT_COMPLETE;
  return false;
}

}  // namespace plc

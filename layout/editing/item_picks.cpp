/*
 * Finds which end or corner of the current item lies nearest the cursor, then rewrites the item so
 * that a drag can move that point. ComputeItemPickPoints chooses a helper by item kind and leaves
 * its results in the shared ItemPick() state. PrepareItemForDrag reads that state, so it must
 * follow a pick of the same, still unchanged item. The picked offset, radius and angle also serve
 * the bands that move and turn items.
 */
#include "layout/editing/item_picks.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "frame/geometry.h"
#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr double kRadians = std::numbers::pi / 180;
constexpr int32_t kLine = 1, kTriangle = 2, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;

int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

std::array<int32_t, 2> Rounded(PickCorner p) { return {Round(p.x), Round(p.y)}; }

// Squared distance in extended precision: exact for whole coordinates, so a
// pick exactly halfway ties.
long double Distance2(PickCorner a, int32_t x, int32_t y) {
  const long double dx = static_cast<long double>(a.x) - x, dy = static_cast<long double>(a.y) - y;
  return dx * dx + dy * dy;
}

PickCorner At(double x, double y, double length, double degrees) {
  return {x + length * std::cos(degrees * kRadians), y + length * std::sin(degrees * kRadians)};
}

// The line a x + b y + c = 0 through p and q.
struct Line {
  double a, b, c;
};
// The coefficients are not normalised, and two equal points give a = b = 0, which the caller has
// to detect.
Line Through(PickCorner p, PickCorner q) {
  const double a = q.y - p.y, b = p.x - q.x;
  return {a, b, -(a * p.x + b * p.y)};
}

// The centroid as the meet of the medians from B and C; the origin when
// they are parallel (a degenerate triangle).
std::array<int32_t, 2> TriangleCentre(PickCorner a, PickCorner b, PickCorner c) {
  Line m1 = Through(b, {(a.x + c.x) / 2, (a.y + c.y) / 2});
  Line m2 = Through(c, {(a.x + b.x) / 2, (a.y + b.y) / 2});
  // The division below is by m1.a, which is 0 for a horizontal median, so the other median takes
  // its place.
  if (m1.a == 0) std::swap(m1, m2);
  const double det = m1.a * m2.b - m2.a * m1.b;
  if (det == 0 || m1.a == 0) return {Round(a.x), Round(a.y)};
  // y is solved first and x follows from the rounded y. For (0, 0), (6, 0) and (0, 6) the
  // determinant is 27, y is 54 / 27 = 2 and x is (-12 + 18) / 3 = 2.
  const int32_t y = Round((m2.a * m1.c - m1.a * m2.c) / det);
  return {Round((-m1.b * y - m1.c) / m1.a), y};
}

void PickLine(const ItemRecord& item, int32_t x, int32_t y, ItemPickState& s) {
  const PickCorner start{static_cast<double>(item.x), static_cast<double>(item.y)};
  const PickCorner end{start.x + item.shape1, start.y + item.shape2};
  s.ItemCentre = {Round(item.x + item.shape1 / 2.0), Round(item.y + item.shape2 / 2.0)};
  // The comparison is strict, so a pick exactly halfway takes the end.
  const bool startNearer = Distance2(end, x, y) > Distance2(start, x, y);
  s.PickPoint = Rounded(startNearer ? start : end);
  s.OppositePoint = Rounded(startNearer ? end : start);
  s.PickIndex = startNearer ? 0 : 1;
  s.PickAngle = 0;
  const ItemEditState& edit = ItemEdit();
  if (!edit.polylineSelected) return;
  s.PickedVertex = 0;
  // The search stops at the first match, so a closing point that repeats vertex 0 is reported as
  // vertex 0, the index for which DragPourVertex moves both.
  for (size_t k = 0; k < edit.polylinePoints.size(); ++k) {
    const PolygonVertexRecord& v = edit.polylinePoints[k];
    if (v.x == s.PickPoint[0] && v.y == s.PickPoint[1]) {
      s.PickedVertex = static_cast<int32_t>(k);
      break;
    }
  }
}

void PickTriangle(const ItemRecord& item, int32_t x, int32_t y, ItemPickState& s) {
  const PickCorner a{static_cast<double>(item.x), static_cast<double>(item.y)};
  const PickCorner b{a.x + item.shape1, a.y + item.shape2}, c{a.x + item.shape3, a.y + item.shape4};
  s.ItemCorners[0] = a;
  s.ItemCorners[1] = b;
  s.ItemCorners[2] = c;
  PickCorner chosen = a;
  s.PickIndex = 0;
  // Each later corner must be strictly nearer to win, so ties go to A before B and to B before C.
  if (Distance2(chosen, x, y) > Distance2(b, x, y)) {
    chosen = b;
    s.PickIndex = 1;
  }
  if (Distance2(chosen, x, y) > Distance2(c, x, y)) {
    chosen = c;
    s.PickIndex = 2;
  }
  s.PickPoint = Rounded(chosen);
  s.ItemCentre = TriangleCentre(a, b, c);
}

// A rectangle, or a text's box of width w and height h.
void PickBox(const ItemRecord& item, double w, double h, int32_t x, int32_t y, ItemPickState& s) {
  const double angle = item.rotation / 1000.0;
  const PickCorner a{static_cast<double>(item.x), static_cast<double>(item.y)};
  // Width runs along the rotation and height 90 degrees further on. Unrotated at (0, 0) with w =
  // 300 and h = 400, B is (0, 400), C is (300, 400) and D is (300, 0).
  const PickCorner d = At(a.x, a.y, w, angle), b = At(a.x, a.y, h, angle + 90), c = At(b.x, b.y, w, angle);
  s.ItemCorners = {a, b, c, d};
  s.ItemCentre = {Round(a.x + (c.x - a.x) / 2), Round(a.y + (c.y - a.y) / 2)};
  PickCorner chosen = a;
  s.PickIndex = 0;
  s.OppositePoint = Rounded(c);
  s.PickAngle = 0;
  const struct {
    PickCorner corner, opposite;
    double angle;
  } others[] = {{b, d, frame::GetVectorAngle(0, h)},
                {c, a, frame::GetVectorAngle(w, h)},
                {d, b, frame::GetVectorAngle(w, 0)}};
  for (int32_t k = 0; k < 3; ++k) {
    // A tie keeps the corner found earlier. Point, index, opposite corner and angle are replaced
    // together so that they always describe the same corner.
    if (Distance2(chosen, x, y) <= Distance2(others[k].corner, x, y)) continue;
    chosen = others[k].corner;
    s.PickIndex = k + 1;
    s.OppositePoint = Rounded(others[k].opposite);
    s.PickAngle = others[k].angle;
  }
  s.PickPoint = Rounded(chosen);
}

// Normalises the record itself before reading it, so the angles used here and those left in the
// item agree.
void PickArc(ItemRecord& item, int32_t x, int32_t y, ItemPickState& s) {
  G_ArcNormalize(item.shape2, item.shape3);
  s.ItemCentre = {item.x, item.y};
  const double a1 = item.shape2 / 1000.0;
  double a2 = a1 + item.shape3 / 1000.0;
  // Start 300 and sweep 90 give 390, wrapped to 30. PickAngle is then 30 - 300 = -270, which
  // points the same way as 90.
  if (a2 > 360) a2 -= 360;
  const PickCorner start = At(item.x, item.y, item.shape1, a1), end = At(item.x, item.y, item.shape1, a2);
  s.ItemCorners[0] = start;
  s.ItemCorners[1] = end;
  const bool endNearer = Distance2(end, x, y) <= Distance2(start, x, y);
  s.PickPoint = Rounded(endNearer ? end : start);
  s.OppositePoint = Rounded(endNearer ? start : end);
  s.PickIndex = endNearer ? 1 : 0;
  s.PickAngle = endNearer ? a2 - a1 : 0;
}

}  // namespace

ItemPickState& ItemPick() {
  static ItemPickState state;
  return state;
}

void ComputeItemPickPoints(int32_t x, int32_t y) {
  ItemRecord& item = CurrentItem();
  ItemPickState& s = ItemPick();
  switch (item.kind) {
    case kLine: PickLine(item, x, y, s); break;
    case kTriangle: PickTriangle(item, x, y, s); break;
    case kRectangle: PickBox(item, item.shape1, item.shape2, x, y, s); break;
    case kText: {
      const ItemRecord& text = ItemEdit().currentText;
      int32_t size[2] = {0, 0};
      G_GetTextSize(text.shape1, text.shape2, static_cast<int32_t>(ItemEdit().currentItemText.size()), size);
      // On layers above 15 the text box extends the other way from its origin, so the width is
      // negated.
      const double w = (item.layerByte & 31) > 15 ? -size[0] : size[0];
      PickBox(item, w, size[1], x, y, s);
      break;
    }
    case kCircle: {
      s.ItemCentre = {item.x, item.y};
      // A circle has no corner to choose, so the picked point is the one on its rim in the
      // cursor's direction.
      const double towards =
          frame::GetVectorAngle(static_cast<double>(x) - item.x, static_cast<double>(y) - item.y);
      s.PickPoint = Rounded(At(item.x, item.y, item.shape1, towards));
      break;
    }
    case kArc: PickArc(item, x, y, s); break;
    default: return;
  }
  s.PickOffset = {s.PickPoint[0] - item.x, s.PickPoint[1] - item.y};
  // Zeroing the offset makes a drag move the centre itself; this has to come before PickRadius is
  // taken, which is then 0 too.
  if (item.kind == kCircle) s.PickOffset = {0, 0};
  s.PickRadius =
      frame::GetVectorLength(static_cast<float>(s.PickOffset[0]), static_cast<float>(s.PickOffset[1]));
}

// Changes how the item is described, not where it lies. ItemPick() is not updated, so PickOffset
// still refers to the former origin.
void PrepareItemForDrag(int32_t symbolId, int32_t itemIndex) {
  ItemRecord& item = CurrentItem();
  const ItemPickState& s = ItemPick();
  const auto moveOriginTo = [&](std::array<int32_t, 2> p) {
    item.x = p[0];
    item.y = p[1];
  };
  switch (item.kind) {
    case kLine:
      // The line is reversed: origin (10, 20) with vector (30, 0) becomes origin (40, 20) with
      // vector (-30, 0), whose end is the picked start.
      if (s.PickIndex == 0) {
        moveOriginTo(s.OppositePoint);
        item.shape1 = -item.shape1;
        item.shape2 = -item.shape2;
      }
      break;
    case kTriangle:
      if (s.PickIndex == 0) {
        moveOriginTo(Rounded(s.ItemCorners[1]));
        item.shape1 = -item.shape1;
        item.shape2 = -item.shape2;
        // These must follow the move of the origin, because C is now measured from B.
        item.shape3 = Round(s.ItemCorners[2].x - item.x);
        item.shape4 = Round(s.ItemCorners[2].y - item.y);
      } else if (s.PickIndex == 2) {
        // Exchanging the two vectors makes C the end of the first one without moving a corner.
        std::swap(item.shape1, item.shape3);
        std::swap(item.shape2, item.shape4);
      }
      break;
    case kRectangle:
      // C already lies opposite the origin A, so nothing has to change.
      if (s.PickIndex == 2) break;
      moveOriginTo(s.OppositePoint);
      // Picking B of an unrotated 300 by 400 rectangle at (0, 0) moves the origin to D (300, 0)
      // and negates only the width, so origin + (-300, 400) is B again. Picking D negates only the
      // height, and A both.
      if (s.PickIndex != 3) item.shape1 = -item.shape1;
      if (s.PickIndex != 1) item.shape2 = -item.shape2;
      break;
    case kArc: G_ArcNormalize(item.shape2, item.shape3); break;
    default: break;
  }
  WriteSymbolItem(symbolId, itemIndex, item);
}

}  // namespace layed

/*
 * Applies the block transform left by the bands to the geometry of a block. The current item is
 * mirrored, turned and scaled about AnchorPoint and then shifted by MoveVector; points of a moved
 * block take the same turn and shift, while points of a block file turn about (0, 0) and are then
 * shifted by InsertionPoint. These routines only read the shared transform, so one setting serves
 * any number of objects. Stored angles are 1/1000 degree, the transform's are degrees.
 */
#include "layout/editing/block_transforms.h"

#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr double kRadians = std::numbers::pi / 180;
constexpr int32_t kLine = 1, kTriangle = 2, kRectangle = 3, kCircle = 4, kArc = 5, kText = 6;

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2, 3.5 gives 4.
int32_t Round(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

struct Point {
  double x = 0, y = 0;
};

// Degrees brought below 360 by one turn, as stored angles are.
double BelowFullTurn(double degrees) { return degrees >= 360 ? degrees - 360 : degrees; }

// The point turned by `angle` degrees about the pivot and its distance
// scaled by `scale`.
Point TurnAbout(Point p, Point pivot, double angle, double scale) {
  // Worked in polar form: (110, 100) about (100, 100) by 90 degrees at scale 2 has direction 0 and
  // length 20, giving (100, 120).
  const double dx = p.x - pivot.x, dy = p.y - pivot.y;
  const double f = frame::GetVectorAngle(dx, dy), r = frame::GetVectorLength(dx, dy) * scale;
  return {pivot.x + r * std::cos((f + angle) * kRadians), pivot.y + r * std::sin((f + angle) * kRadians)};
}

// The start angle of an arc about `centre` that begins at `start`.
int32_t ArcStartTowards(Point centre, Point start) {
  return G_AngleAdj(Round(1000 * frame::GetVectorAngle(start.x - centre.x, start.y - centre.y)));
}

// One mirror of the item across the line through the pivot: in x when
// `inX`, else in y. The arc's mirrored ends swap: its new start is the
// mirrored old end.
void MirrorItem(ItemRecord& item, bool inX, double pivot, Point& arcStart, Point& arcEnd) {
  auto flip = [&](double v) { return 2 * pivot - v; };
  int32_t& origin = inX ? item.x : item.y;
  // The origin is flipped first because the arc case measures its new start angle from the
  // mirrored centre. With the pivot at 100, 130 becomes 70.
  origin = Round(flip(origin));
  int32_t& first = inX ? item.shape1 : item.shape2;
  switch (item.kind) {
    case kLine: first = -first; break;
    case kTriangle:
      first = -first;
      (inX ? item.shape3 : item.shape4) *= -1;
      break;
    case kRectangle:
      item.rotation = G_AngleAdj(Round((360 - item.rotation / 1000.0) * 1000));
      first = -first;
      break;
    case kArc: {
      // A mirror reverses the sense of the arc, so swapping the ends lets the sweep in shape3 stay
      // as it is: 0 to 90 degrees mirrored in x starts at 90 and ends at 180. The swapped ends go
      // back to the caller for a second mirror.
      Point start = arcEnd, end = arcStart;
      (inX ? start.x : start.y) = flip(inX ? start.x : start.y);
      (inX ? end.x : end.y) = flip(inX ? end.x : end.y);
      arcStart = start;
      arcEnd = end;
      item.shape2 = ArcStartTowards({static_cast<double>(item.x), static_cast<double>(item.y)}, arcStart);
      break;
    }
    // Circles and texts only have their origin moved.
    default: break;
  }
}

}  // namespace

BlockTransform& Transform() {
  static BlockTransform transform;
  return transform;
}

void TransformCurrentItem() {
  ItemRecord& item = CurrentItem();
  const BlockTransform& t = Transform();
  const Point pivot{static_cast<double>(Command().AnchorPoint[0]),
                    static_cast<double>(Command().AnchorPoint[1])};
  // Texts whose low five layer bits are 16 to 31 turn the opposite way, so the angle is subtracted
  // from their rotation.
  const int32_t sign = item.kind == kText && (item.layerByte & 31) > 15 ? -1 : 1;
  Point arcStart, arcEnd;
  if (item.kind == kArc) {
    G_ArcNormalize(item.shape2, item.shape3);
    const double a1 = item.shape2 / 1000.0, a2 = a1 + item.shape3 / 1000.0;
    arcStart = {item.x + item.shape1 * std::cos(a1 * kRadians),
                item.y + item.shape1 * std::sin(a1 * kRadians)};
    arcEnd = {item.x + item.shape1 * std::cos(a2 * kRadians), item.y + item.shape1 * std::sin(a2 * kRadians)};
  }
  // Mirroring precedes the turn, so the axes are the upright and level lines through the pivot. A
  // flag counts only when it is -1.
  if (t.MirrorX == -1) MirrorItem(item, true, pivot.x, arcStart, arcEnd);
  if (t.MirrorY == -1) MirrorItem(item, false, pivot.y, arcStart, arcEnd);
  if (t.TransformAngle != 0 || t.TransformScale != 1) {
    const double angle = t.TransformAngle, scale = t.TransformScale;
    const Point origin{static_cast<double>(item.x), static_cast<double>(item.y)};
    const Point a = TurnAbout(origin, pivot, angle, scale);
    // Both ends are turned and subtracted, so the pivot cancels out: (10, 0) by 90 degrees at
    // scale 2 becomes (0, 20). The saved origin is used, as item.x and item.y change only after
    // the switch.
    const auto turnVector = [&](int32_t& dx, int32_t& dy) {
      const Point b = TurnAbout({origin.x + dx, origin.y + dy}, pivot, angle, scale);
      dx = Round(b.x - a.x);
      dy = Round(b.y - a.y);
    };
    switch (item.kind) {
      case kLine: turnVector(item.shape1, item.shape2); break;
      case kTriangle:
        turnVector(item.shape1, item.shape2);
        turnVector(item.shape3, item.shape4);
        break;
      case kCircle: item.shape1 = Round(scale * item.shape1); break;
      case kArc:
        // Only the start angle turns and the radius scales; the sweep is the same at any turn or
        // size.
        item.shape2 = G_AngleAdj(Round(1000 * BelowFullTurn(item.shape2 / 1000.0 + angle)));
        item.shape1 = Round(scale * item.shape1);
        break;
      case kRectangle:
      case kText:
        item.rotation = G_AngleAdj(Round(1000 * BelowFullTurn(sign * angle + item.rotation / 1000.0)));
        item.shape1 = Round(scale * item.shape1);
        item.shape2 = Round(scale * item.shape2);
        break;
      default: break;
    }
    item.x = Round(a.x);
    item.y = Round(a.y);
  }
  // The shift comes last and also applies without a turn, because the pivot above is the block's
  // old centre.
  item.x += t.MoveVector[0];
  item.y += t.MoveVector[1];
}

// With a turn of 90, InsertionPoint (1000, 500) and sign 1, the point (100, 0) at angle 0 ends at
// (1000, 600) with angle 90000.
void TransformBlockFilePoint(int32_t& x, int32_t& y, int32_t& angle, int32_t sign) {
  const BlockTransform& t = Transform();
  if (t.TransformAngle != 0) {
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    const double f = frame::GetVectorAngle(fx, fy), r = frame::GetVectorLength(fx, fy);
    x = Round(r * std::cos((f + t.TransformAngle) * kRadians));
    y = Round(r * std::sin((f + t.TransformAngle) * kRadians));
    double m = sign * t.TransformAngle + angle / 1000.0;
    if (m >= 360) m -= 360;
    // A sign of -1 can take the sum below zero: 0 - 90 becomes 270.
    if (m < 0) m += 360;
    angle = G_AngleAdj(Round(m * 1000));
  }
  x += t.InsertionPoint[0];
  y += t.InsertionPoint[1];
}

// Scale and mirrors are not applied here, only turn and shift. Without a turn the angle is left
// untouched.
void TransformBlockMovePoint(int32_t& x, int32_t& y, int32_t& angle, int32_t sign) {
  const BlockTransform& t = Transform();
  if (t.TransformAngle != 0) {
    const Point pivot{static_cast<double>(Command().AnchorPoint[0]),
                      static_cast<double>(Command().AnchorPoint[1])};
    const Point p = TurnAbout({static_cast<double>(x), static_cast<double>(y)}, pivot, t.TransformAngle, 1);
    x = Round(p.x);
    y = Round(p.y);
    angle = G_AngleAdj(Round(BelowFullTurn(sign * t.TransformAngle + angle / 1000.0) * 1000));
  }
  x += t.MoveVector[0];
  y += t.MoveVector[1];
}

// The angle comes from the caller in degrees, not from the shared transform, and an offset takes
// no shift: (10, 0) by 90 gives (0, 10).
void TurnArcOffset(int32_t& dx, int32_t& dy, double angle) {
  const float fx = static_cast<float>(dx), fy = static_cast<float>(dy);
  const double a = frame::GetVectorAngle(fx, fy), r = frame::GetVectorLength(fx, fy);
  dx = Round(std::cos((a + angle) * kRadians) * r);
  dy = Round(std::sin((a + angle) * kRadians) * r);
}

}  // namespace layed

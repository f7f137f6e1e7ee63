// The placement transform (S_SetCompLocation, S_SetPadLocation and their
// store stack), board/local conversions and items as placed.
#include "platform/kernel/families/placement.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/kernel.h"

namespace krn {

namespace {

constexpr size_t kStoreStackDepth = 16;
// One turn in thousandths of a degree, the unit of the stored rotations.
constexpr int64_t kFullTurn = 360000;

// Sums and negations are done in 64 bits and held at the limits here: negating INT32_MIN gives
// 2147483648, which becomes INT32_MAX instead of overflowing.
int32_t Clamp(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

// Brings an angle into 0..359999. The C++ remainder keeps the sign of its left operand, so -90000
// stays -90000 after the first step and becomes 270000 after the second.
int32_t Angle(int64_t a) {
  a %= kFullTurn;
  if (a < 0) a += kFullTurn;
  return static_cast<int32_t>(a);
}

// sin(k degrees) * 100,000 rounded, k = 0..90: the engine's table.
const std::array<int32_t, 91>& SineTable() {
  // Built once, on the first call. Entry 30 is 50000 and entry 90 is 100000.
  static const std::array<int32_t, 91> table = [] {
    std::array<int32_t, 91> t{};
    for (int k = 0; k <= 90; ++k)
      t[static_cast<size_t>(k)] =
          static_cast<int32_t>(std::lround(std::sin(k * std::numbers::pi / 180.0) * 100000.0));
    return t;
  }();
  return table;
}

// Cuts toward zero, so both signs lose the same amount: 7 with factor 70711 gives 4.94977 and then
// 4, and -7 gives -4.
double Truncated(double b, int32_t factor) { return std::trunc(b * factor * 0.00001); }

struct Vec {
  double x, y;
};

Vec Turn(Vec p, double milliDegrees) {
  const double a = milliDegrees / 1000.0 * std::numbers::pi / 180.0;
  const double c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

}  // namespace

int32_t RoundUnit(double v) {
  // Only NaN differs from itself. It has to be caught first, since it would pass both range tests
  // and converting it to an integer is undefined.
  if (!(v == v)) return 0;
  const double r = std::nearbyint(v);
  if (r >= static_cast<double>(INT32_MAX)) return INT32_MAX;
  if (r <= static_cast<double>(INT32_MIN)) return INT32_MIN;
  return static_cast<int32_t>(r);
}

Point2 RotateOffset(int32_t x, int32_t y, int32_t degrees, bool mirrored) {
  int32_t deg = degrees % 360;
  if (deg < 0) deg += 360;
  int64_t rx = x, ry = y;
  // Zero degrees skips the products and keeps the coordinates exact.
  if (deg != 0) {
    // (b, c) is the point already turned by its whole quarter turns, leaving 0..89 degrees for the
    // table. For (100, 0) at 135 degrees, b is 0, c is 100 and t is 45, which gives (-70, 70).
    // Negating as double keeps INT32_MIN from overflowing.
    double b = 0, c = 0;
    if (deg < 90) {
      b = x, c = y;
    } else if (deg < 180) {
      b = -static_cast<double>(y), c = x;
    } else if (deg < 270) {
      b = -static_cast<double>(x), c = -static_cast<double>(y);
    } else {
      b = y, c = -static_cast<double>(x);
    }
    const int32_t t = deg % 90;
    // cos(t) equals sin(90 - t), so one table serves both factors.
    const int32_t cosine = SineTable()[static_cast<size_t>(90 - t)];
    const int32_t sine = SineTable()[static_cast<size_t>(t)];
    // Each product is cut before the sum. Adding first, or rounding, would move points by a unit:
    // TurnExact gives (-71, 71) for the example above.
    rx = static_cast<int64_t>(Truncated(b, cosine)) + static_cast<int64_t>(Truncated(-c, sine));
    ry = static_cast<int64_t>(Truncated(c, cosine)) + static_cast<int64_t>(Truncated(b, sine));
  }
  if (mirrored) rx = -rx;
  return {Clamp(rx), Clamp(ry)};
}

Point2 TurnExact(int32_t x, int32_t y, int32_t milliDegrees) {
  const int64_t wideX = x, wideY = y;
  // Quarter turns only swap and negate, so they stay in integers and take no rounding from sine
  // and cosine.
  switch (Angle(milliDegrees)) {
    case 0: return {x, y};
    case 90000: return {Clamp(-wideY), Clamp(wideX)};
    case 180000: return {Clamp(-wideX), Clamp(-wideY)};
    case 270000: return {Clamp(wideY), Clamp(-wideX)};
    default: break;
  }
  const Vec v = Turn({static_cast<double>(x), static_cast<double>(y)}, Angle(milliDegrees));
  return {RoundUnit(v.x), RoundUnit(v.y)};
}

// With the pad at (100, 0) turned 90000 and the component at (1000, 1000), unturned but mirrored,
// point (10, 0) turns to (0, 10), shifts to (100, 10), mirrors to (-100, 10) and lands at (900,
// 1010).
Point2 PlacePoint(const Placement& t, int32_t x, int32_t y) {
  // Pad level, rounded before the component level.
  const Point2 turned = TurnExact(x, y, t.padRotation);
  const Point2 q{Clamp(int64_t{t.padX} + turned.x), Clamp(int64_t{t.padY} + turned.y)};
  // Component level: the engine's arithmetic for whole degrees.
  const int32_t rho = Angle(t.compRotation);
  Point2 r;
  if (rho % 1000 == 0) {
    r = RotateOffset(q.x, q.y, rho / 1000, Mirrored(t));
  } else {
    r = TurnExact(q.x, q.y, rho);
    // TurnExact knows nothing of sides, so this branch mirrors x itself, after the turn as
    // RotateOffset does.
    if (Mirrored(t)) r.x = Clamp(-int64_t{r.x});
  }
  return {Clamp(int64_t{t.compX} + r.x), Clamp(int64_t{t.compY} + r.y)};
}

// Undoes the steps of PlacePoint in reverse order and rounds once at the end. A round trip can be
// a unit off where the table truncates: (100, 0) under a 45 degree component is placed at (70, 70)
// and comes back as (99, 0).
Point2 UnplacePoint(const Placement& t, int32_t x, int32_t y) {
  Vec r{static_cast<double>(x) - t.compX, static_cast<double>(y) - t.compY};
  if (Mirrored(t)) r.x = -r.x;
  const Vec q = Turn(r, -static_cast<double>(Angle(t.compRotation)));
  const Vec p = Turn({q.x - t.padX, q.y - t.padY}, -static_cast<double>(Angle(t.padRotation)));
  return {RoundUnit(p.x), RoundUnit(p.y)};
}

Placement ComponentPlacement(const LayoutComponent& c) {
  Placement t;
  t.compX = c.x;
  t.compY = c.y;
  t.compRotation = c.rotation;
  t.compSide = (c.status & KRN_COMP_SOLDER_SIDE) != 0 ? 1 : 0;
  return t;
}

// Works on its own copy of t, so one component placement can serve many pads.
Placement WithPad(Placement t, int32_t x, int32_t y, int32_t rotation) {
  t.padX = x;
  t.padY = y;
  t.padRotation = rotation;
  return t;
}

void PlaceItem(const Item& item, const Placement& t, ItemRecord& r) {
  // Fills the whole record first; the code below overwrites only what the placement changes.
  item.Read(r);
  const Point2 at = PlacePoint(t, item.x, item.y);
  r.x = at.x;
  r.y = at.y;
  const int64_t turn = int64_t{Angle(t.padRotation)} + Angle(t.compRotation);
  const bool mirrored = Mirrored(t);
  // Places the end as a point and subtracts the placed anchor. Turning the bare offset could round
  // differently and leave the end a unit away from where PlacePoint puts it.
  auto offset = [&](int32_t dx, int32_t dy, int32_t& ox, int32_t& oy) {
    const Point2 end = PlacePoint(t, Clamp(int64_t{item.x} + dx), Clamp(int64_t{item.y} + dy));
    ox = Clamp(int64_t{end.x} - at.x);
    oy = Clamp(int64_t{end.y} - at.y);
  };
  switch (item.itemKind) {
    case KRN_ITEM_LINE: offset(item.shape1, item.shape2, r.shape1, r.shape2); break;
    case KRN_ITEM_TRIANGLE:
      offset(item.shape1, item.shape2, r.shape1, r.shape2);
      offset(item.shape3, item.shape4, r.shape3, r.shape4);
      break;
    case KRN_ITEM_RECTANGLE: {
      const int64_t theta = int64_t{item.rotation} + turn;
      // Mirroring x after a turn by theta equals turning the x-negated shape by -theta, so this
      // line and the sign of shape1 below belong together. A theta of 90000 becomes 270000.
      r.rotation = Angle(mirrored ? -theta : theta);
      if (mirrored) r.shape1 = Clamp(-int64_t{item.shape1});
      break;
    }
    case KRN_ITEM_ARC: {
      const int64_t start = int64_t{item.shape2} + turn;
      // A mirror sends angle a to 180000 - a and reverses the sweep, so the old end becomes the
      // new start. A start of 0 with a sweep of 90000 gives 90000, covering 90 to 180 degrees.
      r.shape2 = Angle(mirrored ? 180000 - start - item.shape3 : start);
      break;
    }
    case KRN_ITEM_TEXT: {
      // A text stored as mirrored turns the other way. With rotation 0 and a turn of 90000, plain
      // text gets 90000 and stored-mirrored text 270000; a mirrored placement adds a half turn to
      // either.
      const int64_t base =
          StoredTextMirror(item) ? int64_t{item.rotation} - turn : int64_t{item.rotation} + turn;
      r.rotation = Angle(mirrored ? base + 180000 : base);
      break;
    }
    default: break;
  }
}

}  // namespace krn

using namespace krn;

namespace {

int32_t ConvertInPlace(int32_t* point, Point2 (*convert)(const Placement&, int32_t, int32_t)) {
  if (point == nullptr) return 0;
  // Both coordinates are converted before either is written, since point is input and output at
  // once.
  const Point2 p = convert(State().placement, point[0], point[1]);
  point[0] = p.x;
  point[1] = p.y;
  return 1;
}

}  // namespace

extern "C" {

// Sets the component level only. The pad level stays as the last S_SetPadLocation or
// S_RestoreSymbol left it and still counts in later conversions.
int32_t S_SetCompLocation(int32_t x, int32_t y, int32_t rotation, int32_t side) {
  Placement& t = State().placement;
  t.compX = x;
  t.compY = y;
  t.compRotation = G_AngleAdj(rotation);
  t.compSide = side != 0 ? 1 : 0;
  return 1;
}

int32_t S_SetPadLocation(int32_t x, int32_t y, int32_t rotation) {
  Placement& t = State().placement;
  t.padX = x;
  t.padY = y;
  t.padRotation = G_AngleAdj(rotation);
  return 1;
}

int32_t S_StoreSymbol() {
  return Guard(0, [] {
    KernelState& s = State();
    // At the depth limit the call fails and the saved entries stay as they are.
    if (s.storeStack.size() >= kStoreStackDepth) return 0;
    s.storeStack.emplace_back(s.placement, s.nodeView);
    return 1;
  });
}

int32_t S_RestoreSymbol() {
  KernelState& s = State();
  if (s.storeStack.empty()) return 0;
  // Both halves are copied out before the pop, which destroys the entry they come from.
  s.placement = s.storeStack.back().first;
  s.nodeView = s.storeStack.back().second;
  s.storeStack.pop_back();
  return 1;
}

int32_t I_APtoLP(int32_t* point) { return ConvertInPlace(point, UnplacePoint); }

int32_t I_LPtoAP(int32_t* point) { return ConvertInPlace(point, PlacePoint); }

}  // extern "C"

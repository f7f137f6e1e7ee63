// The G_ primitives: lines, rectangles, circles, triangles, polygons, arcs and
// texts in world coordinates with the pen state.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/font/stroke_font.h"
#include "platform/kernel/store/kernel_state.h"

namespace krn::draw {

using rt::gdi::Point;

namespace {

// Carries over the look only. The points, the fill and any shape other than the default are left
// for the caller to set.
Prim Base(const Look& look) {
  Prim p;
  p.colour = look.colour;
  p.width = look.width;
  p.onePixel = look.onePixel;
  p.style = look.style;
  p.extraPixels = look.extraPixels;
  return p;
}

// Sets the fill before emitting. Solid fills in the look's own colour and keeps the outline, while
// Background drops the outline so that only the area in the background colour is painted.
void Closed(const Look& look, Prim p, Fill fill) {
  switch (fill) {
    case Fill::None: break;
    case Fill::Solid:
      p.filled = true;
      p.fill = look.colour;
      break;
    case Fill::Background:
      p.filled = true;
      p.outlined = false;
      p.fill = Background();
      break;
  }
  Emit(p);
}

// The 16 bit is tested first and wins over the pattern in the low four bits: style 18 (16 + 2)
// gives Solid, style 2 gives Background and style 1 gives None.
Fill PenFill() {
  const int32_t style = Pen().style;
  if ((style & 16) != 0) return Fill::Solid;
  return (style & 15) == 2 ? Fill::Background : Fill::None;
}

// Clamping comes before rounding because a corner computed in doubles can lie outside 32 bits,
// where the cast would not keep its value. Such a corner lands on the nearest limit instead.
Point At(double x, double y) {
  return {static_cast<int32_t>(std::llround(std::clamp(x, -2147483648.0, 2147483647.0))),
          static_cast<int32_t>(std::llround(std::clamp(y, -2147483648.0, 2147483647.0)))};
}

// Angles arrive in thousandths of a degree, so 180000 is half a turn: 90000 times this factor is
// pi / 2.
constexpr double kRadiansPerMilliDegree = std::numbers::pi / 180000.0;

}  // namespace

Look PenLook() {
  const PenState& s = Pen();
  Look look;
  look.colour = ShapeColour(s.colour);
  look.width = s.width;
  // The low four bits are the line pattern and anything outside 1 to 4 is drawn solid. Style 37
  // (32 + 5) has pattern 5, so it becomes PS_SOLID, and its 32 bit still sets extraPixels to 2.
  const int32_t pattern = s.style & 15;
  look.style = pattern >= 1 && pattern <= 4 ? pattern : rt::gdi::PS_SOLID;
  look.extraPixels = (s.style & 32) != 0 ? 2 : 0;
  return look;
}

void StrokePath(const Look& look, std::vector<Point> points) {
  Prim p = Base(look);
  p.points = std::move(points);
  Emit(p);
}

void ClosedShape(const Look& look, std::vector<Point> points, Fill fill) {
  Prim p = Base(look);
  p.shape = Prim::Shape::Polygon;
  p.points = std::move(points);
  Closed(look, std::move(p), fill);
}

void CircleShape(const Look& look, int32_t x, int32_t y, int32_t r, Fill fill) {
  Prim p = Base(look);
  p.shape = Prim::Shape::Circle;
  p.points = {{x, y}};
  // Widening to 64 bits before abs matters for -2147483648, whose positive value does not fit 32
  // bits; it is cut to INT32_MAX. A negative radius thus draws the same circle as the positive
  // one.
  p.radius = static_cast<int32_t>(std::min<int64_t>(std::abs(int64_t{r}), INT32_MAX));
  Closed(look, std::move(p), fill);
}

// Each polyline of the text is emitted as a stroke of its own, so separate strokes are not joined
// by a line. A null text is treated as an empty one.
void TextShape(const Look& look, int32_t x, int32_t y, int32_t rotation, int32_t a, int32_t b, bool mirrored,
               const char* text) {
  const font::Placement placement{x, y, rotation, a, b, mirrored};
  for (const font::Polyline& line : font::TextStrokes(placement, text ? text : "")) {
    std::vector<Point> pts;
    pts.reserve(line.size());
    for (const font::Point& q : line) pts.push_back({q.x, q.y});
    StrokePath(look, std::move(pts));
  }
}

}  // namespace krn::draw

using namespace krn;
using namespace krn::draw;

extern "C" {

int32_t G_Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The check stands before the scope and its note, so a refused call returns 0 without opening a
  // scope. The other primitives here keep the same order.
  if (!CanDraw()) return 0;
  DrawScope scope(Note("G_Line", {x1, y1, x2, y2}));
  StrokePath(PenLook(), {{x1, y1}, {x2, y2}});
  return 1;
}

int32_t G_Rectangle(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rotation) {
  if (!CanDraw()) return 0;
  DrawScope scope(Note("G_Rectangle", {x, y, w, h, rotation}));
  const double r = G_AngleAdj(rotation) * kRadiansPerMilliDegree;
  // (ux, uy) is the unit vector along the width and (-uy, ux) the one along the height; x, y is
  // the corner turned about. With x = y = 0, w = 100, h = 50 and rotation 90000 the corners are
  // (0, 0), (0, 100), (-50, 100) and (-50, 0).
  const double ux = std::cos(r), uy = std::sin(r);
  const double p1x = x + w * ux, p1y = y + w * uy;
  ClosedShape(PenLook(), {{x, y}, At(p1x, p1y), At(p1x - h * uy, p1y + h * ux), At(x - h * uy, y + h * ux)},
              PenFill());
  return 1;
}

int32_t G_Circle(int32_t x, int32_t y, int32_t r) {
  if (!CanDraw()) return 0;
  DrawScope scope(Note("G_Circle", {x, y, r}));
  CircleShape(PenLook(), x, y, r, PenFill());
  return 1;
}

int32_t G_Triangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3) {
  if (!CanDraw()) return 0;
  DrawScope scope(Note("G_Triangle", {x1, y1, x2, y2, x3, y3}));
  ClosedShape(PenLook(), {{x1, y1}, {x2, y2}, {x3, y3}}, PenFill());
  return 1;
}

// The caller must supply 2 * n integers, as x, y pairs. Null points or fewer than three of them
// return 0 before anything is read.
int32_t G_Polygon(const int32_t* points, int32_t n) {
  if (!CanDraw() || points == nullptr || n < 3) return 0;
  // The log names the points: a filled outline is told by where it lies.
  std::string note = "G_Polygon(" + std::to_string(n);
  for (int32_t i = 0; i < 2 * n; ++i) note += ", " + std::to_string(points[i]);
  DrawScope scope(note + ")");
  std::vector<Point> pts(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) pts[i] = {points[2 * i], points[2 * i + 1]};
  ClosedShape(PenLook(), std::move(pts), PenFill());
  return 1;
}

int32_t G_Arc(int32_t x, int32_t y, int32_t r, int32_t start, int32_t sweep) {
  if (!CanDraw()) return 0;
  DrawScope scope(Note("G_Arc", {x, y, r, start, sweep}));
  // Both values are changed in place, after the note has taken them as passed. A start of 90000
  // with sweep -30000 becomes start 60000 with sweep 30000, the same arc run the other way.
  G_ArcNormalize(start, sweep);
  StrokePath(PenLook(), FlattenArc(x, y, r, start * kRadiansPerMilliDegree, sweep * kRadiansPerMilliDegree));
  return 1;
}

int32_t G_Arc2(int32_t cx, int32_t cy, int32_t r, int32_t xa, int32_t ya, int32_t xb, int32_t yb) {
  if (!CanDraw()) return 0;
  DrawScope scope(Note("G_Arc2", {cx, cy, r, xa, ya, xb, yb}));
  const double a = std::atan2(static_cast<double>(ya) - cy, static_cast<double>(xa) - cx);
  const double b = std::atan2(static_cast<double>(yb) - cy, static_cast<double>(xb) - cx);
  // The arc runs from a to b with growing angle, so whole turns are added until the sweep is
  // positive. From 170 to -170 degrees the difference is -340 and the sweep 20; equal directions
  // give a full circle.
  double sweep = b - a;
  while (sweep <= 0) sweep += 2 * std::numbers::pi;
  StrokePath(PenLook(), FlattenArc(cx, cy, r, a, sweep));
  return 1;
}

int32_t G_Text(int32_t x, int32_t y, const char* text) {
  if (!CanDraw()) return 0;
  DrawScope scope("G_Text(" + std::to_string(x) + ", " + std::to_string(y) + ", \"" + (text ? text : "") +
                  "\")");
  // Rotation, a, b and mirroring are not arguments but come from the text mode in the kernel
  // state, so they must be set before this call.
  const TextMode& m = State().textMode;
  TextShape(PenLook(), x, y, m.rotation, m.a, m.b, m.mirrored, text);
  return 1;
}

}  // extern "C"

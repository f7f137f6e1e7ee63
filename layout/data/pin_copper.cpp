/*
 * Turns pads, vias and holes into lists of simple shapes, each a few corners with a rim around
 * them, and tests whether traces or other copper touch them. The two readers place a pad stack
 * through the kernel's placement state, collect its items with AddItemShapes, and set the
 * placement back to zero. The Meets functions reduce their tests to distances between straight
 * segments, with arcs cut into chords first. A shape on layer 0 counts as present on every layer.
 */
#include "layout/data/pin_copper.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/geometry.h"
#include "layout/data/pin_pads.h"
#include "platform/kernel.h"

namespace layed {

namespace {

using Shape = PinCopper::Shape;

using Pt = CopperPoint;

constexpr double kDegree = std::numbers::pi / 180.0;
// Arcs are met as chords of at most this many degrees.
constexpr double kChordDegrees = 5.0;
// Copper that meets within this much touches: coordinates are whole units.
constexpr double kTouch = 1e-6;

// The sign tells on which side of the line o-a the point b lies, and 0 means on it: o (0, 0), a
// (1, 0), b (0, 1) gives 1.
double Cross(Pt o, Pt a, Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

double PointToSegment(Pt p, Pt a, Pt b) { return frame::GetSegmentDistance(p.x, p.y, a.x, a.y, b.x, b.y); }

int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

double SegmentToSegment(Pt a, Pt b, Pt c, Pt d) {
  const int s1 = Sign(Cross(a, b, c)), s2 = Sign(Cross(a, b, d));
  const int s3 = Sign(Cross(c, d, a)), s4 = Sign(Cross(c, d, b));
  // Only a true crossing needs this case. Otherwise the shortest distance starts at one of the
  // four ends, and segments that merely touch or overlap get their 0 from there.
  if (s1 * s2 < 0 && s3 * s4 < 0) return 0;
  return std::min(
      {PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b), PointToSegment(d, a, b)});
}

// From the centre line a-b to the shape's copper; 0 or less where they meet.
double ShapeDistance(const Shape& s, Pt a, Pt b) {
  const Pt p0{s.x[0], s.y[0]};
  if (s.count == 1) return PointToSegment(p0, a, b) - s.rim;
  if (s.count == 2) return SegmentToSegment(a, b, p0, {s.x[1], s.y[1]}) - s.rim;
  int positive = 0, negative = 0;
  double best = INFINITY;
  for (int32_t i = 0; i < s.count; ++i) {
    const Pt u{s.x[i], s.y[i]}, v{s.x[(i + 1) % s.count], s.y[(i + 1) % s.count]};
    const double side = Cross(u, v, a);
    positive += side > 0;
    negative += side < 0;
    best = std::min(best, SegmentToSegment(a, b, u, v));
  }
  // The point a is inside when no two edges see it on opposite sides, which holds for either
  // winding but needs convex corners. Testing a alone is enough: if only b were inside, the
  // segment would cross an edge and best would be 0.
  const bool inside = positive == 0 || negative == 0;
  return (inside ? 0 : best) - s.rim;
}

// One corner makes a disc, two a line with round ends, three or four an area. Shape's arrays must
// have room for the corners passed.
Shape Polygon(int32_t layer, std::initializer_list<Pt> corners, double rim) {
  Shape s;
  s.layer = layer;
  for (const Pt& p : corners) {
    s.x[s.count] = p.x;
    s.y[s.count] = p.y;
    ++s.count;
  }
  s.rim = rim;
  return s;
}

}  // namespace

void AddItemShapes(const ItemRecord& r, int32_t layer, std::vector<Shape>& shapes) {
  // An outline is centred on the edge, so half its width lies outside: an unfilled circle of
  // radius 50 and width 10 reaches 55. Its interior still counts as copper.
  const double rim = (r.style & KRN_ITEM_FILLED) != 0 ? 0 : std::max(r.width, 0) / 2.0;
  const Pt at{double(r.x), double(r.y)};
  switch (r.kind) {
    case KRN_ITEM_CIRCLE: shapes.push_back(Polygon(layer, {at}, std::abs(double(r.shape1)) + rim)); break;
    case KRN_ITEM_LINE:
      shapes.push_back(Polygon(layer, {at, {at.x + r.shape1, at.y + r.shape2}}, std::max(r.width, 0) / 2.0));
      break;
    case KRN_ITEM_TRIANGLE:
      shapes.push_back(
          Polygon(layer, {at, {at.x + r.shape1, at.y + r.shape2}, {at.x + r.shape3, at.y + r.shape4}}, rim));
      break;
    case KRN_ITEM_RECTANGLE: {
      // The rectangle turns about its own corner (x, y), with rotation in thousandths of a degree.
      // At the origin, w = 10, h = 4 and 90 degrees give the corners (0, 0), (0, 10), (-4, 10) and
      // (-4, 0).
      const double a = r.rotation / 1000.0 * kDegree, ux = std::cos(a), uy = std::sin(a);
      const double w = r.shape1, h = r.shape2;
      const Pt p1{at.x + w * ux, at.y + w * uy};
      shapes.push_back(
          Polygon(layer, {at, p1, {p1.x - h * uy, p1.y + h * ux}, {at.x - h * uy, at.y + h * ux}}, rim));
      break;
    }
    case KRN_ITEM_ARC: {
      int32_t start = r.shape2, sweep = r.shape3;
      G_ArcNormalize(start, sweep);
      const std::vector<Pt> points =
          ArcChordPoints(at.x, at.y, std::abs(double(r.shape1)), start / 1000.0, sweep / 1000.0);
      // Each chord becomes a shape of its own, so an arc of 19 points adds 18 shapes.
      for (size_t k = 1; k < points.size(); ++k)
        shapes.push_back(Polygon(layer, {points[k - 1], points[k]}, std::max(r.width, 0) / 2.0));
      break;
    }
    default: break;  // texts are no pad copper
  }
}

namespace {

// The pad items of the pad stack, read under the placement set, on the
// board copper layers `onLayer` takes.
template <class OnLayer>
void AddPadStackItems(int32_t padStack, bool mirrored, OnLayer onLayer, std::vector<Shape>& shapes) {
  const int32_t items = S_PadStackItemArray(padStack);
  for (int32_t k = 1, n = items != 0 ? OA_GetCount(items) : 0; k <= n; ++k) {
    ItemRecord r;
    if (I_ReadItemAbs(OA_Object(items, k), r) == 0 || (r.status & KRN_PAD_ITEM) == 0) continue;
    // The filter sees the board layer, after mirroring, and not the layer stored in the item.
    const int32_t layer = PadItemBoardLayer(r, mirrored);
    if (layer >= 2 && layer <= 29 && onLayer(layer)) AddItemShapes(r, layer, shapes);
  }
}

// From the shape's copper to the other's; 0 or less where they meet.
double ShapesApart(const Shape& s, const Shape& t) {
  double best = INFINITY;
  const auto to = [&best, &s](Pt a, Pt b) { best = std::min(best, ShapeDistance(s, a, b)); };
  // A disc has one corner, so both ends are the same point and the segment has length zero.
  if (t.count <= 2) {
    to({t.x[0], t.y[0]}, {t.x[t.count - 1], t.y[t.count - 1]});
  } else {
    for (int32_t i = 0; i < t.count; ++i)
      to({t.x[i], t.y[i]}, {t.x[(i + 1) % t.count], t.y[(i + 1) % t.count]});
  }
  return best - t.rim;
}

}  // namespace

double CentreLineDistance(CopperPoint a, CopperPoint b, CopperPoint c, CopperPoint d) {
  return SegmentToSegment(a, b, c, d);
}

std::vector<CopperPoint> ArcChordPoints(double cx, double cy, double radius, double start, double sweep) {
  // A sweep of 12 degrees takes three steps of 4. The minimum of one step gives even a zero sweep
  // two points, and so one chord to test.
  const int32_t steps = std::max(1, int32_t(std::ceil(std::abs(sweep) / kChordDegrees)));
  std::vector<Pt> points;
  for (int32_t k = 0; k <= steps; ++k) {
    const double angle = (start + sweep * k / steps) * kDegree;
    points.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  return points;
}

PinCopper ReadPinCopper(const NodeRecord& node) {
  PinCopper pin;
  bool mirrored = false;
  const int32_t padStack = PlacePinPadStack(node.layoutComponentId, node.layoutEntry, mirrored);
  PadStackRecord stack;
  if (padStack != 0 && S_ReadPadStack(padStack, stack) != 0) {
    const bool drilled = stack.holeDiameter > 0;
    // Without a hole the pad has copper on one outer layer only, which is 29 when the component is
    // mirrored.
    const int32_t side = mirrored ? 29 : 2;
    AddPadStackItems(
        padStack, mirrored, [drilled, side](int32_t layer) { return drilled || layer == side; }, pin.shapes);
    // The plated wall of the hole joins whatever copper it passes through.
    if (drilled)
      pin.shapes.push_back(Polygon(0, {{double(node.x), double(node.y)}}, stack.holeDiameter / 2.0));
  }
  // Done on every path, even when no pad stack was found, so later reads do not inherit this pin's
  // place.
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(0, 0, 0);
  return pin;
}

// Uses the via's own layer mask; a via that cannot be read gives copper without shapes, which
// meets nothing.
PinCopper ReadViaCopper(int32_t via) {
  ViaRecord v;
  return V_ReadVia(via, v) != 0 ? ReadViaCopper(via, v.layerMask) : PinCopper{};
}

PinCopper ReadViaCopper(int32_t via, int32_t layerMask) {
  PinCopper copper;
  ViaRecord v;
  PadStackRecord stack;
  if (V_ReadVia(via, v) == 0) return copper;
  const int32_t padStack = OM_Object(DB_PadStackMap(), v.padStack);
  if (padStack == 0 || S_ReadPadStack(padStack, stack) == 0) return copper;
  const auto spans = [layerMask](int32_t layer) {
    // Bit n stands for layer n: 0x20000004 spans layers 2 and 29.
    return (static_cast<uint32_t>(layerMask) >> layer & 1) != 0;
  };
  // The via's coordinates are already board coordinates, so no component placement may be added to
  // them.
  S_SetCompLocation(0, 0, 0, 0);
  S_SetPadLocation(v.x, v.y, 0);
  AddPadStackItems(padStack, false, spans, copper.shapes);
  S_SetPadLocation(0, 0, 0);
  // The hole gets one shape per spanned layer and not a single one on layer 0, which would also
  // match layers the via does not reach.
  if (stack.holeDiameter > 0)
    for (int32_t layer = 2; layer <= 29; ++layer)
      if (spans(layer))
        copper.shapes.push_back(Polygon(layer, {{double(v.x), double(v.y)}}, stack.holeDiameter / 2.0));
  return copper;
}

void PinCopper::Bounds(double& x1, double& y1, double& x2, double& y2) const {
  // Without shapes these values remain, so x1 > x2 tells the caller there is no copper.
  x1 = y1 = INFINITY;
  x2 = y2 = -INFINITY;
  for (const Shape& s : shapes)
    for (int32_t i = 0; i < s.count; ++i) {
      x1 = std::min(x1, s.x[i] - s.rim);
      y1 = std::min(y1, s.y[i] - s.rim);
      x2 = std::max(x2, s.x[i] + s.rim);
      y2 = std::max(y2, s.y[i] + s.rim);
    }
}

bool PinCopper::Meets(int32_t layer, int32_t width, double ax, double ay, double bx, double by) const {
  // The trace's half width is compared with the gap from its centre line: a trace of width 20
  // touches a disc of radius 30 when its centre line passes 40 from the disc's centre.
  const double half = std::max(width, 0) / 2.0;
  for (const Shape& shape : shapes)
    if ((shape.layer == 0 || shape.layer == layer) &&
        ShapeDistance(shape, {ax, ay}, {bx, by}) <= half + kTouch)
      return true;
  return false;
}

bool PinCopper::MeetsArc(int32_t layer, int32_t width, double cx, double cy, double radius, double start,
                         double sweep) const {
  const std::vector<Pt> points = ArcChordPoints(cx, cy, radius, start, sweep);
  for (size_t k = 1; k < points.size(); ++k)
    if (Meets(layer, width, points[k - 1].x, points[k - 1].y, points[k].x, points[k].y)) return true;
  return false;
}

// Measured both ways because ShapesApart(s, t) follows only t's edges: it finds t lying inside s,
// but s wholly inside t shows up only with the two swapped.
bool PinCopper::MeetsCopper(const PinCopper& other) const {
  for (const Shape& s : shapes)
    for (const Shape& t : other.shapes)
      if ((s.layer == 0 || t.layer == 0 || s.layer == t.layer) &&
          std::min(ShapesApart(s, t), ShapesApart(t, s)) <= kTouch)
        return true;
  return false;
}

bool PinCopper::MeetsStep(const TraceVertexRecord& from, const TraceVertexRecord* arc,
                          const TraceVertexRecord& to) const {
  if (arc == nullptr) return Meets(from.layer, from.width, from.x, from.y, to.x, to.y);
  const double cx = double(from.x) + arc->CentreDx(), cy = double(from.y) + arc->CentreDy();
  Pt first{double(from.x), double(from.y)}, last{double(to.x), double(to.y)};
  // Swapping the ends of a clockwise arc lets the sweep below be taken as counter-clockwise in
  // both cases.
  if ((arc->flags & KRN_REC_CLOCKWISE) != 0) std::swap(first, last);
  const double start = frame::GetVectorAngle(first.x - cx, first.y - cy);
  double sweep = frame::GetVectorAngle(last.x - cx, last.y - cy) - start;
  // Corrects an arc that passes angle 0: from 350 to 20 the difference is -330, which becomes a
  // sweep of 30.
  if (sweep < 0) sweep += 360;
  return MeetsArc(from.layer, from.width, cx, cy, arc->Radius(), start, sweep);
}

}  // namespace layed

// The drawing primitives in logical coordinates: mapped to device points,
// then drawn on the raster, kept on the printer page or drawn into a layer.
#include "platform/runtime/surface/surface_internal.h"

namespace rt::gdi::detail {

namespace {

// Copies the drawing state into the operation, so one kept for the printer page is unaffected when
// the surface's pen, brush or clip changes later.
DeviceOp BaseOp(const Surface& s, OpKind kind) {
  DeviceOp op;
  op.kind = kind;
  op.rop = s.st.rop;
  op.pen = s.st.pen;
  // Pens may be stored with width 0 or less; they draw as one pixel wide.
  if (op.pen.width < 1) op.pen.width = 1;
  if (op.pen.width > 1) op.pen.style = op.pen.style == PS_NULL ? PS_NULL : PS_SOLID;  // wide pens are solid
  op.brush = s.st.brush;
  op.fillMode = s.st.fillMode;
  op.clip = SurfaceBox(s);
  return op;
}

// Device points stay 64-bit here, so shapes reaching far outside the surface are not distorted by
// saturation.
DevicePoint Map(const Surface& s, int32_t x, int32_t y) {
  return DevicePoint{MapX(s.st.map, x), MapY(s.st.map, y)};
}

// An operation at mapped points with its log record (points logged only
// while the log is on).
struct Prepared {
  // Both parts are filled from the same mapped points and then moved together into Emit.
  DeviceOp op;
  DrawLogRecord rec;
};

// A layer opened on the page keeps operations just as the page itself does, so its shapes need
// exact coordinates too.
bool OnPrinterPage(const Surface& s) { return s.kind == kPrinterPage || (s.kind == kXorLayer && s.onPage); }

// Snapshots the state, then maps the points with the current mapping. n must not be negative,
// since it is cast to an unsigned size; the callers pass at least 1.
Prepared Prepare(Surface& s, OpKind kind, const char* name, const Point* points, int32_t n) {
  Prepared p{BaseOp(s, kind), MakeRecord(s, name)};
  p.op.pts.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) p.op.pts.push_back(Map(s, points[i].x, points[i].y));
  // Paper is a vector surface: the PDF takes the shapes where they are.
  if (OnPrinterPage(s) && kind != OpKind::Dot && kind != OpKind::SetPixel)
    for (int32_t i = 0; i < n; ++i)
      p.op.exact.push_back({MapXExact(s.st.map, points[i].x), MapYExact(s.st.map, points[i].y)});
  // The switch is read from the log's owner, which need not be s itself. The device points are
  // copied because the operation is moved away later.
  if (LogOwner(s).log) {
    p.rec.logical.assign(points, points + n);
    p.rec.device = p.op.pts;
  }
  return p;
}

int32_t PointsOp(HDC hdc, const Point* points, int32_t n, int32_t minimum, OpKind kind, const char* name) {
  Surface* s = Find(hdc);
  // Bad input is refused before anything is logged or drawn.
  if (!s || !points || n < minimum) return 0;
  Prepared p = Prepare(*s, kind, name, points, n);
  return Emit(*s, std::move(p.op), std::move(p.rec));
}

// Circles and arcs: the radius follows the x axis of the mapping.
int32_t RoundOp(HDC hdc, OpKind kind, const char* name, const Point* points, int32_t n, int32_t r) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  Prepared p = Prepare(*s, kind, name, points, n);
  // The same radius goes to the drawing and to the log. If x is scaled by 2 and y by 1, a radius
  // of 10 becomes 20 and the shape stays a circle.
  p.op.radius = p.rec.radius = MapRadius(s->st.map, r);
  // Exact points exist just for shapes bound for the printer page, so their presence doubles as
  // that test.
  if (!p.op.exact.empty()) p.op.exactRadius = MapRadiusExact(s->st.map, r);
  return Emit(*s, std::move(p.op), std::move(p.rec));
}

// One pixel set to a colour without raster operation, or changed by the pen.
int32_t PixelOp(HDC hdc, OpKind kind, const char* name, int32_t x, int32_t y, COLORREF colour) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  const Point at{x, y};
  Prepared p = Prepare(*s, kind, name, &at, 1);
  // SetPixel draws with op.colour, while Dot takes the general path in RenderOp and uses the pen's
  // colour with the current raster operation.
  p.op.pen.style = PS_SOLID;
  p.op.colour = colour & 0xFFFFFFu;
  if (kind == OpKind::SetPixel) p.rec.pen.colour = p.op.colour;
  return Emit(*s, std::move(p.op), std::move(p.rec));
}

}  // namespace

// One of three routes: append to the printer page, append to a page layer's group, or draw at once
// on the raster. The operation and record are taken by value so that they can be moved on.
int32_t Emit(Surface& s, DeviceOp op, DrawLogRecord rec) {
  if (s.kind == kPrinterPage) {
    std::vector<DeviceOp>* page = PrinterOutput();
    // Without printer output the call fails before logging, so a refused operation leaves no
    // record.
    if (!page) return 0;
    AppendLog(s, std::move(rec));
    page->push_back(std::move(op));
    return 1;
  }
  if (s.kind == kXorLayer && s.onPage) {
    // The operation goes to the layer's group rather than the page, yet it is accepted only while
    // printer output exists.
    if (!PrinterOutput()) return 0;
    AppendLog(s, std::move(rec));
    s.group.push_back(std::move(op));
    return 1;
  }
  AppendLog(s, std::move(rec));
  // A layer drawn on its own raster collects the box of changed pixels; other surfaces pass null.
  RenderOp(op, s.raster, s.kind == kXorLayer ? &s.touched : nullptr);
  return 1;
}

}  // namespace rt::gdi::detail

namespace rt::gdi {

using namespace detail;

int32_t Line(HDC hdc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const Point pts[2] = {{x1, y1}, {x2, y2}};
  return PointsOp(hdc, pts, 2, 2, OpKind::Polyline, "LINE");
}

int32_t Polyline(HDC hdc, const Point* points, int32_t n) {
  return PointsOp(hdc, points, n, 2, OpKind::Polyline, "POLYLINE");
}

int32_t Polygon(HDC hdc, const Point* points, int32_t n) {
  return PointsOp(hdc, points, n, 2, OpKind::Polygon, "POLYGON");
}

// The corners are mapped one by one and lie on r and b themselves, unlike FillRect, which stops
// one pixel short of them.
int32_t Rectangle(HDC hdc, int32_t l, int32_t t, int32_t r, int32_t b) {
  const Point pts[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  return PointsOp(hdc, pts, 4, 4, OpKind::Polygon, "RECTANGLE");
}

// Works in device coordinates: the mapping is not applied, and the current raster operation has no
// effect.
int32_t FillRect(HDC hdc, const Rect& rect, COLORREF colour) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  DeviceOp op = BaseOp(*s, OpKind::FillRect);
  // The right and bottom edges are exclusive, so 0..10 becomes the inclusive 0..9. Widening before
  // the subtraction avoids 32-bit overflow. An empty rectangle gives an empty box: nothing is
  // drawn, but the call is still logged and returns 1.
  op.clip = op.clip.Intersect(Box{rect.left, rect.top, int64_t(rect.right) - 1, int64_t(rect.bottom) - 1});
  op.colour = colour & 0xFFFFFFu;
  DrawLogRecord rec = MakeRecord(*s, "FILLRECT");
  rec.brush = Brush{op.colour, false};
  rec.device = {DevicePoint{rect.left, rect.top}, DevicePoint{rect.right, rect.bottom}};
  return Emit(*s, std::move(op), std::move(rec));
}

int32_t ClearSurface(HDC hdc, COLORREF colour) {
  Surface* s = Find(hdc);
  if (!s) return 0;
  DeviceOp op = BaseOp(*s, OpKind::FillRect);
  // Replaces the box from BaseOp, so the whole surface is filled even when a clip rectangle is
  // set.
  op.clip = Box{0, 0, int64_t(s->width) - 1, int64_t(s->height) - 1};
  op.colour = colour & 0xFFFFFFu;
  DrawLogRecord rec = MakeRecord(*s, "CLEAR");
  rec.brush = Brush{op.colour, false};
  return Emit(*s, std::move(op), std::move(rec));
}

int32_t Circle(HDC hdc, int32_t cx, int32_t cy, int32_t r) {
  const Point centre{cx, cy};
  return RoundOp(hdc, OpKind::Circle, "CIRCLE", &centre, 1, r);
}

int32_t Arc(HDC hdc, int32_t cx, int32_t cy, int32_t r, int32_t xs, int32_t ys, int32_t xe, int32_t ye) {
  const Point pts[3] = {{cx, cy}, {xs, ys}, {xe, ye}};
  return RoundOp(hdc, OpKind::Arc, "ARC", pts, 3, r);
}

int32_t SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF colour) {
  return PixelOp(hdc, OpKind::SetPixel, "SETPIXEL", x, y, colour);
}

int32_t Dot(HDC hdc, int32_t x, int32_t y) { return PixelOp(hdc, OpKind::Dot, "DOT", x, y, 0); }

int32_t FloodFill(HDC hdc, int32_t x, int32_t y, COLORREF colour, int32_t type) {
  Surface* s = Find(hdc);
  // Filling has to read existing pixels, and pages and page layers hold operations instead.
  if (!s || s->kind == kPrinterPage || s->onPage) return 0;
  const DevicePoint d = Map(*s, x, y);
  DrawLogRecord rec = MakeRecord(*s, "FLOODFILL");
  rec.logical = {Point{x, y}};
  rec.device = {d};
  AppendLog(*s, std::move(rec));
  // The call is logged before its outcome is known, so a fill that returns 0 leaves a record as
  // well.
  return FloodFillRaster(s->raster, d.x, d.y, colour, type, s->st.brush.colour, SurfaceBox(*s));
}

COLORREF GetPixel(HDC hdc, int32_t x, int32_t y) {
  Surface* s = Find(hdc);
  if (!s || s->kind == kPrinterPage || s->onPage) return CLR_INVALID;
  const DevicePoint d = Map(*s, x, y);
  // The clip rectangle counts here too: a pixel outside it reads as CLR_INVALID even if it lies on
  // the surface.
  if (!SurfaceBox(*s).Contains(d.x, d.y)) return CLR_INVALID;
  return s->raster.At(d.x, d.y);
}

}  // namespace rt::gdi

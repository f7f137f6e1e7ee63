// Drawing contexts over the runtime's surfaces, the mapping that makes
// logical units world units, the pen state and the colour codes.
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <utility>

#include "platform/kernel.h"
#include "platform/kernel/draw/draw.h"
#include "platform/kernel/store/kernel_state.h"
#include "platform/kernel/store/system_tables.h"

namespace krn::draw {

namespace {

// Keeps the open contexts as a stack, together with one pen that they all share, and turns
// primitives into calls on a surface. Opening pushes a context and sets its mapping, drawing goes
// to the context on top, and closing pops it and maps the one below again. Emit hands a primitive
// to the recorder while a recording runs and otherwise to the current surface at that context's
// zoom. Colour codes and layer visibility are read from the system tables on each call.
constexpr size_t kMaxContexts = 16;

struct DrawState {
  PenState pen;
  std::vector<Context> contexts;
  // Closing a context leaves its entry here; only a later open on the same surface replaces it, or
  // ResetDrawing clears it.
  std::map<int32_t, ViewRecord> surfaceViews;  // the last view opened on each surface
  std::set<std::pair<int32_t, COLORREF>> thickPens;
};

DrawState& S() {
  static DrawState* s = new DrawState();  // lives as long as the process
  return *s;
}

bool LiveSurface(int32_t hdc) {
  const int32_t kind = rt::gdi::SurfaceKind(hdc);
  return kind != rt::gdi::kNoSurface && kind != rt::gdi::kXorLayer;
}

}  // namespace

// One pixel covers zoom world units, the view centre falls on the middle pixel, and the extent of
// -1 makes y grow upwards. With zoom 100, centre (5000, 3000) and 800 x 600 pixels, world (5100,
// 3100) lands on pixel (401, 299), or on (399, 299) when mirrored. The mode is set first because
// GDI heeds extents only in the scalable modes.
void ApplyMapping(int32_t hdc, const ViewRecord& v) {
  using namespace rt::gdi;
  const int32_t s = (v.drawMode & KRN_DRAW_MIRRORED) != 0 ? -1 : 1;
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowOrgEx(hdc, v.centreX, v.centreY);
  SetWindowExtEx(hdc, v.zoom, v.zoom);
  SetViewportOrgEx(hdc, v.width / 2, v.height / 2);
  SetViewportExtEx(hdc, s, -1);
}

namespace {

int32_t Open(int32_t hdc, const ViewRecord& v) {
  if (!LiveSurface(hdc) || v.zoom < 1 || v.width < 1 || v.height < 1) return 0;
  DrawState& s = S();
  // A 17th open drops the oldest context instead of failing, so after 17 opens the 17th close
  // finds nothing and returns 0.
  if (s.contexts.size() >= kMaxContexts) s.contexts.erase(s.contexts.begin());
  s.contexts.push_back(Context{hdc, v});
  s.surfaceViews[hdc] = v;
  ApplyMapping(hdc, v);
  // Mode, style and width start afresh with each open; the pen colour carries over from the
  // previous context.
  s.pen.mode = v.drawMode;
  s.pen.style = 0;
  s.pen.width = 1;
  State().textMode.mirrored = false;
  return 1;
}

const uint8_t* Table(int32_t n) { return SystemTableBlock(n); }

}  // namespace

PenState& Pen() { return S().pen; }

// The pointer goes into the vector, so it holds only until the next open, close or reset.
const Context* Current() {
  const DrawState& s = S();
  return s.contexts.empty() ? nullptr : &s.contexts.back();
}

bool CanDraw() { return Recording() || Current() != nullptr; }

// Open refuses a zoom below 1 and the fallback is 1, so callers may divide by the result even
// while recording without a context.
int32_t Zoom() {
  const Context* c = Current();
  return c ? c->view.zoom : 1;
}

bool ContextOpenOn(int32_t hdc) {
  for (const Context& c : S().contexts)
    if (c.hdc == hdc) return true;
  return false;
}

const ViewRecord* SurfaceView(int32_t hdc) {
  const auto it = S().surfaceViews.find(hdc);
  return it == S().surfaceViews.end() ? nullptr : &it->second;
}

// The low seven bits choose the colour: 0 to 31 name a palette entry, 32 to 63 the display element
// of that number, 64 to 127 elements 0 to 63. Bit 128 inverts the result. So 65 is the colour of
// element 1 and 193 its inverse; negative codes count as 0 and bits above the eighth are dropped.
COLORREF ResolveColour(int32_t code) {
  if (code < 0) code = 0;
  const int32_t c = code & 255;
  const int32_t base = c & 127;
  auto palette = [](int32_t i) { return static_cast<COLORREF>(ReadWord(Table(0), i & 31)) & 0xFFFFFFu; };
  auto element = [](int32_t e) { return static_cast<int32_t>(Table(1)[e & 63]) & 31; };
  COLORREF colour;
  if (base < 32)
    colour = palette(base);
  else if (base < 64)
    colour = palette(element(base));
  else
    colour = palette(element(base - 64));
  return c >= 128 ? colour ^ 0xFFFFFFu : colour;
}

namespace {

bool OnPrinterPage() {
  const Context* c = Current();
  return c != nullptr && rt::gdi::SurfaceKind(c->hdc) == rt::gdi::kPrinterPage;
}

// Each of red, green and blue at least 0xE0: too pale to see on white paper.
bool NearlyWhite(COLORREF colour) {
  for (int32_t shift : {0, 8, 16})
    if ((colour >> shift & 0xFFu) < 0xE0u) return false;
  return true;
}

}  // namespace

COLORREF Background() {
  if (OnPrinterPage()) return 0xFFFFFF;
  return ResolveColour(63);
}

COLORREF ShapeColour(int32_t code) {
  return (Pen().mode & KRN_DRAW_ERASE) != 0 ? Background() : ResolveColour(code);
}

// The mask is stored low byte first, so layer 9 is bit 1 of t[1]. The range check also keeps the
// shift below 32.
bool LayerShown(int32_t layer) {
  if (layer < 0 || layer > 31) return false;
  const uint8_t* t = Table(11);
  const uint32_t bits = static_cast<uint32_t>(t[0]) | static_cast<uint32_t>(t[1]) << 8 |
                        static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[3]) << 24;
  return (bits >> layer & 1u) != 0;
}

// Returns a code, not a colour: flipping bit 128 makes ResolveColour invert it, so white prints
// black. Unlike LayerShown, this wraps a layer number outside 0 to 31.
int32_t LayerColourCode(int32_t layer) {
  const int32_t code = Table(2)[layer & 31];
  // Layer colours are chosen for the screen's dark background; on paper a
  // nearly white layer would vanish, so it prints in its inverse colour.
  if (OnPrinterPage() && NearlyWhite(ResolveColour(code))) return code ^ 128;
  return code;
}

// Halves round to the even number in the default rounding mode: at zoom 100 a width of 250 gives 2
// pixels and 350 gives 4. A width of 30 would round to 0 and is raised to 1.
int32_t PixelWidth(int32_t width, int32_t zoom) {
  if (zoom < 1) zoom = 1;
  const double px = std::nearbyint(static_cast<double>(width) / zoom);
  return px < 1 ? 1 : px > 10000 ? 10000 : static_cast<int32_t>(px);
}

void DrawOnSurface(int32_t hdc, const Prim& p, int32_t zoom) {
  using namespace rt::gdi;
  const int32_t px = (p.onePixel ? 1 : PixelWidth(p.width, zoom)) + p.extraPixels;
  if (px > 1) S().thickPens.insert({px, p.colour});
  SetROP2(hdc, p.rop);
  // A line style applies only to one-pixel pens; thicker ones are drawn solid.
  rt::gdi::Pen pen{p.colour, px, px > 1 ? PS_SOLID : p.style, PenCap::Round};
  switch (p.shape) {
    case Prim::Shape::Polyline: {
      SetPen(hdc, pen);
      // A polyline needs two points, so a single point becomes a line of no length.
      if (p.points.size() == 1) {
        const Point two[2] = {p.points[0], p.points[0]};
        Polyline(hdc, two, 2);
      } else {
        Polyline(hdc, p.points.data(), static_cast<int32_t>(p.points.size()));
      }
      break;
    }
    case Prim::Shape::Polygon:
    case Prim::Shape::Circle:
      if (!p.outlined) pen.style = PS_NULL;
      SetPen(hdc, pen);
      SetBrush(hdc, Brush{p.fill, !p.filled});
      if (p.shape == Prim::Shape::Circle)
        Circle(hdc, p.points[0].x, p.points[0].y, p.radius);
      else
        Polygon(hdc, p.points.data(), static_cast<int32_t>(p.points.size()));
      break;
    case Prim::Shape::Dot:
      SetPen(hdc, pen);
      Dot(hdc, p.points[0].x, p.points[0].y);
      break;
  }
}

// False means that nothing may be culled, and the arguments stay unset. At zoom 100 a view 800
// pixels wide reaches (400 + 16) * 100 = 41600 units to each side of its centre.
bool CullArea(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2) {
  const Context* c = Current();
  if (c == nullptr || Recording()) return false;
  // The view's half extents plus 16 pixels for one-pixel minimum widths and node squares.
  const ViewRecord& v = c->view;
  const int64_t z = v.zoom, hx = (int64_t{v.width} / 2 + 16) * z, hy = (int64_t{v.height} / 2 + 16) * z;
  x1 = v.centreX - hx;
  x2 = v.centreX + hx;
  y1 = v.centreY - hy;
  y2 = v.centreY + hy;
  return true;
}

void Emit(const Prim& p) {
  // DrawOnSurface reads the first point of circles and dots unchecked, so empty primitives must
  // stop here.
  if (p.points.empty()) return;
  if (Recording()) {
    Record(p);
    return;
  }
  if (const Context* c = Current()) DrawOnSurface(c->hdc, p, c->view.zoom);
}

// Angles are in radians, and both ends are included. The step keeps each chord within a quarter
// pixel of the arc: a radius of 100 pixels gives about 0.1414, so a full circle takes 45 segments
// and 46 points. The lower limit on the step caps a full turn at 4096 segments.
std::vector<rt::gdi::Point> FlattenArc(double cx, double cy, double r, double start, double sweep) {
  const double rpx = std::max(r / Zoom(), 0.0);
  double step = rpx > 0.25 ? 2 * std::acos(1 - 0.25 / rpx) : std::numbers::pi / 2;
  step = std::max(step, 2 * std::numbers::pi / 4096);
  const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / step)));
  std::vector<rt::gdi::Point> pts;
  pts.reserve(static_cast<size_t>(n) + 1);
  for (int i = 0; i <= n; ++i) {
    const double a = start + sweep * i / n;
    // The clamp keeps the rounded value within int32_t for huge radii.
    pts.push_back({static_cast<int32_t>(std::llround(std::clamp(cx + r * std::cos(a), -2.1e9, 2.1e9))),
                   static_cast<int32_t>(std::llround(std::clamp(cy + r * std::sin(a), -2.1e9, 2.1e9)))});
  }
  return pts;
}

// Remembers the surface whose state it saved, so the destructor restores that one even if another
// context has become current meanwhile.
DrawScope::DrawScope(const std::string& note) {
  if (Recording()) return;
  const Context* c = Current();
  if (c == nullptr) return;
  hdc_ = c->hdc;
  rt::gdi::DrawLogNote(hdc_, note);
  rt::gdi::SaveState(hdc_);
}

DrawScope::~DrawScope() {
  if (hdc_ != 0) rt::gdi::RestoreState(hdc_);
}

std::string Note(const char* name, std::initializer_list<int64_t> args) {
  std::string s = name;
  s += '(';
  bool first = true;
  for (int64_t a : args) {
    if (!first) s += ", ";
    s += std::to_string(a);
    first = false;
  }
  s += ')';
  return s;
}

void ResetDrawing() {
  DrawState& s = S();
  s.pen = PenState{};
  s.contexts.clear();
  s.surfaceViews.clear();
  s.thickPens.clear();
  ResetMetafiles();
  ResetViewCopies();
  ResetBitmapContexts();
  ResetCovers();
}

int32_t ThickPenCount() { return static_cast<int32_t>(S().thickPens.size()); }
void ClearThickPens() { S().thickPens.clear(); }

int32_t OpenContext(int32_t hdc, const ViewRecord& v) { return Open(hdc, v); }

}  // namespace krn::draw

using namespace krn;
using namespace krn::draw;

extern "C" {

int32_t G_OpenDC(int32_t hDC, const ViewRecord& v) { return OpenContext(hDC, v); }

int32_t G_OpenDC2(int32_t bitmapDC, const ViewRecord& v) { return OpenContext(bitmapDC, v); }

int32_t G_CloseDC() {
  auto& contexts = S().contexts;
  if (contexts.empty()) return 0;
  contexts.pop_back();
  // Both contexts may share one surface, whose mapping the closed one had replaced. The pen is not
  // put back.
  if (!contexts.empty() && LiveSurface(contexts.back().hdc))
    ApplyMapping(contexts.back().hdc, contexts.back().view);
  return 1;
}

int32_t G_GetDC() {
  const Context* c = Current();
  return c ? c->hdc : 0;
}

// Converts the x, y pair in place and leaves it untouched on failure.
int32_t G_DPtoLP(int32_t* point) {
  const Context* c = Current();
  if (c == nullptr || point == nullptr) return 0;
  rt::gdi::Point p{point[0], point[1]};
  if (rt::gdi::DPtoLP(c->hdc, &p, 1) == 0) return 0;
  point[0] = p.x;
  point[1] = p.y;
  return 1;
}

int32_t G_SetDrawMode(int32_t mode) {
  Pen().mode = mode;
  return 1;
}

int32_t G_SetColor(int32_t code) {
  Pen().colour = code;
  return 1;
}

int32_t G_SetStyle(int32_t style) {
  Pen().style = style;
  return 1;
}

int32_t G_SetWidth(int32_t width) {
  Pen().width = width;
  return 1;
}

int32_t G_GetThickPens() { return ThickPenCount(); }

// Both arguments are ignored: the whole tally is emptied.
int32_t G_FreeThickPen(int32_t, int32_t) {
  ClearThickPens();
  return 1;
}

}  // extern "C"

// The kernel's drawing core: contexts over the runtime's surfaces, the pen
// state, colour codes, the display list being recorded, and the primitives
// every G_ call and object draw turns into.
//
// A drawing call opens a DrawScope: it writes the call's note into the draw
// log, saves the surface's state and restores it when the call returns. The
// shapes of the call go through Emit, which draws them on the current
// context's surface or, while a display list is recorded, appends them to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/families/placement.h"
#include "platform/kernel/index/spatial_index.h"
#include "platform/kernel_records.h"
#include "platform/runtime/surface/surface.h"

namespace krn::draw {

using rt::gdi::COLORREF;

// One shape in world coordinates, with everything resolved that a surface
// needs to draw it.
struct Prim {
  enum class Shape : uint8_t { Polyline, Polygon, Circle, Dot };
  Shape shape = Shape::Polyline;
  std::vector<rt::gdi::Point> points;  // the centre for a circle
  int32_t radius = 0;
  COLORREF colour = 0;      // pen colour
  int32_t width = 0;        // world units, turned into pixels by the zoom
  bool onePixel = true;     // the pen is one pixel whatever the zoom
  int32_t extraPixels = 0;  // added to the pen's pixel width
  int32_t style = rt::gdi::PS_SOLID;
  bool filled = false;   // closed shapes: filled with fill
  bool outlined = true;  // closed shapes: outline drawn with the pen
  COLORREF fill = 0;
  int32_t rop = rt::gdi::R2_COPYPEN;
};

// The pen state (process-wide).
struct PenState {
  int32_t mode = KRN_DRAW_DRAW;
  int32_t colour = 15;
  int32_t style = 0;
  int32_t width = 1;
};
PenState& Pen();

struct Context {
  int32_t hdc = 0;
  ViewRecord view;
};

// The current context, nullptr when none is open.
const Context* Current();
bool Recording();
// Something to draw into: a context open or a display list being recorded.
bool CanDraw();
// Pixels per pixel-width step: the zoom shapes are measured with (the current
// context's, 1 when none).
int32_t Zoom();

// Colour codes resolved through the design's tables at this moment.
COLORREF ResolveColour(int32_t code);
// The background of the current context (white on a printer page).
COLORREF Background();
// The colour a shape of this colour code takes in the current mode.
COLORREF ShapeColour(int32_t code);
// Layer n shown in system table 11.
bool LayerShown(int32_t layer);
// The colour code layer n's objects draw in: its code in system table 2, on
// a printer page the inverse code when that colour is nearly white.
int32_t LayerColourCode(int32_t layer);

// The layer a layout item shows on under t (31 - n on a mirrored placement),
// -1 for an item that is no layout item (shown whatever the layers), -2 when
// it is not shown (hidden layer, or a surface pad's item on a copper layer
// other than 2).
int32_t ShownLayer(const Item& item, const Placement& t, bool surfacePad);

// The world area a culled whole-map draw takes its objects from: the current
// context's visible area grown by a margin; false (draw everything) while
// recording or without a context.
bool CullArea(int64_t& x1, int64_t& y1, int64_t& x2, int64_t& y2);

// Calls f for the members of a map that a whole-map draw takes, in walk
// order: those the spatial index finds in the cull area, or every member.
template <class T, class InArea, class F>
void ForEachDrawn(const ObjMap& map, const Design& d, InArea&& inArea, F&& f) {
  int64_t x1, y1, x2, y2;
  if (CullArea(x1, y1, x2, y2)) {
    for (T* o : inArea(d, index::Area{x1, y1, x2, y2})) f(*o);
    return;
  }
  map.ForEach([&](Object& o) { f(static_cast<T&>(o)); });
}

// Draws or records one shape.
void Emit(const Prim& p);
// Draws one shape on a surface whose mapping has zoom z.
void DrawOnSurface(int32_t hdc, const Prim& p, int32_t zoom);

// Pixel width of a world width at zoom z: max(1, round(w / z)).
int32_t PixelWidth(int32_t width, int32_t zoom);

// Arcs as polylines: counter-clockwise from start by sweep (radians), chords
// within a quarter pixel at the current zoom; the ends are exactly a and b
// when given.
std::vector<rt::gdi::Point> FlattenArc(double cx, double cy, double r, double start, double sweep);

// How a line is drawn: colour, width and pattern.
struct Look {
  COLORREF colour = 0;
  int32_t width = 0;      // world units
  bool onePixel = false;  // one pixel whatever the width
  int32_t style = rt::gdi::PS_SOLID;
  int32_t extraPixels = 0;
};
enum class Fill : uint8_t { None, Solid, Background };

// The look of the pen state (G_ primitives): its colour, width and pattern.
Look PenLook();

void StrokePath(const Look& look, std::vector<rt::gdi::Point> points);
// A closed shape: outlined with the look, filled with its colour (Solid) or
// with the background and no outline (Background).
void ClosedShape(const Look& look, std::vector<rt::gdi::Point> points, Fill fill);
void CircleShape(const Look& look, int32_t x, int32_t y, int32_t r, Fill fill);
// The strokes of a text, each a polyline of the look.
void TextShape(const Look& look, int32_t x, int32_t y, int32_t rotation, int32_t a, int32_t b, bool mirrored,
               const char* text);

// Brackets one kernel drawing call: the draw-log note, the surface's state
// saved and restored. Does nothing while recording or without a context.
class DrawScope {
 public:
  explicit DrawScope(const std::string& note);
  ~DrawScope();
  DrawScope(const DrawScope&) = delete;
  DrawScope& operator=(const DrawScope&) = delete;

 private:
  int32_t hdc_ = 0;
};

// Helpers for notes: "NAME(a, b, c)".
std::string Note(const char* name, std::initializer_list<int64_t> args);

// Metafile recording (metafiles.cpp).
void Record(const Prim& p);

// Sets the mapping of a view on a surface : world units as logical units.
void ApplyMapping(int32_t hdc, const ViewRecord& v);

// A context on that surface is open (current or below).
bool ContextOpenOn(int32_t hdc);

// The view record last opened on a surface; nullptr when none.
const ViewRecord* SurfaceView(int32_t hdc);

// Forgets every context, the pen state, the surfaces' views and the display lists.
void ResetDrawing();
void ResetMetafiles();
void ResetViewCopies();
void ResetBitmapContexts();
void ResetCovers();

}  // namespace krn::draw

// The surfaces' internal model, shared by the surface and printer sources.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/surface/surface_raster.h"

namespace rt::gdi::detail {

struct Mapping {
  int32_t mode = MM_TEXT;
  int64_t wox = 0, woy = 0, wex = 1, wey = 1;
  int64_t vox = 0, voy = 0, vex = 1, vey = 1;
};

// Logical to device and back, exact, halves away from zero.
int64_t MapX(const Mapping& m, int64_t x);
int64_t MapY(const Mapping& m, int64_t y);
int64_t UnmapX(const Mapping& m, int64_t x);
int64_t UnmapY(const Mapping& m, int64_t y);
int64_t MapRadius(const Mapping& m, int64_t r);
// The same before rounding (a printer page's PDF draws these).
double MapXExact(const Mapping& m, int64_t x);
double MapYExact(const Mapping& m, int64_t y);
double MapRadiusExact(const Mapping& m, int64_t r);

struct State {
  int32_t rop = R2_COPYPEN;
  Pen pen;
  Brush brush;
  int32_t fillMode = ALTERNATE;
  bool clipped = false;
  Rect clip;
  Mapping map;
  HGDIOBJ penObj = 0, brushObj = 0, fontObj = 0;
};
State DefaultState();

// A device point before rounding to a pixel.
struct ExactPoint {
  double x = 0, y = 0;
};

// A primitive in device coordinates: what a raster executes and a printer page keeps.
enum class OpKind { Polyline, Polygon, Circle, Arc, Dot, SetPixel, FillRect, Blit, Group };

struct DeviceOp {
  OpKind kind = OpKind::Polyline;
  int32_t rop = R2_COPYPEN;
  Pen pen;
  Brush brush;
  int32_t fillMode = ALTERNATE;
  Box clip;                      // surface and clip rectangle, inclusive
  std::vector<DevicePoint> pts;  // Arc: centre, start, end; Circle: centre
  int64_t radius = 0;
  // On a printer page: pts and radius as mapped, before rounding, for the
  // PDF (pixels, RenderPagePng and the log take the rounded ones).
  std::vector<ExactPoint> exact;
  double exactRadius = 0;
  COLORREF colour = 0;  // SetPixel, FillRect
  // Blit: the source already resampled to the destination box at pts[0];
  // valid marks pixels that had a source pixel.
  Image image;
  std::vector<uint8_t> valid;
  uint32_t rop3 = 0;
  std::vector<DeviceOp> group;  // an XOR layer on a printer page
};

// Executes an operation on a raster exactly; touched grows by the changed pixels.
void RenderOp(const DeviceOp& op, Raster& raster, Box* touched);
// The pixel sets of an operation: fill first, then outline.
void OpSets(const DeviceOp& op, SpanSet* fill, SpanSet* outline);
// Raster operation of a blit on one pixel (one of the ten codes).
COLORREF ApplyRop3(uint32_t rop3, COLORREF src, COLORREF dst, COLORREF pattern);
bool KnownRop3(uint32_t rop3);
bool Rop3NeedsSource(uint32_t rop3);

struct Surface {
  HDC handle = 0;
  int32_t kind = kNoSurface;
  int32_t hwnd = 0;
  int32_t width = 0, height = 0;
  Raster raster;  // window, memory, layer on a raster
  State st;
  std::vector<State> saved;
  bool log = false;
  std::vector<DrawLogRecord> records;
  HDC openLayer = 0;  // a target's open layer
  // Layers:
  HDC target = 0;
  int32_t tag = 0;
  bool onPage = false;  // layer of a printer page: keeps operations, no raster
  Box touched;
  std::vector<DeviceOp> group;
};

Surface* Find(HDC h);       // a live surface, else nullptr and a "stale handle" trace note
Surface* FindQuiet(HDC h);  // without the note
void TraceNote(const std::string& text);
Box SurfaceBox(const Surface& s);  // surface bounds within its clip
Surface& CreateSurface(int32_t kind, int32_t w, int32_t h, COLORREF fill);
void DestroySurface(HDC h);
void ForEachSurface(const std::function<void(Surface&)>& f);
// Whether a GDI object is selected into any surface, now or in a saved state.
bool ObjectSelected(HGDIOBJ h);

// Where a surface's draw-log records go: a layer's go to its target.
Surface& LogOwner(Surface& s);
void AppendLog(Surface& s, DrawLogRecord rec);
DrawLogRecord MakeRecord(const Surface& s, const char* operation);

// Draws (or keeps, on a printer page) one operation and logs it.
int32_t Emit(Surface& s, DeviceOp op, DrawLogRecord rec);

// Parts of the reset of the test fixture, and the draw log's default.
void ResetMetafileHandles();
void ResetGdiObjects();
void ResetDrawLogDefault();
bool DrawLogDefault();

// Printer page hooks (printer.cpp): the list that takes the page's operations,
// starting the document and page when needed; nullptr when nothing may be drawn.
std::vector<DeviceOp>* PrinterOutput();
void PrinterSurfaceGone();
void PrinterPageCaps(int32_t index, int32_t& value);

}  // namespace rt::gdi::detail

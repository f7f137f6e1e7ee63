// Drawing surfaces: window, memory, printer-page and XOR-layer surfaces with
// integer handles (hDC), a Windows-style mapping, exact integer rasterisation,
// the sixteen binary raster operations, blits, images (PNG, BMP, DIB), metafile
// handles, XOR layers and the draw log.
//
// For the forms library (picture boxes and form client areas):
//   HDC CreateWindowSurface(hwnd, w, h, fill)   when the window is created;
//   ResizeWindowSurface(hdc, w, h, fill)         when its client size changes
//                                               (new raster filled with fill,
//                                               the handle stays);
//   ClearSurface(hdc, colour)                    Cls / erase: the whole raster,
//                                               ignoring mapping and clip;
//   DeleteSurface(hdc)                           when the window is destroyed;
//   SurfaceOfWindow(hwnd), WindowOfSurface(hdc);
//   SurfaceImage(hdc)                            a copy of the raster (Image,
//                                               clipboard copies);
//   SetTraceSink(f)                              where "stale handle" notes go
//                                               (the event trace);
//   SetScreenComposer(f)                         what CaptureScreen composes.
// A window surface may be 0 x 0 pixels: drawing on it changes nothing.
//
// Every function taking an HDC that is not alive does nothing, returns 0 (or
// CLR_INVALID for a pixel read) and writes "stale handle" to the trace sink.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rt::gdi {

using HDC = int32_t;
using HGDIOBJ = int32_t;
using COLORREF = uint32_t;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// A half-open rectangle: columns left..right-1, rows top..bottom-1.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// ---- Handles and kinds ----------------------------------------------------

enum SurfaceKindCode : int32_t {
  kNoSurface = 0,
  kWindowSurface = 1,
  kMemorySurface = 2,
  kPrinterPage = 3,
  kXorLayer = 4
};

constexpr int32_t kMaxSurfaceSide = 32767;
constexpr int64_t kMaxSurfacePixels = 67108864;  // 2^26

// 0 when w or h is below 1 or above 32,767, or w x h exceeds 2^26 pixels.
HDC CreateMemorySurface(int32_t w, int32_t h, COLORREF fill = 0xFFFFFF);
int32_t DeleteSurface(HDC hdc);
int32_t SurfaceKind(HDC hdc);
// Width and height in pixels; 0 for a dead handle (the printer page: the page).
int32_t SurfaceWidth(HDC hdc);
int32_t SurfaceHeight(HDC hdc);

HDC CreateWindowSurface(int32_t hwnd, int32_t w, int32_t h, COLORREF fill);
int32_t ResizeWindowSurface(HDC hdc, int32_t w, int32_t h, COLORREF fill);
HDC SurfaceOfWindow(int32_t hwnd);
int32_t WindowOfSurface(HDC hdc);

// ---- Mapping ----------------------------------------------------------------

constexpr int32_t MM_TEXT = 1;
constexpr int32_t MM_ANISOTROPIC = 8;

int32_t SetMapMode(HDC hdc, int32_t mode);  // previous mode, 0 on failure
int32_t GetMapMode(HDC hdc);
// Each returns 1 and writes the previous value to *prev when prev is given.
// Extents of 0 are refused (0, nothing changed).
int32_t SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, Point* prev = nullptr);
int32_t SetWindowExtEx(HDC hdc, int32_t x, int32_t y, Point* prev = nullptr);
int32_t SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, Point* prev = nullptr);
int32_t SetViewportExtEx(HDC hdc, int32_t x, int32_t y, Point* prev = nullptr);
int32_t GetWindowOrgEx(HDC hdc, Point* out);
int32_t GetWindowExtEx(HDC hdc, Point* out);
int32_t GetViewportOrgEx(HDC hdc, Point* out);
int32_t GetViewportExtEx(HDC hdc, Point* out);
// In place, n points; results beyond the 32-bit range saturate.
int32_t LPtoDP(HDC hdc, Point* points, int32_t n);
int32_t DPtoLP(HDC hdc, Point* points, int32_t n);

// Device coordinates are 64-bit: no board coordinate overflows at any zoom.
struct DevicePoint {
  int64_t x = 0;
  int64_t y = 0;
};
std::optional<DevicePoint> ToDevice(HDC hdc, int32_t x, int32_t y);

// ---- Drawing state ------------------------------------------------------------

enum PenStyle : int32_t {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5
};
enum class PenCap : int32_t { Round = 0, Flat = 1 };

struct Pen {
  COLORREF colour = 0;
  int32_t width = 1;  // device pixels; 0 and 1 are both one pixel
  int32_t style = PS_SOLID;
  PenCap cap = PenCap::Round;
};

struct Brush {
  COLORREF colour = 0xFFFFFF;
  bool hollow = false;
};

enum Rop2 : int32_t {
  R2_BLACK = 1,
  R2_NOTMERGEPEN,
  R2_MASKNOTPEN,
  R2_NOTCOPYPEN,
  R2_MASKPENNOT,
  R2_NOT,
  R2_XORPEN,
  R2_NOTMASKPEN,
  R2_MASKPEN,
  R2_NOTXORPEN,
  R2_NOP,
  R2_MERGENOTPEN,
  R2_COPYPEN,
  R2_MERGEPENNOT,
  R2_MERGEPEN,
  R2_WHITE
};
constexpr int32_t ALTERNATE = 1;
constexpr int32_t WINDING = 2;

// Result of one binary raster operation on a pixel (rop 1..16).
COLORREF ApplyRop2(int32_t rop, COLORREF pen, COLORREF dst);

int32_t SetROP2(HDC hdc, int32_t rop);  // previous, 0 on failure or a code outside 1..16
int32_t GetROP2(HDC hdc);
int32_t SetPen(HDC hdc, const Pen& pen);
Pen GetPen(HDC hdc);
int32_t SetBrush(HDC hdc, const Brush& brush);
Brush GetBrush(HDC hdc);
int32_t SetPolyFillMode(HDC hdc, int32_t mode);  // previous
int32_t GetPolyFillMode(HDC hdc);
// Device, half-open; nullptr for the whole surface.
int32_t SetClipRect(HDC hdc, const Rect* rect);
int32_t SaveState(HDC hdc);     // pushes pen, brush, rop, fill mode, clip, mapping, selected objects
int32_t RestoreState(HDC hdc);  // pops; 0 when nothing is saved

// ---- GDI objects -------------------------------------------------------------

enum StockObjectCode : int32_t {
  WHITE_BRUSH = 0,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  NULL_PEN = 8,
  ANSI_VAR_FONT = 12,
  SYSTEM_FONT = 13,
  DEFAULT_GUI_FONT = 17
};
HGDIOBJ CreateSolidBrush(COLORREF colour);
HGDIOBJ CreatePen(int32_t style, int32_t width, COLORREF colour);
HGDIOBJ CreateFontObject(const std::string& face);
HGDIOBJ GetStockObject(int32_t code);
// Returns the object of that type selected before (0 on failure).
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ obj);
// Stock objects are never deleted; one still selected is deleted when deselected.
int32_t DeleteObject(HGDIOBJ obj);
// The face of the font selected into hdc ("" when none or dead).
std::string SelectedFontFace(HDC hdc);

// ---- Primitives (logical coordinates through the mapping) -------------------

int32_t Line(HDC hdc, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t Polyline(HDC hdc, const Point* points, int32_t n);
int32_t Polygon(HDC hdc, const Point* points, int32_t n);
int32_t Rectangle(HDC hdc, int32_t l, int32_t t, int32_t r, int32_t b);
// Device rectangle, no raster operation, within the clip.
int32_t FillRect(HDC hdc, const Rect& rect, COLORREF colour);
// The whole raster, whatever the mapping and clip (Cls, erase).
int32_t ClearSurface(HDC hdc, COLORREF colour);
int32_t Circle(HDC hdc, int32_t cx, int32_t cy, int32_t r);
int32_t Arc(HDC hdc, int32_t cx, int32_t cy, int32_t r, int32_t xs, int32_t ys, int32_t xe, int32_t ye);
int32_t SetPixel(HDC hdc, int32_t x, int32_t y, COLORREF colour);
int32_t Dot(HDC hdc, int32_t x, int32_t y);
constexpr int32_t FLOODFILLBORDER = 0;
constexpr int32_t FLOODFILLSURFACE = 1;
int32_t FloodFill(HDC hdc, int32_t x, int32_t y, COLORREF colour, int32_t type);
COLORREF GetPixel(HDC hdc, int32_t x, int32_t y);

// ---- Blits and images ------------------------------------------------------------

constexpr uint32_t SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6, SRCINVERT = 0x00660046,
                   NOTSRCCOPY = 0x00330008, DSTINVERT = 0x00550009, PATCOPY = 0x00F00021,
                   PATINVERT = 0x005A0049, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062;

// Width, height and COLORREF pixels row by row from the top.
struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool Empty() const { return width <= 0 || height <= 0; }
};

int32_t BitBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
               uint32_t rop3);
int32_t StretchBlt(HDC dst, int32_t x, int32_t y, int32_t w, int32_t h, HDC src, int32_t sx, int32_t sy,
                   int32_t sw, int32_t sh, uint32_t rop3);
int32_t DrawImage(HDC hdc, const Image& image, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t rop3);
// A copy of a window, memory or layer surface's raster.
std::optional<Image> SurfaceImage(HDC hdc);

std::optional<Image> DecodeBmp(const std::vector<uint8_t>& bytes);
// A BMP file's width and height from its headers, without decoding: given
// exactly when DecodeBmp takes the file.
std::optional<std::pair<int32_t, int32_t>> MeasureBmp(const std::vector<uint8_t>& bytes);
std::optional<Image> DecodeDib(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> EncodeBmp24(const Image& image);
std::vector<uint8_t> EncodeDib24(const Image& image);

// 8-bit RGB, written under a temporary name and renamed. Return 1 or 0.
int32_t WritePng(HDC hdc, const std::string& path);
int32_t WritePng(const Image& image, const std::string& path);
std::optional<Image> ReadPng(const std::string& path);
std::optional<Image> DecodePng(const uint8_t* bytes, size_t size);

// The screen as forms see it: a window placed on the screen with what fills
// it. Listed bottom to top; clip is where it may show (its containers).
struct ScreenWindow {
  Rect place;  // screen pixels, half-open
  Rect clip;   // screen pixels, half-open
  COLORREF back = 0;
  HDC surface = 0;  // 0: filled with back only (or with image)
  Image image;      // pixels of a window without a surface, from its top left
};
using ScreenComposer = std::function<std::vector<ScreenWindow>()>;
// Returns the composer it replaces.
ScreenComposer SetScreenComposer(ScreenComposer composer);
// The half-open screen rectangle; nullopt for an empty one. Black where no window is.
std::optional<Image> CaptureScreen(int32_t l, int32_t t, int32_t r, int32_t b);

// ---- Metafile handles and XOR layers -----------------------------------------

int32_t NewMetafileHandle();
int32_t ReleaseMetafileHandle(int32_t h);  // 1, or 0 when not alive
bool MetafileHandleAlive(int32_t h);
std::vector<int32_t> LiveMetafileHandles();

HDC OpenXorLayer(HDC target, int32_t tag);
int32_t CloseXorLayer(HDC layer);

// ---- Draw log ---------------------------------------------------------------------

constexpr HDC kAllSurfaces = -1;

struct DrawLogRecord {
  int64_t sequence = 0;
  std::string operation;  // LINE, POLYLINE, POLYGON, ..., XORLAYER, NOTE
  int32_t rop = 0;
  Pen pen;
  Brush brush;
  std::vector<Point> logical;
  std::vector<DevicePoint> device;
  int64_t radius = 0;
  HDC source = 0;    // blits
  int32_t tag = 0;   // the layer's tag (metafile handle) for primitives drawn in a layer
  std::string text;  // notes
};

// hdc may be kAllSurfaces: every surface, present and future.
void EnableDrawLog(HDC hdc, bool on);
int32_t DrawLogNote(HDC hdc, const std::string& text);
std::vector<DrawLogRecord> DrawLog(HDC hdc);
std::string DrawLogText(HDC hdc);
void ClearDrawLog(HDC hdc);
std::string FormatDrawLogRecord(const DrawLogRecord& record);

// ---- Device capabilities ------------------------------------------------------------

enum DeviceCapsIndex : int32_t {
  HORZRES = 8,
  VERTRES = 10,
  LOGPIXELSX = 88,
  LOGPIXELSY = 90,
  PHYSICALWIDTH = 110,
  PHYSICALHEIGHT = 111,
  PHYSICALOFFSETX = 112,
  PHYSICALOFFSETY = 113
};
int32_t GetDeviceCaps(HDC hdc, int32_t index);

// ---- Plumbing -------------------------------------------------------------------------

using TraceSink = std::function<void(const std::string&)>;
// Returns the sink it replaces.
TraceSink SetTraceSink(TraceSink sink);

// For the test fixture: surfaces (but the printer's page) and metafile handles
// still alive; delete everything and restart the handle counters.
std::vector<HDC> LiveMemorySurfaces();
void ResetSurfaces();

}  // namespace rt::gdi

// The Windows names of these functions. Points and rectangles may be any
// struct with the Windows members (x, y; left, top, right, bottom), such as
// the POINT and RECT of win32.h.
namespace win {
using HDC = int32_t;
using rt::gdi::BitBlt;
using rt::gdi::CreatePen;
using rt::gdi::CreateSolidBrush;
using rt::gdi::DeleteObject;
using rt::gdi::GetDeviceCaps;
using rt::gdi::GetStockObject;
using rt::gdi::SelectObject;
using rt::gdi::SetMapMode;
using rt::gdi::SetROP2;
using rt::gdi::StretchBlt;

namespace surface_detail {
template <class P, class F>
int32_t ConvertPoints(HDC hdc, P* points, int32_t n, F f) {
  if (!points || n < 0) return f(hdc, nullptr, n);
  std::vector<rt::gdi::Point> pts(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) pts[i] = rt::gdi::Point{points[i].x, points[i].y};
  const int32_t r = f(hdc, pts.data(), n);
  if (r)
    for (int32_t i = 0; i < n; ++i) points[i].x = pts[i].x, points[i].y = pts[i].y;
  return r;
}
template <class P, class F>
int32_t SetPair(HDC hdc, int32_t x, int32_t y, P* prev, F f) {
  rt::gdi::Point old;
  const int32_t r = f(hdc, x, y, &old);
  if (r && prev) prev->x = old.x, prev->y = old.y;
  return r;
}
}  // namespace surface_detail

template <class P>
int32_t LPtoDP(HDC hdc, P* points, int32_t n) {
  return surface_detail::ConvertPoints(
      hdc, points, n, [](HDC h, rt::gdi::Point* p, int32_t k) { return rt::gdi::LPtoDP(h, p, k); });
}
template <class P>
int32_t DPtoLP(HDC hdc, P* points, int32_t n) {
  return surface_detail::ConvertPoints(
      hdc, points, n, [](HDC h, rt::gdi::Point* p, int32_t k) { return rt::gdi::DPtoLP(h, p, k); });
}
template <class P = rt::gdi::Point>
int32_t SetWindowOrgEx(HDC hdc, int32_t x, int32_t y, P* prev = nullptr) {
  return surface_detail::SetPair(hdc, x, y, prev, [](HDC h, int32_t a, int32_t b, rt::gdi::Point* o) {
    return rt::gdi::SetWindowOrgEx(h, a, b, o);
  });
}
template <class P = rt::gdi::Point>
int32_t SetWindowExtEx(HDC hdc, int32_t x, int32_t y, P* prev = nullptr) {
  return surface_detail::SetPair(hdc, x, y, prev, [](HDC h, int32_t a, int32_t b, rt::gdi::Point* o) {
    return rt::gdi::SetWindowExtEx(h, a, b, o);
  });
}
template <class P = rt::gdi::Point>
int32_t SetViewportOrgEx(HDC hdc, int32_t x, int32_t y, P* prev = nullptr) {
  return surface_detail::SetPair(hdc, x, y, prev, [](HDC h, int32_t a, int32_t b, rt::gdi::Point* o) {
    return rt::gdi::SetViewportOrgEx(h, a, b, o);
  });
}
template <class P = rt::gdi::Point>
int32_t SetViewportExtEx(HDC hdc, int32_t x, int32_t y, P* prev = nullptr) {
  return surface_detail::SetPair(hdc, x, y, prev, [](HDC h, int32_t a, int32_t b, rt::gdi::Point* o) {
    return rt::gdi::SetViewportExtEx(h, a, b, o);
  });
}
}  // namespace win

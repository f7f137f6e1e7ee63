// Exact integer rasterisation: the pixel sets of the primitives, computed only
// inside a clip box, as sorted disjoint row spans; and the raster they change.
// Internal to the runtime.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/runtime/surface/surface.h"

namespace rt::gdi::detail {

// Inclusive device box; empty when l > r or t > b.
struct Box {
  int64_t l = 0, t = 0, r = -1, b = -1;
  bool Empty() const { return l > r || t > b; }
  bool Contains(int64_t x, int64_t y) const { return x >= l && x <= r && y >= t && y <= b; }
  Box Intersect(const Box& o) const;
  void Grow(int64_t x0, int64_t x1, int64_t y);  // include the row span x0..x1 at y
};

// Pixels x0..x1 (inclusive) of row y.
struct Span {
  int64_t y, x0, x1;
};

// A pixel set under construction; Normalize() sorts and merges, so that each
// pixel of the union appears once.
class SpanSet {
 public:
  void Add(int64_t y, int64_t x0, int64_t x1) {
    if (x0 <= x1) spans_.push_back({y, x0, x1});
  }
  void Normalize();
  const std::vector<Span>& Spans() const { return spans_; }
  bool Empty() const { return spans_.empty(); }
  void Clear() { spans_.clear(); }

 private:
  std::vector<Span> spans_;
};

// Pattern lengths of the thin styled pens (on and off runs, alternating).
bool PatternOn(int32_t style, int64_t index);

// Thin line without its end pixel; index is the pattern position of its first
// pixel and is advanced by the line's length (so a polyline continues it).
void ThinLine(DevicePoint a, DevicePoint b, int32_t style, int64_t& index, const Box& clip, SpanSet& out);
// Wide segment of width w >= 2 with round or flat caps.
void WideSegment(DevicePoint a, DevicePoint b, int64_t w, PenCap cap, const Box& clip, SpanSet& out);
// Disc of diameter w: 4 d^2 <= w^2.
void Disc(DevicePoint c, int64_t w, const Box& clip, SpanSet& out);
// Polyline outline (thin or wide) through n points.
void PolylineSet(const std::vector<DevicePoint>& pts, const Pen& pen, const Box& clip, SpanSet& out);
// Polygon fill: lattice points inside by the fill mode plus every point on an edge.
void PolygonFill(const std::vector<DevicePoint>& pts, int32_t fillMode, const Box& clip, SpanSet& out);
// Circle sets; width <= 1 is the thin outline.
void CircleFill(DevicePoint c, int64_t r, const Box& clip, SpanSet& out);
void CircleOutline(DevicePoint c, int64_t r, int64_t width, const Box& clip, SpanSet& out);
// The outline limited to the directions from S to E counter-clockwise on the screen.
void ArcOutline(DevicePoint c, int64_t r, int64_t width, DevicePoint s, DevicePoint e, const Box& clip,
                SpanSet& out);

// A W x H raster of COLORREF values.
class Raster {
 public:
  Raster() = default;
  Raster(int32_t w, int32_t h, COLORREF fill);
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }
  COLORREF* Row(int64_t y) { return px_.get() + y * w_; }
  const COLORREF* Row(int64_t y) const { return px_.get() + y * w_; }
  COLORREF& At(int64_t x, int64_t y) { return px_.get()[y * w_ + x]; }
  COLORREF At(int64_t x, int64_t y) const { return px_.get()[y * w_ + x]; }
  void Fill(COLORREF c);
  Box Bounds() const { return Box{0, 0, int64_t(w_) - 1, int64_t(h_) - 1}; }

 private:
  struct FreeDeleter {
    void operator()(COLORREF* p) const { std::free(p); }
  };
  int32_t w_ = 0, h_ = 0;
  std::unique_ptr<COLORREF[], FreeDeleter> px_;
};

// Change each pixel of the set by the raster operation with colour.
void ApplySpans(Raster& raster, const SpanSet& set, int32_t rop, COLORREF colour, Box* touched);

// Flood fill on the raster; 1 when the start pixel belongs, else 0.
int32_t FloodFillRaster(Raster& raster, int64_t x, int64_t y, COLORREF colour, int32_t type, COLORREF fill,
                        const Box& clip);

}  // namespace rt::gdi::detail

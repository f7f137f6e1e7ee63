// Raster fill rate on a 2,000 x 2,000 surface (wide segments, circles,
// polygons) and the play of a display list of 100,000 primitives through an
// XOR layer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/runtime/surface/surface.h"

namespace g = rt::gdi;

namespace {

// Both the side of the surface and the range of the random coordinates, so shapes spread over the
// whole area.
constexpr int32_t kSide = 2000;

// A fixed pseudo-random sequence, the same on every run.
struct Lcg {
  uint32_t s = 12345;
  int32_t Next(int32_t n) {
    // Unsigned arithmetic wraps at 32 bits by definition. The low bits of such a sequence repeat
    // quickly, so eight are shifted away before the remainder. From the seed 12345, the first
    // Next(2000) gives 300. n must be above zero.
    s = s * 1664525u + 1013904223u;
    return static_cast<int32_t>((s >> 8) % static_cast<uint32_t>(n));
  }
};

// The kernel's mapping at zoom 100: board units, y up.
void BoardMapping(g::HDC dc) {
  g::SetMapMode(dc, g::MM_ANISOTROPIC);
  g::SetWindowOrgEx(dc, 0, 0);
  // One hundred board units make one pixel, with the origin in the middle of the surface. By GDI's
  // formula, board point (5000, 5000) falls on pixel (1050, 950).
  g::SetWindowExtEx(dc, 100, 100);
  g::SetViewportOrgEx(dc, kSide / 2, kSide / 2);
  g::SetViewportExtEx(dc, 1, -1);
}

void WideSegments(benchmark::State& state) {
  g::HDC dc = g::CreateMemorySurface(kSide, kSide);
  // The benchmark's argument is the pen width.
  g::SetPen(dc, g::Pen{0x0000FF, static_cast<int32_t>(state.range(0))});
  Lcg r;
  int64_t n = 0;
  for (auto _ : state) {
    g::Line(dc, r.Next(kSide), r.Next(kSide), r.Next(kSide), r.Next(kSide));
    ++n;
  }
  state.SetItemsProcessed(n);
  g::DeleteSurface(dc);
}
BENCHMARK(WideSegments)->Arg(1)->Arg(8)->Arg(40);

void FilledCircles(benchmark::State& state) {
  g::HDC dc = g::CreateMemorySurface(kSide, kSide);
  g::SetBrush(dc, g::Brush{0x00FF00, false});
  g::SetPen(dc, g::Pen{0x0000FF, 2});
  Lcg r;
  int64_t n = 0;
  for (auto _ : state) {
    g::Circle(dc, r.Next(kSide), r.Next(kSide), static_cast<int32_t>(state.range(0)));
    ++n;
  }
  state.SetItemsProcessed(n);
  g::DeleteSurface(dc);
}
BENCHMARK(FilledCircles)->Arg(10)->Arg(100);

void FilledPolygons(benchmark::State& state) {
  g::HDC dc = g::CreateMemorySurface(kSide, kSide);
  g::SetBrush(dc, g::Brush{0xFF0000, false});
  Lcg r;
  // Allocated once and refilled in each iteration, so the timing covers no allocation.
  std::vector<g::Point> pts(static_cast<size_t>(state.range(0)));
  int64_t n = 0;
  for (auto _ : state) {
    const int32_t cx = r.Next(kSide), cy = r.Next(kSide);
    // Corners fall from 100 below to 99 above the centre in random order, so outlines may cross
    // themselves.
    for (g::Point& p : pts) p = g::Point{cx + r.Next(200) - 100, cy + r.Next(200) - 100};
    g::Polygon(dc, pts.data(), static_cast<int32_t>(pts.size()));
    ++n;
  }
  state.SetItemsProcessed(n);
  g::DeleteSurface(dc);
}
BENCHMARK(FilledPolygons)->Arg(4)->Arg(32);

// 100,000 primitives in board units, as the kernel plays a recorded overlay:
// mostly trace segments, some pads and some outlines.
void PlayDisplayList(benchmark::State& state) {
  g::HDC dc = g::CreateMemorySurface(kSide, kSide);
  BoardMapping(dc);
  // 100,000 units are 1,000 pixels, half the surface, so positions from -extent to extent - 1
  // cover it exactly.
  const int32_t extent = kSide * 50;
  for (auto _ : state) {
    // Restarted in each iteration, so every pass plays the same primitives. Opening and closing
    // the layer is timed too.
    Lcg r;
    g::HDC layer = g::OpenXorLayer(dc, 1);
    for (int i = 0; i < 100000; ++i) {
      const int32_t x = r.Next(2 * extent) - extent, y = r.Next(2 * extent) - extent;
      // Out of ten primitives two are circles, one is a pad and seven are segments: 20,000, 10,000
      // and 70,000 per pass.
      switch (i % 10) {
        case 0:
        case 1:
          g::SetBrush(layer, g::Brush{0x00FFFF, false});
          g::SetPen(layer, g::Pen{0x00FFFF, 1});
          g::Circle(layer, x, y, 300 + r.Next(400));
          break;
        case 2: {
          // 600 by 400 units, or 6 by 4 pixels under this mapping.
          const g::Point pad[] = {{x, y}, {x + 600, y}, {x + 600, y + 400}, {x, y + 400}};
          g::SetBrush(layer, g::Brush{0xFF00FF, false});
          g::Polygon(layer, pad, 4);
          break;
        }
        default:
          g::SetPen(layer, g::Pen{0x0000FF, 2 + r.Next(6)});
          g::Line(layer, x, y, x + r.Next(8000) - 4000, y + r.Next(8000) - 4000);
      }
    }
    g::CloseXorLayer(layer);
  }
  // The factor must match the bound of the inner loop.
  state.SetItemsProcessed(state.iterations() * 100000);
  g::DeleteSurface(dc);
}
BENCHMARK(PlayDisplayList)->Unit(benchmark::kMillisecond);

}  // namespace

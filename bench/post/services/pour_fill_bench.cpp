// Ear clipping and the cell decomposition of pour outlines of 10, 100 and
// 1,000 vertices: star-shaped outlines with a reflex corner every other
// vertex, the worst case of the quadratic ear test.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "post/services/polygon_fill.h"
#include "post/services/pour_cells.h"

namespace {

layps::PointArray StarOutline(int32_t n) {
  layps::PointArray p(1);
  for (int32_t k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n;
    const double r = k % 2 == 0 ? 5000000 : 3000000;
    p.push_back({0, std::round(r * std::cos(a)), std::round(r * std::sin(a))});
  }
  p.push_back(p[1]);
  return p;
}

// A pour round the parts near a board's edge: a 300 mm square whose sides
// carry n / 16 notches each, four corners a notch.
layps::PointArray NotchedSquare(int32_t n) {
  constexpr double kSide = 30000000;
  const int32_t notches = std::max(1, n / 16);
  const double pitch = kSide / notches, width = pitch / 3, depth = pitch / 4;
  layps::PointArray p(1);
  auto add = [&](double x, double y) { p.push_back({0, std::round(x), std::round(y)}); };
  for (int32_t side = 0; side < 4; ++side) {
    for (int32_t k = 0; k < notches; ++k) {
      // Along the side, counter-clockwise, with the notch cut inwards.
      const double a = k * pitch + pitch / 2, b = a + width;
      const double u[4] = {a, a, b, b}, v[4] = {0, depth, depth, 0};
      for (int32_t c = 0; c < 4; ++c) {
        const double t = u[c], d = v[c];
        switch (side) {
          case 0: add(t, d); break;
          case 1: add(kSide - d, t); break;
          case 2: add(kSide - t, kSide - d); break;
          default: add(d, kSide - t); break;
        }
      }
    }
  }
  p.push_back(p[1]);
  return p;
}

void BM_TriangulatePourOutline(benchmark::State& state) {
  layps::PointArray normal;
  layps::NormalisePolygon(normal, StarOutline(static_cast<int32_t>(state.range(0))));
  for (auto _ : state) {
    layps::TriangleList list(1);
    layps::TriangulatePolygon(normal, list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_TriangulatePourOutline)->Arg(10)->Arg(100)->Arg(1000);

// Counts the shapes of a cut.
struct ShapeCount : layps::PourFillSink {
  int64_t shapes = 0;
  bool Put(const layps::PourFillShape&) override { return ++shapes > 0; }
  bool Poll() override { return true; }
};

void BM_DecomposePourOutline(benchmark::State& state) {
  const layps::PointArray outline = StarOutline(static_cast<int32_t>(state.range(0)));
  int64_t shapes = 0;
  for (auto _ : state) {
    ShapeCount count;
    layps::DecomposePourArea(outline, count);
    shapes = count.shapes;
  }
  state.counters["shapes"] = static_cast<double>(shapes);
}
// The cells grow with the square of the vertices and each is tested against
// every edge and triangle, so 1,000 vertices take far longer than 250.
// Only the cells near a side are tested, but a star's sides cross so many
// rows and columns that its shapes grow with the square of its corners.
BENCHMARK(BM_DecomposePourOutline)->Arg(10)->Arg(100)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BM_DecomposeNotchedPour(benchmark::State& state) {
  const layps::PointArray outline = NotchedSquare(static_cast<int32_t>(state.range(0)));
  int64_t shapes = 0;
  for (auto _ : state) {
    ShapeCount count;
    layps::DecomposePourArea(outline, count);
    shapes = count.shapes;
  }
  state.counters["shapes"] = static_cast<double>(shapes);
}
// A pour that hugs parts: shapes and time grow about as the corners do.
BENCHMARK(BM_DecomposeNotchedPour)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

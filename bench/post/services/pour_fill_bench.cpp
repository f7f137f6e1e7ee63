// Ear clipping and the cell decomposition of pour outlines of 10, 100 and
// 1,000 vertices: star-shaped outlines with a reflex corner every other
// vertex, the worst case of the quadratic ear test.
#include <benchmark/benchmark.h>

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
  for (auto _ : state) {
    ShapeCount count;
    layps::DecomposePourArea(outline, count);
    benchmark::DoNotOptimize(count.shapes);
  }
}
// The cells grow with the square of the vertices and each is tested against
// every edge and triangle, so 1,000 vertices take far longer than 250.
BENCHMARK(BM_DecomposePourOutline)->Arg(10)->Arg(100)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

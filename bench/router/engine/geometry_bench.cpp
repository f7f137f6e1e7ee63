// Speed of the engine's inner geometry: segment overlap, points in copper
// areas, and taking and freeing vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "router/engine/engine.h"
#include "router/engine/geometry.h"
#include "router/engine/shapes.h"

namespace {

using namespace lrt;

// Four shapes come out, by code: 0 horizontal, 1 rising diagonal, 2 vertical, 3 falling diagonal.
// From (0, 0) with length 100, code 3 ends at (100, -100). A length of 0 is possible and gives a
// segment whose ends coincide.
std::vector<Segment> RandomSegments(int32_t n) {
  std::mt19937 g(1);
  std::uniform_int_distribution<int32_t> pos(-5000000, 5000000), len(0, 2000000), width(0, 100000),
      code(0, 3);
  std::vector<Segment> out;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t k = code(g), l = len(g);
    Segment s{pos(g), pos(g), 0, 0, width(g), 0};
    s.x1 = s.x0 + (k == 2 ? 0 : l);
    s.y1 = s.y0 + (k == 0 ? 0 : k == 3 ? -l : l);
    // The direction is computed from the normalised ends, so this order matters.
    s = NormalizeSegment(s);
    s.kind = SegmentDirection(s);
    out.push_back(s);
  }
  return out;
}

void BM_ShapesOverlap(benchmark::State& state) {
  const std::vector<Segment> segs = RandomSegments(1024);
  size_t i = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    // The mask wraps the index at 1024, a power of two. Step 0 pairs segments 0 and 3, step 1
    // pairs 1 and 10; the indices differ by 6i + 3, which is odd, so a segment never meets itself.
    hits += ShapesOverlap(segs[i & 1023], segs[(i * 7 + 3) & 1023]);
    ++i;
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ShapesOverlap);

void BM_PointInPolygon(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  std::vector<Point> area;
  for (int32_t i = 0; i < n; ++i) {
    // Alternating radii make every other corner a reflex one.
    const double a = 2 * M_PI * i / n, r = (i % 2 ? 900000 : 1000000);
    area.push_back({static_cast<int32_t>(r * std::cos(a)), static_cast<int32_t>(r * std::sin(a))});
  }
  std::mt19937 g(2);
  // The range reaches past the outer radius of 1000000, so probes can fall outside the area as
  // well as inside.
  std::uniform_int_distribution<int32_t> pos(-1100000, 1100000);
  std::vector<Point> probes(1024);
  for (Point& p : probes) p = {pos(g), pos(g)};
  size_t i = 0;
  int64_t inside = 0;
  for (auto _ : state) inside += PointInPolygon(probes[i++ & 1023], PointsView{n, area.data()}, 2540);
  benchmark::DoNotOptimize(inside);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_PointInPolygon)->Arg(16)->Arg(256);

void BM_VertexChurn(benchmark::State& state) {
  Engine& e = Ctx();
  e.Attach();
  e.nodes.Allocate(2);
  VertexStore& store = e.vertices;
  store.AllocVertexStore();
  for (auto _ : state) {
    int32_t v = store.StartPinPath(e.nodes[1], 0, 0, 0, 10, 2);
    // Each insertion follows the vertex just returned, so the path grows at its end.
    for (int32_t k = 0; k < 50; ++k) v = store.InsertVertexAfter(v, k, k, 0, 10, 2);
    // Freeing the path on each pass keeps the store from filling up as iterations mount.
    store.FreePinPath(e.nodes[1]);
  }
  e.CloseBoard(false);
  // One starting vertex and 50 insertions make 51 items a pass.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 51);
}
BENCHMARK(BM_VertexChurn);

}  // namespace

// The DXF outline import's chaining: a closed outline of 2,000 and 10,000
// line segments (a polygon of 80 mm across), shuffled and half of them
// reversed, read from DXF text and joined into one outline. Counter: the
// corners of the outline. 10,000 segments should chain in well under a
// second (Release), and about five times the 2,000-segment time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>
#include <string>

#include "layout/dialogs/dxf_outline.h"
#include "layout/dialogs/dxf_reader.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

std::string ShuffledPolygon(int n) {
  struct Segment {
    double x1, y1, x2, y2;
  };
  std::vector<Segment> segments;
  const auto at = [n](int i) {
    const double a = 2 * std::numbers::pi * i / n;
    return std::pair{40.0 * std::cos(a), 40.0 * std::sin(a)};
  };
  for (int i = 0; i < n; ++i) {
    const auto [x1, y1] = at(i);
    const auto [x2, y2] = at(i + 1);
    segments.push_back({x1, y1, x2, y2});
  }
  std::mt19937 random(7);
  std::shuffle(segments.begin(), segments.end(), random);
  std::ostringstream dxf;
  dxf.precision(12);
  dxf << "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1012\n9\n$LUNITS\n70\n2\n0\nENDSEC\n"
      << "0\nSECTION\n2\nENTITIES\n";
  for (const Segment& s : segments) {
    const bool reversed = random() % 2 == 0;
    dxf << "0\nLINE\n10\n"
        << (reversed ? s.x2 : s.x1) << "\n20\n"
        << (reversed ? s.y2 : s.y1) << "\n11\n"
        << (reversed ? s.x1 : s.x2) << "\n21\n"
        << (reversed ? s.y1 : s.y2) << "\n";
  }
  dxf << "0\nENDSEC\n0\nEOF\n";
  return dxf.str();
}

void BM_ChainShuffledSegments(benchmark::State& state) {
  const std::string text = ShuffledPolygon(static_cast<int>(state.range(0)));
  size_t corners = 0;
  for (auto _ : state) {
    const layed::DxfDrawing drawing = layed::ReadDxf(text);
    layed::DxfOutlineChain chain(100000.0);
    chain.Chain(drawing);
    corners = chain.Corners().size();
    rt::TheUser().Beeps().Clear();
  }
  state.counters["corners"] = static_cast<double>(corners);
}

}  // namespace

BENCHMARK(BM_ChainShuffledSegments)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond);

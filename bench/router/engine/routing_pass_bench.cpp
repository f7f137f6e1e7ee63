// The routing pass on the comparison boards of genboard.py (30, 100 and 400
// components, seed 1), written into a temporary folder on first use and
// routed through the exports in the run control's order: two layers, 10 mil
// traces and clearance, the via of pad stack 1. Reports the unrouted
// connections, the vias and the total length (mm) beside the time. Run by
// hand:
//   bench_router_engine --benchmark_filter='RoutingPass'
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"

namespace {

constexpr int32_t kMil = 2540;
// genboard.py sets pads of edge components on the outline itself; the frame
// passed to the engine is widened so that the pad check takes them.
constexpr int32_t kFrameMargin = 100 * kMil;

std::string BoardFile(int n, int mil) {
  const auto dir = std::filesystem::temp_directory_path() / "qrt_bench_genboard_route";
  std::filesystem::create_directories(dir);
  std::string name = "R";
  name += std::to_string(n);
  name += ".QDB";
  const std::string path = (dir / name).string();
  if (!std::filesystem::exists(path)) {
    const std::string command = "python3 '" + std::string(QRT_GENBOARD) + "' --n " + std::to_string(n) +
                                " --seed 1 --width " + std::to_string(mil) + " --height " +
                                std::to_string(mil == 4000 ? 3200 : mil) + " --qdb '" + path +
                                "' > /dev/null";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "genboard.py failed: %s\n", command.c_str());
  }
  return path;
}

struct Result {
  int32_t error = 0, pairs = 0, routed = 0, vias = 0;
  double length = 0;
};

Result RouteBoard(const std::string& file) {
  Result r;
  KRN_ResetForTests();
  lrt::Ctx().Attach();
  if (DB_LoadDataBase(file.c_str()) != 1) {
    r.error = -1;
    return r;
  }
  int32_t layers[105] = {};
  layers[0] = 10 * kMil;
  layers[1] = layers[2] = 1;
  layers[3] = layers[4] = 10 * kMil;
  layers[5] = 150;
  layers[6 + 2] = 1;
  layers[6 + 29] = 2;
  layers[6 + 33 + 2] = layers[6 + 33 + 29] = layers[6 + 66 + 2] = layers[6 + 66 + 29] = 1;
  LRT_SetRatsNestFlag(0);
  LRT_SetFanDrawFlag(1);
  LRT_SetLookCopper(1);
  LRT_SetTraceFixed(1);
  LRT_SetLoadCopper(1);
  LRT_SetClearance(10 * kMil);
  LRT_SetWidViaParameters(10 * kMil, 1, 10 * kMil, 1);
  LRT_SetWrongLayers(80);
  LRT_SetAxis(0, 1, 1, 0);
  LRT_OptimizeParameters(1, 2, 100);
  LRT_SetLayerParameters(layers);
  int32_t frame[4] = {};
  T_FrameTraceLines(-1, 63, frame);
  const int32_t board[5] = {frame[0] - kFrameMargin, frame[1] - kFrameMargin, frame[2] + kFrameMargin,
                            frame[3] + kFrameMargin, 889000};
  LRT_SetParameters(board);
  const auto error = [] {
    int32_t location = 0, reason = 0;
    LRT_GetError(&location, &reason);
    return location * 1000 + reason;
  };
  int32_t routed = 0, done = 0, again = 1;
  if (!LRT_LoadComponents() || !LRT_LoadNets() || !LRT_PrepareBoxes() || !LRT_PreloadingTraces() ||
      !LRT_BuildSortTree(0, 0, 0, 0)) {
    r.error = error();
    return r;
  }
  LRT_SetWidViaParameters(10 * kMil, 1, 10 * kMil, 1);
  LRT_SetLayerParameters(layers);
  bool ok = LRT_RouteFirst(&routed, &done) != 0;
  while (ok && !done) ok = LRT_RouteNext(&routed, &done) != 0;
  for (int32_t passes = 0; ok && again && passes < 20; ++passes) ok = LRT_DeleteLoopsOfTraces(&again) != 0;
  if (ok) ok = LRT_ToQarto() != 0;
  if (!ok) r.error = error();
  LRT_GetNumberOfPairsAndRouted(&r.pairs, &r.routed);
  const lrt::Engine& e = lrt::Ctx();
  for (int32_t p = e.orderHead; e.nodes.Has(p); p = e.nodes[p].nextInOrder)
    for (int32_t v = e.nodes[p].routedPath; v; v = e.vertices[v].next) {
      const lrt::Vertex& a = e.vertices[v];
      if (a.viaType && a.next && v != e.nodes[p].routedPath) ++r.vias;
      if (a.next)
        r.length +=
            std::abs(double(e.vertices[a.next].x) - a.x) + std::abs(double(e.vertices[a.next].y) - a.y);
    }
  r.length /= 100000.0;
  return r;
}

void RoutingPass(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0)), mil = static_cast<int>(state.range(1));
  const std::string file = BoardFile(n, mil);
  Result r;
  for (auto _ : state) r = RouteBoard(file);
  state.counters["error"] = r.error;
  state.counters["connections"] = r.pairs;
  state.counters["unrouted"] = r.pairs - r.routed;
  state.counters["vias"] = r.vias;
  state.counters["length_mm"] = r.length;
  lrt::Ctx().CloseBoard(false);
  KRN_ResetForTests();
}

BENCHMARK(RoutingPass)
    ->Args({30, 4000})
    ->Args({100, 6600})
    ->Args({400, 12600})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

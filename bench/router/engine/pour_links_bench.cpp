// The engine's count of routed connections and its routing pass on the
// 2,000-component comparison board with pours: the three nets with the most
// pins each get one, over the whole board on layer 29 and over either half
// on layer 2, so that other nets' copper cuts them as the film does. The
// count is taken again and again after a first one, as the front end takes
// it; the routing pass once. Run by hand:
//   bench_router_engine --benchmark_filter=Pour
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "bench/router/engine/comparison_board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/run_control.h"

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kFrameMargin = 100 * kMil;
constexpr int kComponents = 2000;

// A rectangular pour of the net on the layer: its outline lines in the
// board's copper symbol.
bool AddPour(int32_t net, int32_t layer, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  const int32_t copper = -DB_CurHier() - 400;
  if (!S_Symbol(copper) && S_CreateSymbol(copper, "@COPPAR") != copper) return false;
  const int32_t corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  for (int32_t i = 0; i < 4; ++i) {
    ItemRecord r;
    r.kind = KRN_ITEM_LINE;
    r.status = 1 | 8 | (i == 0 ? 0x10 : 0) | (i == 3 ? 0x20 : 0);
    r.link = net;
    r.x = corners[i][0];
    r.y = corners[i][1];
    r.shape1 = corners[(i + 1) % 4][0] - r.x;
    r.shape2 = corners[(i + 1) % 4][1] - r.y;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.width = 10000;
    const int32_t item = I_MakeItem(r);
    if (!item || !OA_Add(S_SymbolItemArray(copper), item)) return false;
  }
  return true;
}

// Loads the board with its pours into the engine; the reason when it
// cannot.
std::string LoadBoardWithPours(const std::string& file) {
  KRN_ResetForTests();
  lrt::Ctx().Attach();
  if (DB_LoadDataBase(file.c_str()) != 1) return "the board does not load: " + file;
  int32_t f[4] = {};
  T_FrameTraceLines(-1, 63, f);
  std::vector<std::pair<int32_t, int32_t>> nets;  // pins, net
  const int32_t map = DB_NetMap();
  for (int32_t cursor = OM_GetFirst(map), n; (n = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
    NetRecord r;
    if (N_ReadNet(n, r) == 1) nets.push_back({r.nodeCount, n});
  }
  if (nets.size() < 3) return "the board has fewer than three nets";
  std::sort(nets.rbegin(), nets.rend());
  const int32_t middle = f[0] + (f[2] - f[0]) / 2;
  if (!AddPour(nets[0].second, 29, f[0], f[1], f[2], f[3]) ||
      !AddPour(nets[1].second, 2, f[0], f[1], middle, f[3]) ||
      !AddPour(nets[2].second, 2, middle, f[1], f[2], f[3]))
    return "the pours cannot be added";
  int32_t frame[4] = {};
  if (const int32_t error = lrt_test::LoadBoardIntoRouter(10 * kMil, 10 * kMil, kFrameMargin, frame))
    return "the engine does not load the board: error " + std::to_string(error);
  return {};
}

void CloseBoard() {
  lrt::Ctx().CloseBoard(false);
  KRN_ResetForTests();
}

void PourCount(benchmark::State& state) {
  const std::string file = bench_router::ComparisonBoardFile(state, kComponents);
  if (file.empty()) return;
  if (const std::string why = LoadBoardWithPours(file); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  // The front end counts once after the load; then again and again.
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  for (auto _ : state) LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  state.counters["connections"] = pairs;
  CloseBoard();
}

void PourRoutingPass(benchmark::State& state) {
  const std::string file = bench_router::ComparisonBoardFile(state, kComponents);
  if (file.empty()) return;
  if (const std::string why = LoadBoardWithPours(file); !why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  int32_t error = 0;
  for (auto _ : state) error = lrt_test::RunCommand(lrt_test::Command::kRoute);
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  state.counters["error"] = error;
  state.counters["connections"] = pairs;
  state.counters["unrouted"] = pairs - routed;
  CloseBoard();
}

BENCHMARK(PourCount)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(PourRoutingPass)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

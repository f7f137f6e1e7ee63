// The router's save with a net of hundreds of pins: the 100-component
// comparison board with the pins of its first nets joined into one net of
// about 400, loaded and routed once as the routing bench does; then each
// save is timed (every save replaces what the one before wrote). The huge
// net's paths are split at one another's vertices, at their own and at
// their fanouts', which grows with the square of its vertices. Reports the
// huge net's pins, the routed connections and the saved vias. Run by hand:
//   bench_router_engine --benchmark_filter=HugeNetSave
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
#include "tests/router/engine/copper_counts.h"

namespace {

constexpr int32_t kMil = 2540;
constexpr int32_t kFrameMargin = 100 * kMil;
constexpr int32_t kHugePins = 400;

// The pins of the board's first nets moved into the first of them until it
// has `most` (or every net is taken); its pin count, 0 when a move fails.
int32_t JoinNetsIntoOne(int32_t most) {
  N_SetNodeView(KRN_VIEW_LAYOUT);
  int32_t huge = 0, pins = 0;
  for (int32_t cursor = OM_GetFirst(DB_NetMap()), net;
       pins < most && (net = OM_SearchMask(DB_NetMap(), cursor, 0, 0)) != 0;) {
    const int32_t map = N_NodeMap(net);
    std::vector<std::pair<int32_t, NodeRecord>> nodes;
    for (int32_t at = OM_GetFirst(map), node; (node = OM_SearchMask(map, at, 0, 0)) != 0;) {
      NodeRecord r;
      if (N_ReadNode(net, node, r) == 1) nodes.push_back({node, r});
    }
    if (!huge) {
      huge = net;
      pins = static_cast<int32_t>(nodes.size());
      continue;
    }
    for (const auto& [node, r] : nodes) {
      if (!OM_Delete(map, node) || !N_CreateNode(huge, 0, 0, 0, r.layoutComponentId, r.layoutEntry)) return 0;
      ++pins;
    }
  }
  return pins;
}

void HugeNetSave(benchmark::State& state) {
  const std::string file = bench_router::ComparisonBoardFile(state, 100);
  if (file.empty()) return;
  KRN_ResetForTests();
  lrt::Ctx().Attach();
  if (DB_LoadDataBase(file.c_str()) != 1) return state.SkipWithError("the board does not load");
  const int32_t pins = JoinNetsIntoOne(kHugePins);
  if (pins < kHugePins) return state.SkipWithError("the huge net cannot be made");
  int32_t frame[4] = {};
  if (lrt_test::LoadBoardIntoRouter(10 * kMil, 10 * kMil, kFrameMargin, frame) ||
      lrt_test::RouteTestAndCleanUp())
    return state.SkipWithError("the board does not route");
  int32_t saved = 1;
  for (auto _ : state) saved = saved && LRT_ToQarto();
  if (!saved) state.SkipWithError("a save failed");
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  state.counters["huge_net_pins"] = pins;
  state.counters["routed"] = routed;
  state.counters["vias"] = lrt_test::TallyDesignCopper().Written().vias;
  lrt::Ctx().CloseBoard(false);
  KRN_ResetForTests();
}

BENCHMARK(HugeNetSave)->Unit(benchmark::kMillisecond);

}  // namespace

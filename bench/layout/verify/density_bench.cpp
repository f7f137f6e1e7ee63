// Both connection density graphs of genboard.py's boards of 2,000 and 20,000
// components (genboard_file.h): the theoretical graph (the nets' pins
// chained and connected) at its smallest cells of 0.05 inch, and the actual
// graph over straight traces the benchmark lays between consecutive pins of
// every net (10 mil, layers 2 and 29 in turn) at its largest cells.
// Counters: segments and grid cells. Each graph of the 20,000-component board should compute in
// under 2 s (Release); the grid never holds more than 20 million cells.
// (In bench_layout_check with the board check: --benchmark_filter=Density.)
#include <benchmark/benchmark.h>

#include "bench/layout/verify/genboard_file.h"
#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/verify/actual_density.h"
#include "layout/verify/density_grid.h"
#include "layout/verify/density_settings.h"
#include "layout/verify/outline_connections.h"
#include "layout/verify/theoretical_density.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

bool LoadBoard(benchmark::State& state) {
  KRN_ResetForTests();
  if (!bench::OpenBoard(state, static_cast<int>(state.range(0)))) return false;
  frame::Design().currentHierarchy = DB_CurHier();
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  for (const int32_t layer : {2, 29}) frame::LayerTable()[static_cast<size_t>(layer)].Shown = 1;
  layed::UpdateBoardFrame();
  return true;
}

void LayStraightTraces() {
  N_SetNodeView(1);
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  int32_t layer = 2;
  for (int32_t net = OM_SearchMask(nets, cursor, 0, 0); net > 0; net = OM_SearchMask(nets, cursor, 0, 0)) {
    const int32_t nodes = N_NodeMap(net);
    int32_t nodeCursor = OM_GetFirst(nodes);
    int32_t previous = 0;
    for (int32_t node = OM_SearchMask(nodes, nodeCursor, 0, 0); node > 0;
         node = OM_SearchMask(nodes, nodeCursor, 0, 0)) {
      if (previous != 0) {
        const int32_t t = T_CreateTrace(0, 0, net);
        T_InsertRecord(t, 0, KRN_REC_NODE, previous, layer, 25400);
        T_InsertRecord(t, 0, KRN_REC_NODE, node, layer, 25400);
        layer = layer == 2 ? 29 : 2;
      }
      previous = node;
    }
  }
}

// Each iteration builds the inputs (segments, widths, the grid's inputs)
// and computes the grid.
template <typename Build>
void Measure(benchmark::State& state, Build build) {
  layed::DensityGrid g;
  size_t segments = 0;
  for (auto _ : state) {
    std::vector<layed::DensitySegment> s = build(g);
    if (g.Compute(s, layed::Board().boardFrame) != layed::DensityGrid::Outcome::Computed)
      state.SkipWithError("no graph");
    segments = s.size();
  }
  state.counters["segments"] = static_cast<double>(segments);
  state.counters["cells"] = static_cast<double>(int64_t{g.Columns() + 3} * (g.Rows() + 3));
  KRN_ResetForTests();
}

void BM_TheoreticalDensity(benchmark::State& state) {
  if (!LoadBoard(state)) return;
  Measure(state, [](layed::DensityGrid& g) {
    layed::LoadDensityData();
    layed::OutlinePaths outline;
    outline.Load(layed::Board().boardFrame);
    layed::TheoreticalConnections c = layed::BuildConnections(outline);
    const layed::DensitySettings& s = layed::Density();
    g.cellSize = layed::DensityCellSize(2);
    g.layerCount = s.LayerCount;
    g.clearance = s.TraceClearance;
    layed::AssignNetWidths(c.segments, s.NetWidths);
    return c.segments;
  });
}
BENCHMARK(BM_TheoreticalDensity)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ActualDensity(benchmark::State& state) {
  if (!LoadBoard(state)) return;
  LayStraightTraces();
  Measure(state, [](layed::DensityGrid& g) {
    layed::ActualDensityInputs in = layed::BuildTraceSegments();
    g.cellSize = layed::ActualCellSize(in, 0);
    g.layerCount = in.layerCount;
    g.clearance = in.clearance;
    layed::AssignAverageWidths(in.segments, in.nets);
    return in.segments;
  });
}
BENCHMARK(BM_ActualDensity)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

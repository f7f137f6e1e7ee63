// The clearance check of a whole board (the run of "BrdChk": collection,
// the engine per layer, the markers) on genboard.py's boards of 2,000 and
// 20,000 components (genboard_file.h), layers 2 and 29, gaps of 2 mil; bare,
// with a pour area over the whole board on layer 2, or with two of different
// nets laid over each other there (one fault all over the layer). Counters:
// the markers of the last run and the process's peak memory (MiB; run one at
// a time with --benchmark_filter to read it). The 20,000-component board
// should check in under 5 s (Release) and within 12 times the
// 2,000-component time; the pours, which hand the engine their outlines and
// up to 4,096 fill lines each, should add well under half of it and no
// memory to speak of (0.60 s bare, 0.66 s with one, 0.84 s with two).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <utility>
#include <vector>

#include "bench/layout/verify/board_walks.h"
#include "bench/layout/verify/genboard_file.h"
#include "bench/layout/verify/whole_layer_pour.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/item_groups.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

// Small enough that the boards keep under the engine's 100 errors of a layer,
// after which a check stops.
constexpr int32_t kGap = 5080;

void BM_BoardCheck(benchmark::State& state) {
  KRN_ResetForTests();
  if (!bench::OpenBoard(state, static_cast<int>(state.range(0)))) return;
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  layed::EnsureBoardSymbols();
  const int32_t side = bench::BoardSideMils(static_cast<int>(state.range(0))) * 2540;
  for (int32_t k = 0; k < state.range(1); ++k)
    bench::AddWholeLayerPour(N_CreateNet(0, 4, k == 0 ? "POUR1" : "POUR2"), side);
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected[2] = s.LayerSelected[29] = 1;
  s.PadToPadGap = s.PadToTraceGap = s.TraceToTraceGap = kGap;
  layed::StoreCheckSettings(s);
  for (auto _ : state) layed::SendCheckCommand(" ", "BrdChk");
  state.counters["markers"] = bench::CountMarkers();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peakMiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
  KRN_ResetForTests();
}
BENCHMARK(BM_BoardCheck)
    ->ArgsProduct({{2000, 20000}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

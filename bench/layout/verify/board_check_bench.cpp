// The clearance check of a whole board (the run of "BrdChk": collection,
// the engine per layer, the markers) on genboard.py's boards of 2,000 and
// 20,000 components (genboard_file.h), layers 2 and 29, gaps of 2 mil. Counters: the markers
// of the last run. The 20,000-component board should check in under 5 s
// (Release) and within 12 times the 2,000-component time.
#include <benchmark/benchmark.h>

#include "bench/layout/verify/genboard_file.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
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

int32_t CountMarkers() {
  int32_t n = 0;
  for (int32_t i = OA_SearchMask(DB_LayoutTextArray(), 1, layed::kMarkerMask); i > 0;
       i = OA_SearchMask(DB_LayoutTextArray(), i + 1, layed::kMarkerMask))
    ++n;
  return n;
}

void BM_BoardCheck(benchmark::State& state) {
  KRN_ResetForTests();
  if (DB_LoadDataBase(bench::BoardFile(static_cast<int>(state.range(0))).c_str()) != 1) {
    state.SkipWithError("the board cannot be loaded");
    return;
  }
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected[2] = s.LayerSelected[29] = 1;
  s.PadToPadGap = s.PadToTraceGap = s.TraceToTraceGap = kGap;
  layed::StoreCheckSettings(s);
  for (auto _ : state) layed::SendCheckCommand(" ", "BrdChk");
  state.counters["markers"] = CountMarkers();
  KRN_ResetForTests();
}
BENCHMARK(BM_BoardCheck)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

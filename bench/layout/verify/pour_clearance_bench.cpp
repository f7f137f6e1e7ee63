// The clearance check of genboard.py's board of 2,000 components
// (genboard_file.h) under a pour area of its own net over the whole of
// layer 2, with a stub of 4 mil and gap 1,000 along x from each pin of a
// net, 40,000 long: 11,465 openings narrower than the check's gap of 2 mil,
// each held by its pad's. The pour pass looks for each stub only among the
// openings near it: 2.4 s in the Debug build with sanitizers, against 34 s
// when each stub was compared with every opening. Stubs 400,000 long leave
// their pads' openings: none is held, each meets the pour's fill lines in
// the engine: 0.39 s in the Release build, against 1.19 s when the engine
// compared the fill lines with each other in cells that held them all.
// Counters: the stubs, and the markers of the last run (pads the
// generator placed too close to each other, and the long stubs' faults).
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/layout/verify/board_walks.h"
#include "bench/layout/verify/genboard_file.h"
#include "bench/layout/verify/whole_layer_pour.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/check_windows.h"
#include "layout/verify/clearance_check.h"
#include "layout/verify/clearance_setup.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

constexpr int32_t kGap = 5080;
constexpr int32_t kStubWidth = 10160;
constexpr int32_t kStubGap = 1000;

// A stub of the length on layer 2 from each placed node of the net, with
// `vias` also a free via of type 1 100 mil beyond its end; their count.
int32_t AddStubs(int32_t net, int32_t length, bool vias) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map), count = 0;
  N_SetNodeView(1);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    const int32_t trace = T_CreateTrace(0, 0, net);
    T_InsertRecord(trace, -1, KRN_REC_NODE, node, 2, kStubWidth);
    T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, r.x + length, r.y), 2, kStubWidth);
    for (const int32_t k : {1, 2}) T_ChangeRecordGap(trace, k, kStubGap);
    if (vias) V_CreateVia(0, 0, r.x + length + 254000, r.y, 1, 0x7FFFFFFE);
    ++count;
  }
  return count;
}

// The board with its stubs of the length (and vias) and the pour, the
// check's settings stored; the number of stubs.
int32_t OpenPouredBoard(benchmark::State& state, int32_t length, bool vias = false) {
  KRN_ResetForTests();
  if (!bench::OpenBoard(state, 2000)) return -1;
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  layed::EnsureBoardSymbols();
  int32_t stubs = 0;
  for (const int32_t net : bench::Nets()) stubs += AddStubs(net, length, vias);
  bench::AddWholeLayerPour(N_CreateNet(0, 4, "POUR"), bench::BoardSideMils(2000) * 2540);
  layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  s.LayerSelected.fill(0);
  s.LayerSelected[2] = 1;
  s.PadToPadGap = s.PadToTraceGap = s.TraceToTraceGap = kGap;
  layed::StoreCheckSettings(s);
  return stubs;
}

void BM_PourClearanceCheck(benchmark::State& state) {
  const int32_t stubs = OpenPouredBoard(state, static_cast<int32_t>(state.range(0)));
  if (stubs < 0) return;
  for (auto _ : state) layed::SendCheckCommand(" ", "BrdChk");
  state.counters["stubs"] = stubs;
  state.counters["markers"] = bench::CountMarkers();
  KRN_ResetForTests();
}
BENCHMARK(BM_PourClearanceCheck)->Arg(40000)->Arg(400000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Block checks of a square window of the side in the middle of the board.
void CheckWindowInTheMiddle(benchmark::State& state) {
  const auto side = static_cast<int32_t>(state.range(0));
  const int32_t at = bench::BoardSideMils(2000) * 2540 / 2 - side / 2;
  for (auto _ : state) {
    layed::ClearanceCheckWindows().assign(1, {});
    layed::StoreCheckSegment(0, at, at, side, side);
    layed::StoreCheckSegment(1, at, at, side, side);
    layed::SendCheckCommand(" ", "BlkChk");
  }
  state.counters["markers"] = bench::CountMarkers();
  KRN_ResetForTests();
}

// A block check of a square window of the side in the middle of the board
// with the long stubs: its pour pass takes whole the parts and traces that
// may reach the window, and of the others only those whose openings may
// hold the copper it measures against the pour: 8.8 ms CPU a check of the
// small window in the Release build, against 15 ms when it walked every
// trace (and 52 ms when it also walked every part).
void BM_PourWindowCheck(benchmark::State& state) {
  if (OpenPouredBoard(state, 400000) >= 0) CheckWindowInTheMiddle(state);
}
BENCHMARK(BM_PourWindowCheck)->Arg(254000)->Arg(2540000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same with a free via beyond each stub: the pass takes the free vias
// as it takes the traces: 13 ms CPU a check in the Release build, against
// 38 ms when it took every via.
void BM_PourWindowCheckWithVias(benchmark::State& state) {
  if (OpenPouredBoard(state, 400000, true) >= 0) CheckWindowInTheMiddle(state);
}
BENCHMARK(BM_PourWindowCheckWithVias)->Arg(254000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

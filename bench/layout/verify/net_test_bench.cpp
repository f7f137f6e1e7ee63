// The net connectivity test on genboard.py's board of 2,000 components
// (genboard_file.h) with a straight trace laid on layer 2 from each pin of
// a net to its next one: every net tested once should take under 1 s
// (Release). And one net of 2,000 pins joined the same way on a board of its
// own: under 0.5 s. And the first net of the 2,000-component board with a
// pour area over the whole of layer 2, which every other net's traces there
// cut into islands: about 1.2 s (Release; the pour's grid is 4,000 cells a
// side). And every net tested in one run where each 50th net has a pour of
// 1,000 mil square on layer 2 about its first pin: the board's copper is
// read once for all of them. Counters: the faulty nets found.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/layout/verify/board_walks.h"
#include "bench/layout/verify/genboard_file.h"
#include "bench/layout/verify/whole_layer_pour.h"
#include "frame/design_attach.h"
#include "layout/data/board.h"
#include "layout/verify/net_test_engine.h"
#include "layout/verify/net_test_openings.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

// A trace on layer 2 from each placed node of the net to the next.
void JoinNodesInOrder(int32_t net) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  N_SetNodeView(1);
  int32_t previous = 0;
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    if (previous != 0) {
      const int32_t trace = T_CreateTrace(0, 0, net);
      T_InsertRecord(trace, -1, KRN_REC_NODE, previous, 2, 25400);
      T_InsertRecord(trace, -1, KRN_REC_NODE, node, 2, 25400);
    }
    previous = node;
  }
}

void Attach() {
  frame::Design().currentHierarchy = DB_CurHier();
  layed::EnsureBoardSymbols();
}

void TestAll(benchmark::State& state, const std::vector<int32_t>& nets) {
  size_t faulty = 0;
  for (auto _ : state) {
    const layed::NetTestRun run;
    layed::NetTestResult result;
    for (const int32_t net : nets) layed::TestNetConnectivity(net, result);
    faulty = result.faultyNets.size();
  }
  state.counters["faulty"] = static_cast<double>(faulty);
}

// A pour of 1,000 mil square on layer 2 about the net's first placed node.
void AddPourAboutFirstNode(int32_t net) {
  const int32_t map = N_NodeMap(net);
  int32_t cursor = OM_GetFirst(map);
  N_SetNodeView(1);
  for (int32_t node = OM_SearchMask(map, cursor, 0, 0); node != 0; node = OM_SearchMask(map, cursor, 0, 0)) {
    NodeRecord r;
    if (N_ReadNode(net, node, r) == 0 || r.layoutComponentId == 0) continue;
    bench::AddPour(net, r.x - 1270000, r.y - 1270000, 2540000);
    return;
  }
}

enum class Pours { kNone, kFirstNetWholeLayer, kEachFiftiethNet };

// The 2,000-component board with every net joined and the pours; tests
// every net, or the first one with the pour over the whole layer.
void TestJoinedBoard(benchmark::State& state, Pours pours) {
  KRN_ResetForTests();
  if (!bench::OpenBoard(state, 2000)) return;
  Attach();
  const std::vector<int32_t> nets = bench::Nets();
  for (const int32_t net : nets) JoinNodesInOrder(net);
  if (pours == Pours::kFirstNetWholeLayer)
    bench::AddWholeLayerPour(nets.front(), bench::BoardSideMils(2000) * 2540);
  if (pours == Pours::kEachFiftiethNet)
    for (size_t k = 0; k < nets.size(); k += 50) AddPourAboutFirstNode(nets[k]);
  TestAll(state, pours == Pours::kFirstNetWholeLayer ? std::vector<int32_t>{nets.front()} : nets);
  KRN_ResetForTests();
}

void BM_NetTestEveryNet(benchmark::State& state) { TestJoinedBoard(state, Pours::kNone); }
BENCHMARK(BM_NetTestEveryNet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NetTestPouredNet(benchmark::State& state) { TestJoinedBoard(state, Pours::kFirstNetWholeLayer); }
BENCHMARK(BM_NetTestPouredNet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NetTestEveryNetWithPours(benchmark::State& state) { TestJoinedBoard(state, Pours::kEachFiftiethNet); }
BENCHMARK(BM_NetTestEveryNetWithPours)->Unit(benchmark::kMillisecond)->Iterations(1);

// 1,000 two-pin parts with drilled pads in rows, all pins in one net.
void BM_NetTestOneNetOf2000Pins(benchmark::State& state) {
  KRN_ResetForTests();
  DB_CreateDataBase("BIG", "MAIN", "PAGE1");
  Attach();
  S_CreateSymbol(1, "TH2");
  const int32_t stack = S_MakePadStack();
  S_ChangePadStackHole(stack, 80000, 0);
  OM_Add(S_SymbolPadStackMap(1), stack, 1);
  for (int32_t k = 1; k <= 2; ++k) {
    S_InsertEntry(1, k - 1, (k - 1) * 254000, 0);
    S_ChangeEntryPA(1, k, 1, 0, 0);
  }
  const int32_t net = N_CreateNet(0, 0, "BIG");
  for (int32_t i = 0; i < 1000; ++i) {
    const std::string name = "U" + std::to_string(i + 1);
    const int32_t u = L_CreateComponent(0, name.c_str(), 1, 0, 1, 0, (i % 40) * 600000, (i / 40) * 400000, 0);
    N_CreateNode(net, 0, 0, 0, u, 1);
    N_CreateNode(net, 0, 0, 0, u, 2);
  }
  JoinNodesInOrder(net);
  TestAll(state, {net});
  KRN_ResetForTests();
}
BENCHMARK(BM_NetTestOneNetOf2000Pins)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

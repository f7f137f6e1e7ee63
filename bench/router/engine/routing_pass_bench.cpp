// The run control's default routing ("route, then test and clean up") on the
// comparison boards of genboard.py (30, 100 and 400 components, seed 1, with
// a margin round the components: bench/router/peer_comparison --write-board),
// written into a temporary folder on first use and routed through the
// exports in the run control's order: two layers, 10 mil traces and
// clearance, the via of pad stack 1; and the same followed by the run
// control's via reduction with its clean-up; and the standard strategies,
// each command with the designer's default lines, beside them. Reports the
// unrouted connections, the vias, the total length (mm) and the saved
// copper's clearance violations beside the time. Run by hand:
//   bench_router_engine --benchmark_filter='Routing|Strategy'
// QRT_BENCH_BOARD_DIR names the folder of the boards (written there when
// missing); QRT_BENCH_LARGE adds the 2,000-component board;
// QRT_BENCH_UNROUTED prints each board's unrouted connections,
// QRT_BENCH_VIOLATIONS the violations of the saved copper.
// bench/router/peer_comparison runs it beside a peer router.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/router/engine/comparison_board.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/algorithms/run_control.h"
#include "tests/router/engine/copper_counts.h"
#include "tests/router/saved_design_check.h"

namespace {

constexpr int32_t kMil = 2540;
// The frame passed to the engine is the outline's grown by this.
constexpr int32_t kFrameMargin = 100 * kMil;

struct Result {
  int32_t error = 0, pairs = 0, routed = 0, vias = 0, violations = 0;
  double length = 0;
};

// The connections the engine counts, and the vias and length of the copper
// saved into the design, as the board house gets them.
void Measure(Result& r) {
  LRT_GetNumberOfPairsAndRouted(&r.pairs, &r.routed);
  const lrt_test::CopperCounts saved = lrt_test::TallyDesignCopper().Written();
  r.vias = saved.vias;
  r.length = saved.length / 100000.0;
}

// Loads the board, routes it with `route` and saves it.
Result RouteBoard(const std::string& file, const std::function<int32_t()>& route) {
  Result r;
  KRN_ResetForTests();
  lrt::Ctx().Attach();
  if (DB_LoadDataBase(file.c_str()) != 1) {
    r.error = -1;
    return r;
  }
  int32_t frame[4] = {};
  r.error = lrt_test::LoadBoardIntoRouter(10 * kMil, 10 * kMil, kFrameMargin, frame);
  if (r.error) return r;
  r.error = route();
  if (!r.error && !LRT_ToQarto()) r.error = lrt_test::EngineError();
  Measure(r);
  if (const char* list = std::getenv("QRT_BENCH_UNROUTED"); list && *list) {
    static char text[16000];
    if (LRT_GetUR(text)) std::fprintf(stderr, "%s: unrouted\n%s\n", file.c_str(), text);
  }
  // What the board house would get: the saved copper, checked apart from the engine.
  // Pads of two parts too close are genboard.py's placement, not the routing's.
  saved_design::Report report = saved_design::CheckSavedDesign(10 * kMil);
  std::erase_if(report.violations, [](const saved_design::Violation& v) { return v.padsOnly; });
  r.violations = static_cast<int32_t>(report.violations.size());
  if (const char* show = std::getenv("QRT_BENCH_VIOLATIONS"); show && *show && r.violations)
    std::fprintf(stderr, "%s: %s\n", file.c_str(), report.Describe().c_str());
  return r;
}

void Run(benchmark::State& state, const std::function<int32_t()>& route) {
  const int n = static_cast<int>(state.range(0));
  const std::string file = bench_router::ComparisonBoardFile(state, n);
  if (file.empty()) return;
  Result r;
  for (auto _ : state) r = RouteBoard(file, route);
  state.counters["error"] = r.error;
  state.counters["connections"] = r.pairs;
  state.counters["unrouted"] = r.pairs - r.routed;
  state.counters["vias"] = r.vias;
  state.counters["length_mm"] = r.length;
  state.counters["violations"] = r.violations;
  lrt::Ctx().CloseBoard(false);
  KRN_ResetForTests();
}

// Function 2 option 1: route, then test and clean up.
void RoutingPass(benchmark::State& state) { Run(state, lrt_test::RouteTestAndCleanUp); }
// The same followed by the via reduction.
void RoutingAndViaReduction(benchmark::State& state) {
  Run(state, [] {
    const int32_t error = lrt_test::RouteTestAndCleanUp();
    return error ? error : lrt_test::ViaReductionPass();
  });
}

using lrt_test::Command;

// The standard strategies by the benchmark's second argument.
const std::vector<std::vector<Command>>& StandardStrategies() {
  using enum Command;
  static const std::vector<std::vector<Command>> strategies = {
      {kRoute, kTest, kCleanUp},
      {kRoute, kTest, kCleanUp, kViaReduce, kCleanUp},
      {kRoute, kTest, kCleanUp, kOptimize, kCleanUp},
      {kFanout, kRoute, kTest, kCleanUp, kCleanUp, kViaReduce, kOptimize},
  };
  return strategies;
}

void Strategy(benchmark::State& state) {
  const std::vector<Command>& commands = StandardStrategies()[static_cast<size_t>(state.range(1))];
  Run(state, [&commands] {
    for (Command c : commands)
      if (const int32_t error = lrt_test::RunCommand(c)) return error;
    return 0;
  });
}

// The comparison boards by their number of components.
void BoardArgs(benchmark::internal::Benchmark* b) {
  b->Arg(30)->Arg(100)->Arg(400);
  const char* large = std::getenv("QRT_BENCH_LARGE");
  if (large && *large) b->Arg(2000);
  b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(RoutingPass)->Apply(BoardArgs);
BENCHMARK(RoutingAndViaReduction)->Apply(BoardArgs);
// Arguments: the board, then the strategy: 0 ROUTE, TEST, CLEAN UP; 1 the
// same, VIA REDUCE, CLEAN UP; 2 the same with OPTIMIZE for VIA REDUCE;
// 3 FANOUT, ROUTE, TEST, CLEAN UP twice, VIA REDUCE, OPTIMIZE.
BENCHMARK(Strategy)
    ->ArgsProduct({{30, 100, 400}, {0, 1, 2, 3}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

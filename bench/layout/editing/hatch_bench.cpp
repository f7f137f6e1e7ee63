// The hatch fill of an 8,000-vertex outline (a star of 4,000 points round
// a 300 mm board's centre) at a 0.1 mm pitch, diagonally and orthogonally.
// Each iteration removes the lines of the last one untimed. Counter: the
// hatch lines made. A run should take under 2 s (Release).
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/editing/copper_items.h"
#include "layout/editing/hatch_fill.h"
#include "layout/editing/item_edit.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"

// The editor's runtime objects (forms, files) belong to this program.
RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

constexpr int32_t kVertices = 8000;
constexpr double kBoard = 30000000;  // 300 mm
constexpr double kPitch = 10000;     // 0.1 mm

void MakeBoard() {
  KRN_ResetForTests();
  DB_CreateDataBase("BENCH", "MAIN", "PAGE1");
  frame::Design().currentHierarchy = DB_CurHier();
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  layed::EnsureBoardSymbols();
  layed::SelectBoardSymbol(3);
  layed::HatchEdges().clear();
  // A star: the radius alternates between the board's half and 90 % of it.
  const double c = kBoard / 2;
  double lastX = 0, lastY = 0;
  for (int32_t i = 0; i <= kVertices; ++i) {
    const double a = 2 * std::numbers::pi * (i % kVertices) / kVertices;
    const double r = (i % 2 == 0 ? 0.5 : 0.45) * kBoard;
    const double x = std::round(c + r * std::cos(a)), y = std::round(c + r * std::sin(a));
    if (i > 0) {
      layed::HatchEdgeRecord e;
      e.kind = 1;
      e.x1 = lastX;
      e.y1 = lastY;
      e.x2 = x;
      e.y2 = y;
      layed::HatchEdges().push_back(e);
    }
    lastX = x;
    lastY = y;
  }
}

int32_t RemoveHatchLines() {
  const int32_t items = S_SymbolItemArray(layed::CurrentSymbol());
  const int32_t count = OA_GetCount(items);
  for (int32_t k = count; k >= 1; --k) OA_Delete(items, k);
  return count;
}

void BM_Hatch(benchmark::State& state) {
  MakeBoard();
  const bool orthogonal = state.range(0) != 0;
  int32_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveHatchLines();
    state.ResumeTiming();
    layed::HatchFrame(0, 0, kBoard, kBoard, kPitch, orthogonal);
    state.PauseTiming();
    made = OA_GetCount(S_SymbolItemArray(layed::CurrentSymbol()));
    state.ResumeTiming();
  }
  state.counters["lines"] = made;
  KRN_ResetForTests();
}
BENCHMARK(BM_Hatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

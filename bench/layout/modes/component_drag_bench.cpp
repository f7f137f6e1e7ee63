// One mouse move of the component move (command state 1) in the editor's
// window, its overlay included: a 400-pin component (20 x 20 drilled pins,
// 2.54 mm apart) with 300 traces at its pins, dragged between two snapped
// points in turn. Should stay under 10 ms (Release).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "bench/layout/modes/editor_window.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "tests/platform/kernel/pad_package.h"

RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

constexpr int32_t kPitch = 254000;
constexpr int32_t kSide = 20;
constexpr int32_t kTraces = 300;
constexpr int32_t kOrigin = 20000000;

int32_t MakePackage() {
  std::vector<std::pair<int32_t, int32_t>> pins;
  for (int32_t k = 0; k < kSide * kSide; ++k) pins.emplace_back((k % kSide) * kPitch, (k / kSide) * kPitch);
  return MakeDrilledPadPackage(0, "GRID400", 80000, pins, KRN_ITEM_CIRCLE, 140000).symbol;
}

// The board: an outline, the component and a trace from each of its first
// 300 pins to a bend point beside the component.
int32_t MakeBoard() {
  DB_CreateDataBase("BENCH", "MAIN", "PAGE1");
  T_CreateTrace(-1, 2, 0);
  for (const auto& [x, y] : {std::pair{0, 0}, {60000000, 0}, {60000000, 60000000}, {0, 60000000}, {0, 0}})
    T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0);
  const int32_t package = MakePackage();
  const int32_t id = L_CreateComponent(0, "U1", 1, 0, package, 1, kOrigin, kOrigin, 0);
  N_SetNodeView(1);
  for (int32_t k = 1; k <= kTraces; ++k) {
    const int32_t net = N_CreateNet(0, 4, ("N" + std::to_string(k)).c_str());
    const int32_t node = N_CreateNode(net, 0, 0, 0, id, k);
    SymbolEntryRecord pin;
    L_ReadEntry(id, k, pin);
    const int32_t trace = T_CreateTrace(0, 1, net);
    T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, pin.x - 3000000, pin.y), 2, 254000);
    T_InsertRecord(trace, 0, KRN_REC_NODE, node, 2, 254000);
  }
  return id;
}

void BM_ComponentMove(benchmark::State& state) {
  KRN_ResetForTests();
  MakeBoard();
  layedbench::Sink sink;
  layed::clsQrtlayed* cls = layedbench::StartEditor("qrt_bench_component_drag", sink);
  if (cls == nullptr) {
    state.SkipWithError("the editor does not load");
    return;
  }
  layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
  rt::TheUser().Click(main.F_FSI(4));
  const rt::gdi::Point pin = layedbench::Pixel(main, kOrigin, kOrigin);
  rt::TheUser().ClickAt(main.ViewPicture, 1, 0, static_cast<float>(pin.x), static_cast<float>(pin.y));
  if (layed::Command().CommandState != 1) {
    state.SkipWithError("no move started");
    return;
  }
  // Option 7 shows the traces at the pins with the component.
  main.F_OST(7).SetValue(true);
  const rt::gdi::Point a = layedbench::Pixel(main, kOrigin + 1270000, kOrigin),
                       b = layedbench::Pixel(main, kOrigin, kOrigin + 1270000);
  bool first = true;
  for (auto _ : state) {
    const rt::gdi::Point& p = first ? a : b;
    first = !first;
    rt::TheUser().MouseMove(main.ViewPicture, 0, 0, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  // The component follows: its origin is on the last point, give or take the
  // pixel the point falls in.
  LayoutComponentRecord r;
  L_ReadComponent(layed::Current().CurrentComponent, r);
  if (std::abs(static_cast<int64_t>(r.x) + r.y - (2 * kOrigin + 1270000)) > 200000)
    state.SkipWithError("the component did not follow the pointer");
  main.F_OST(10).SetValue(true);
  cls->Release();
  KRN_ResetForTests();
}
BENCHMARK(BM_ComponentMove)->Unit(benchmark::kMillisecond);

}  // namespace

// One mouse move of a route in progress (command state 31) in the editor's
// window, its overlay included, with the nearest-node guideline on: the
// route starts at a pin of a net of 2,000 nodes (the first 2,000 nodes of
// genboard.py's board of 2,000 components gathered into one net) and its
// moving vertex goes between two snapped points in turn. Should stay under
// 10 ms (Release).
#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

#include "bench/layout/modes/editor_window.h"
#include "bench/layout/verify/genboard_file.h"
#include "frame/startup_defaults.h"
#include "layout/data/editor_options.h"
#include "layout/data/nets.h"
#include "layout/data/pin_layers.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

constexpr int32_t kNodes = 2000;
constexpr int32_t kRouteLayer = 2;

// The first kNodes nodes of the design moved into a new net; its id.
int32_t GatherNodes() {
  const int32_t net = N_CreateNet(0, 4, "BENCH");
  std::vector<std::pair<int32_t, int32_t>> taken;  // net, node
  const int32_t nets = DB_NetMap();
  int32_t cursor = OM_GetFirst(nets);
  for (int32_t n = OM_SearchMask(nets, cursor, 0, 0); n != 0 && taken.size() < kNodes;
       n = OM_SearchMask(nets, cursor, 0, 0)) {
    if (n == net) continue;
    layed::ForEachNetNode(n, 0, 0, [&](int32_t node) {
      if (taken.size() < kNodes) taken.push_back({n, node});
    });
  }
  for (const auto& [from, node] : taken) {
    NodeRecord r;
    if (N_ReadNode(from, node, r) == 1 && OM_Delete(N_NodeMap(from), node) != 0)
      N_CreateNode(net, node, r.schComponentId, r.schEntry, r.layoutComponentId, r.layoutEntry);
  }
  return net;
}

// A node of the net whose pad reaches the route's layer.
bool StartNode(int32_t net, NodeRecord& start) {
  N_SetNodeView(1);
  bool found = false;
  layed::ForEachNetNode(net, 0, 0, [&](int32_t node) {
    int32_t error = 1;
    if (!found && N_ReadNode(net, node, start) == 1)
      layed::CheckPinOnLayer(error, start.layoutComponentId, start.layoutEntry, kRouteLayer, 0);
    found = found || error == 0;
  });
  return found;
}

void BM_RouteMove(benchmark::State& state) {
  KRN_ResetForTests();
  if (!bench::OpenBoard(state, 2000)) return;
  const int32_t net = GatherNodes();
  NodeRecord start;
  if (!StartNode(net, start)) {
    state.SkipWithError("no pin on layer 2 to start from");
    return;
  }
  layedbench::Sink sink;
  layed::clsQrtlayed* cls = layedbench::StartEditor("qrt_bench_route_band", sink);
  if (cls == nullptr) {
    state.SkipWithError("the editor does not load");
    return;
  }
  layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
  layed::Options().nextNodeGuidelines = -1;
  frame::Startup().currentLayers[0] = kRouteLayer;
  layed::View().layerSide = 0;
  rt::TheUser().ClickMenu(main.M_FSI(2));
  rt::TheUser().Click(main.F_FSI(0));
  // The view closed in on the pin (a mil a pixel), so that no neighbour's
  // pad is under the pointer.
  rt::TheUser().Choose(main.ZoomMode, "Current");
  layed::View().viewCentreX = start.x;
  layed::View().viewCentreNegY = -start.y;
  layed::View().viewZoom = 2540;
  main.RedrawView();
  const rt::gdi::Point pin = layedbench::Pixel(main, start.x, start.y);
  // Pads of the generated board may overlap: the pick asks about the
  // nearest, which is the pin.
  rt::TheUser().AnswerPopup("M_Yes");
  rt::TheUser().ClickAt(main.ViewPicture, 1, 0, static_cast<float>(pin.x), static_cast<float>(pin.y));
  if (layed::Command().CommandState != 31) {
    state.SkipWithError("no route started");
    cls->Release();
    return;
  }
  const rt::gdi::Point a = layedbench::Pixel(main, start.x + 127000, start.y),
                       b = layedbench::Pixel(main, start.x + 127000, start.y + 127000);
  bool first = true;
  for (auto _ : state) {
    const rt::gdi::Point& p = first ? a : b;
    first = !first;
    rt::TheUser().MouseMove(main.ViewPicture, 0, 0, static_cast<float>(p.x), static_cast<float>(p.y));
  }
  NetRecord gathered;
  if (N_ReadNet(net, gathered) == 1) state.counters["nodes"] = gathered.nodeCount;
  main.F_OST(10).SetValue(true);
  cls->Release();
  KRN_ResetForTests();
}
BENCHMARK(BM_RouteMove)->Unit(benchmark::kMillisecond);

}  // namespace

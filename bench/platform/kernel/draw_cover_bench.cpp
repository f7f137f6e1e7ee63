// Covers and drawing on a generated board built through the kernel's calls:
// 30,000 components (a two-row package of 14 round pads with a silk outline
// and a name text) and 300,000 trace records. Run by hand:
//   bench_kernel --benchmark_filter='Cover|Box|Redraw'
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/surface/surface.h"

namespace {

constexpr int32_t kPitch = 254000;
constexpr int32_t kColumns = 200;

struct Board {
  int32_t components = 0;
  int32_t width = 0, height = 0;
};

// The board is open when bend point 1 sits where this generator puts it
// (other benchmarks of the program open boards of their own).
bool BoardOpen() {
  BendPointRecord r;
  return T_ReadBendPoint(1, r) == 1 && r.x == kPitch + 20000 && r.y == 40000;
}

// Builds the board (again when another benchmark replaced it).
const Board& OpenGeneratedBoard() {
  static Board board;
  if (board.components != 0 && BoardOpen()) return board;
  const int32_t n = 30000;
  KRN_ResetForTests();
  DB_CreateDataBase("Generated", "MAINHIER", "MAINPAGE");
  S_CreateSymbol(1, "DIP14");
  O_Mask(S_Symbol(1), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
  const int32_t pad = S_MakePadStack();
  S_ChangePadStackHole(pad, 8000, 0);
  for (uint8_t layer : {uint8_t{96 + 2}, uint8_t{96 + 29}}) {
    ItemRecord disc;
    disc.kind = KRN_ITEM_CIRCLE;
    disc.status = KRN_PAD_ITEM;
    disc.layerByte = layer;
    disc.style = KRN_ITEM_FILLED;
    disc.shape1 = 7000;
    OA_Add(S_PadStackItemArray(pad), I_MakeItem(disc));
  }
  OM_Add(S_SymbolPadStackMap(1), pad, 1);
  for (int32_t e = 0; e < 14; ++e) {
    S_InsertEntry(1, e, (e % 7) * 25400, (e / 7) * 76200);
    S_ChangeEntryPA(1, e + 1, 1, 0, 0);
  }
  ItemRecord silk;
  silk.kind = KRN_ITEM_RECTANGLE;
  silk.status = 1;
  silk.layerByte = 96;
  silk.width = 1000;
  silk.x = -12700;
  silk.y = -12700;
  silk.shape1 = 177800;
  silk.shape2 = 101600;
  OA_Add(S_SymbolItemArray(1), I_MakeItem(silk));
  for (int32_t c = 1; c <= n; ++c) {
    const int32_t x = (c % kColumns) * kPitch, y = (c / kColumns) * kPitch;
    const std::string number = std::to_string(c), name = "U" + number;
    L_CreateComponent(c, name.c_str(), 1, 0, 1, 1, x, y, 0);
    OA_Add(L_CompTextArray(c), I_MakeText(0, 110000, 0, 3000, 3000, name.c_str(), 2, 96, 1000));
    if (c % 2 == 1) {
      const int32_t net = N_CreateNet(0, 0, ("N" + number).c_str());
      N_CreateNode(net, c, 0, 0, c, 1);
      N_CreateNode(net, c + 1, 0, 0, c + 1, 1);
    }
    const int32_t net = (c + 1) / 2;
    T_CreateTrace(c, 1, net);
    T_InsertRecord(c, 0, KRN_REC_NODE, c % 2 == 1 ? c : c - 1, 2, 2540);
    for (int32_t k = 0; k < 8; ++k)
      T_InsertRecord(c, 0, KRN_REC_BEND,
                     T_CreateBendPoint(0, 1, x + 20000 + k * 12000, y + 40000 + (k % 2) * 6000), 2, 2540);
    T_InsertRecord(c, 0, KRN_REC_NODE, c % 2 == 1 ? c + 1 : c, 2, 2540);
  }
  N_SetNodeView(KRN_VIEW_LAYOUT);
  board.components = n;
  board.width = kColumns * kPitch;
  board.height = (n / kColumns + 1) * kPitch;
  return board;
}

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Points near random components: offsets drawn from [lo, hi], the y offset divided by yDivisor.
Points Probes(const Board& b, uint32_t seed = 1, int32_t lo = -60000, int32_t hi = 160000,
              int32_t yDivisor = 2) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int32_t> pick(1, b.components), jitter(lo, hi);
  Points out;
  for (int i = 0; i < 1024; ++i) {
    const int32_t c = pick(random);
    out.emplace_back((c % kColumns) * kPitch + jitter(random),
                     (c / kColumns) * kPitch + jitter(random) / yDivisor);
  }
  return out;
}

// One cover per iteration, at the points in turn, the index built before.
template <class Cover>
void CoverEach(benchmark::State& state, const Points& probes, Cover&& cover) {
  cover(probes[0].first, probes[0].second);  // the index built before timing
  size_t i = 0;
  for (auto _ : state) {
    const auto& p = probes[i++ % probes.size()];
    benchmark::DoNotOptimize(cover(p.first, p.second));
  }
}

void CoverComponentAtPoint(benchmark::State& state) {
  int32_t entry = 0;
  CoverEach(state, Probes(OpenGeneratedBoard()),
            [&](int32_t x, int32_t y) { return L_CoverComponent(x, y, 2540, entry); });
}

void CoverTraceAtPoint(benchmark::State& state) {
  int32_t seg = 0;
  CoverEach(state, Probes(OpenGeneratedBoard()),
            [&](int32_t x, int32_t y) { return T_CoverTrace(x, y, 2540, seg); });
}

// The node under a point near a first pin, which carries the node (layout view: its pad).
void CoverNodeAtPoint(benchmark::State& state) {
  int32_t net = 0;
  CoverEach(state, Probes(OpenGeneratedBoard(), 2, -10000, 10000, 1),
            [&](int32_t x, int32_t y) { return N_CoverNode(x, y, 2540, net); });
}

// A component created, a cover, the component deleted: the index takes in
// and gives up that component only.
void CoverAfterACreationAndADeletion(benchmark::State& state) {
  const Board& b = OpenGeneratedBoard();
  const int32_t spare = b.components + 1;
  int32_t entry = 0;
  CoverEach(state, Probes(b), [&](int32_t x, int32_t y) {
    L_CreateComponent(spare, "SPARE", 1, 0, 1, 1, kPitch / 2, kPitch / 2, 0);
    const int32_t hit = L_CoverComponent(x, y, 2540, entry);
    OM_Delete(DB_LayCompMap(), spare);
    return hit;
  });
}

// A component moved before each cover: the index takes in that component and its traces again.
void CoverAfterAMove(benchmark::State& state) {
  const Points probes = Probes(OpenGeneratedBoard());
  const int32_t handle = L_Component(1);
  int32_t entry = 0, step = 0;
  CoverEach(state, probes, [&](int32_t x, int32_t y) {
    O_ChangePosition(handle, kPitch + (step++ % 2), 0);
    return L_CoverComponent(x, y, 2540, entry);
  });
}

// A box selection of about 5 x 5 components: every component whose pads
// lie in the box, as an editor selects them.
void BoxSelection(benchmark::State& state) {
  const Board& b = OpenGeneratedBoard();
  const int32_t x1 = 40 * kPitch, y1 = 40 * kPitch, w = 5 * kPitch, h = 5 * kPitch;
  for (auto _ : state) {
    int32_t cursor = 0, selected = 0, frame[4] = {0, 0, 0, 0};
    for (int32_t c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0); c != 0;
         c = OM_SearchMask(DB_LayCompMap(), cursor, 0, 0))
      if (L_FrameCompEntries(c, frame) == 1 && DB_CoverRectangle(frame[0], frame[1], 0, x1, y1, w, h) == 1 &&
          DB_CoverRectangle(frame[2], frame[3], 0, x1, y1, w, h) == 1)
        ++selected;
    benchmark::DoNotOptimize(selected);
  }
  (void)b;
}

// The whole board drawn into a 1,600 x 1,200 view at the zoom that shows it all.
void FullRedrawAtBoardZoom(benchmark::State& state) {
  const Board& b = OpenGeneratedBoard();
  const int32_t viewW = 1600, viewH = 1200;
  const int32_t hdc = rt::gdi::CreateMemorySurface(viewW, viewH, 0);
  ViewRecord v;
  v.width = viewW;
  v.height = viewH;
  v.zoom = std::max(b.width / viewW, b.height / viewH) + 1;
  v.centreX = b.width / 2;
  v.centreY = b.height / 2;
  v.drawMode = 4;
  G_OpenDC(hdc, v);
  for (auto _ : state) {
    rt::gdi::ClearSurface(hdc, 0);
    T_DrawAllTraceMask(0, 0);
    V_DrawAllVias(0);
    L_DrawAllComponents(0);
  }
  G_CloseDC();
  rt::gdi::DeleteSurface(hdc);
}

}  // namespace

BENCHMARK(CoverComponentAtPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(CoverTraceAtPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(CoverNodeAtPoint)->Unit(benchmark::kMicrosecond);
BENCHMARK(CoverAfterAMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(CoverAfterACreationAndADeletion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxSelection)->Unit(benchmark::kMillisecond);
BENCHMARK(FullRedrawAtBoardZoom)->Unit(benchmark::kMillisecond);

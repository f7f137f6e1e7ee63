// Checked fanouts of 1,000 surface pads on a generated board: 100 components
// of ten 0.6 x 1.5 mm pads (two rows at a 1.27 mm pitch) in a 10 x 10 grid,
// one net per pad position of a grid row (100 nets of 10 pads), escapes
// outward between 0.5 and 1 mm with a 0.2 mm clearance and 0.6 mm vias.
// Each iteration removes the fanouts of the last one untimed. Counter: the
// fanouts made. The run over both sides should take under 1 s (Release).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "frame/design_attach.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/automation/fanout/fanout_generation.h"
#include "layout/data/board.h"
#include "layout/data/via_padstacks.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"

// The editor's runtime objects (forms, files) belong to this program.
RT_PROJECT("Qrtlayed", "Qarto32 - Layout Design")

namespace {

constexpr int32_t kGrid = 10;
constexpr int32_t kPitch = 1500000;
constexpr int32_t kPadsPerRow = 5;

void MakeVia() {
  layed::ViaLayerValues& t = layed::ViaLayerTable();
  t.fill(0);
  t[layed::kViaHoleDiameter] = 30000;
  for (size_t layer = 2; layer <= 29; ++layer) {
    t[layer] = 1;
    t[layer + layed::kViaHoleDiameter] = 60000;
  }
  int32_t error = 0;
  layed::CreateViaPadStack(error, 1, "", 0);
  layed::Vias().viaPadStackTable[1] = 1;
}

void MakePackage() {
  S_CreateSymbol(1, "SO10");
  O_Mask(S_Symbol(1), KRN_SYMBOL_PACKAGE, KRN_SYMBOL_KIND_MASK);
  const int32_t stack = S_MakePadStack();
  ItemRecord pad;
  pad.kind = KRN_ITEM_RECTANGLE;
  pad.status = KRN_PAD_ITEM;
  pad.style = KRN_ITEM_FILLED;
  pad.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + 2);
  pad.x = -30000;
  pad.y = -75000;
  pad.shape1 = 60000;
  pad.shape2 = 150000;
  OA_Add(S_PadStackItemArray(stack), I_MakeItem(pad));
  OM_Add(S_SymbolPadStackMap(1), stack, 1);
  int32_t k = 0;
  for (int32_t y : {200000, -200000}) {
    for (int32_t i = 0; i < kPadsPerRow; ++i) {
      ++k;
      S_InsertEntry(1, k - 1, (i - kPadsPerRow / 2) * 127000, y);
      S_ChangeEntryPA(1, k, 1, 0, 0);
    }
  }
}

std::vector<layed::FanoutNetRecord> MakeBoard() {
  KRN_ResetForTests();
  DB_CreateDataBase("BENCH", "MAIN", "PAGE1");
  frame::Design().currentHierarchy = DB_CurHier();
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  frame::LoadSystemTables();
  frame::LoadLayerTable();
  MakeVia();
  MakePackage();
  std::vector<layed::FanoutNetRecord> records;
  for (int32_t row = 0; row < kGrid; ++row) {
    for (int32_t entry = 1; entry <= 2 * kPadsPerRow; ++entry) {
      const int32_t net =
          N_CreateNet(0, 0, ("N" + std::to_string(row) + "_" + std::to_string(entry)).c_str());
      layed::FanoutNetRecord r;
      layed::SetFanoutDefaults(r);
      r.net = net;
      r.escapeDirection = 1;
      r.minLength = 50000;
      r.maxLength = 100000;
      r.checkConflicts = 1;
      records.push_back(r);
    }
  }
  for (int32_t row = 0; row < kGrid; ++row) {
    for (int32_t column = 0; column < kGrid; ++column) {
      const int32_t c = L_CreateComponent(0, ("U" + std::to_string(row * kGrid + column + 1)).c_str(), 1, 0,
                                          1, 1, (column + 1) * kPitch, (row + 1) * kPitch, 0);
      for (int32_t entry = 1; entry <= 2 * kPadsPerRow; ++entry)
        N_CreateNode(records[static_cast<size_t>(row * 2 * kPadsPerRow + entry - 1)].net, 0, 0, 0, c, entry);
    }
  }
  return records;
}

void RemoveFanouts() {
  for (int32_t map : {DB_TraceMap(), DB_ViaMap()}) {
    int32_t cursor = OM_GetFirst(map);
    for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
      if (id > 0) OM_Delete(map, id);
  }
}

void BM_CheckedFanout(benchmark::State& state) {
  const std::vector<layed::FanoutNetRecord> records = MakeBoard();
  int32_t made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveFanouts();
    state.ResumeTiming();
    const layed::FanoutRunResult result = layed::RunFanoutGeneration(records, [](const std::string&) {});
    made = 2 * kPadsPerRow * kGrid * kGrid - result.pending;
  }
  state.counters["fanouts"] = made;
  KRN_ResetForTests();
}
BENCHMARK(BM_CheckedFanout)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

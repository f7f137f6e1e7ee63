// A block of 10,000 free layout texts written to a block file and loaded
// back, turned, in the editor's window. Should stay under 2 s (Release).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/layout/modes/editor_window.h"
#include "layout/data/items.h"
#include "layout/data/trace_picking.h"
#include "layout/editing/block_operations.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"
#include "layout/modes/block_files.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"

namespace {

constexpr int32_t kSide = 100;  // texts a row and rows
constexpr int32_t kPitch = 100000;

void BM_BlockFileWriteAndLoad(benchmark::State& state) {
  KRN_ResetForTests();
  if (DB_CreateDataBase("BLOCKS", "MAIN", "PAGE1") == 0) {
    state.SkipWithError("no design");
    return;
  }
  layedbench::Sink sink;
  layed::clsQrtlayed* cls = layedbench::StartEditor("qrt_bench_block_file", sink);
  if (cls == nullptr) {
    state.SkipWithError("the editor does not load");
    return;
  }
  // Fills the grid row by row: text 250 lands in column 50 of row 2, at (5000000, 200000).
  for (int32_t i = 0; i < kSide * kSide; ++i) {
    ItemRecord text;
    text.kind = KRN_ITEM_TEXT;
    text.status = 1;
    text.layerByte = 2;
    text.x = (i % kSide) * kPitch;
    text.y = (i / kSide) * kPitch;
    text.shape1 = text.shape2 = 12700;
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerLayoutTexts, 0, text, "T" + std::to_string(i), index);
  }
  // 10,000,000 units, one pitch past the last text at 9,900,000, so a box out to this value takes
  // in the whole grid.
  const int32_t extent = kSide * kPitch;
  layed::CommandFlags& c = layed::Command();
  // StartEditor has already created this temporary folder, so the path is set only after the
  // editor is up.
  layed::Block().BlockFileName =
      (std::filesystem::temp_directory_path() / "qrt_bench_block_file" / "BLOCK.ELB").string();
  for (auto _ : state) {
    c.SelectionBox = {extent, extent, -extent, -extent};
    c.LastBox = c.SelectionBox;
    layed::Picks().blockRectangle = c.SelectionBox;
    c.AnchorPoint = {extent / 2, extent / 2};
    // 15,000,000, a little over the true diagonal of the extent square (about 14,142,000), in
    // integer arithmetic that stays well within 32 bits.
    c.BoxDiagonal = extent * 3 / 2;
    int32_t kinds = 0;
    layed::WriteBlockFile(kinds);
    layed::ClearBlockSelection();
    layed::Transform().TransformAngle = 90;
    // At x = 20,000,000 the insertion point lies a full extent to the right of the grid's edge,
    // level with the anchor's y.
    layed::Transform().InsertionPoint = {extent * 2, extent / 2};
    int32_t error = 0;
    layed::LoadBlockFile(error, 0);
    // kinds starts at 0 on each pass, so a write that reports nothing counts as a failure even if
    // the load succeeds.
    if (kinds == 0 || error != 0) state.SkipWithError("the block did not go through its file");
  }
  state.counters["texts"] = OA_GetCount(DB_LayoutTextArray());
  cls->Release();
  KRN_ResetForTests();
}
// Nothing in the loop removes loaded texts, so a second iteration would not start from the same
// board.
BENCHMARK(BM_BlockFileWriteAndLoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// The routing engine's reading of a design: the design file through the
// kernel, then the engine's load sequence as the front end runs it, the
// first connections routed and the board closed. A refused value names
// itself; nothing overflows or crashes, and every board closes.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/kernel.h"
#include "router/engine/exports.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int32_t kReasonValueOutOfRange = 422;

// Two layers, clearance and width 10 mil, the frame of the board outline.
bool Load() {
  int32_t layers[105] = {};
  layers[0] = 25400;
  layers[1] = layers[2] = 1;
  layers[3] = layers[4] = 25400;
  layers[6 + 2] = 1;
  layers[6 + 29] = 2;
  layers[6 + 33 + 2] = layers[6 + 33 + 29] = layers[6 + 66 + 2] = layers[6 + 66 + 29] = 1;
  LRT_SetLoadCopper(1);
  LRT_SetClearance(25400);
  LRT_SetWidViaParameters(25400, 1, 25400, 1);
  LRT_SetLayerParameters(layers);
  int32_t frame[4] = {};
  T_FrameTraceLines(-1, 63, frame);
  const int32_t board[5] = {frame[0], frame[1], frame[2], frame[3], 889000};
  LRT_SetParameters(board);
  return LRT_LoadComponents() && LRT_LoadNets() && LRT_PrepareBoxes() && LRT_PreloadingTraces() &&
         LRT_BuildSortTree(0, 0, 0, 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input = fuzz::Scratch("input.json");
  fuzz::WriteWhole(input, {reinterpret_cast<const char*>(data), size});
  if (DB_LoadDataBase(input.c_str()) != 1) return 0;
  if (Load()) {
    int32_t routed = 0, done = 0;
    if (LRT_RouteFirst(&routed, &done))
      for (int32_t step = 0; step < 3 && !done && LRT_RouteNext(&routed, &done); ++step) {}
    LRT_CloseTempBuffer();
  } else {
    int32_t location = 0, reason = 0;
    LRT_GetError(&location, &reason);
    char detail[256] = {};
    LRT_GetErrorDetail(detail, sizeof detail);
    if (reason == kReasonValueOutOfRange && std::strlen(detail) == 0)
      fuzz::Finding("a value refused at load names nothing");
  }
  LRT_DBaseClose(0);
  return 0;
}

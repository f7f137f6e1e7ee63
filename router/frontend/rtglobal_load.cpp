// The router's defaults pushed into the engine, and the load of the open
// board into the engine.
#include <algorithm>
#include <array>

#include "frame/messages.h"
#include "platform/kernel.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

namespace {

constexpr int32_t kCellSize = 889000;
constexpr int32_t kComponentSide = 2;
constexpr int32_t kSolderSide = 29;

}  // namespace

// Copies whole arrays, entry 32 included, and only those. The clearance, via and width words of
// the record are left alone; LoadBoardIntoRouter fills them itself before it sends the record.
void CopyWorkingArraysToRecord(RouterSettings& s) {
  s.record.direction = s.direction;
  s.record.power = s.power;
  s.record.signal = s.signal;
}

// Built on the first call and kept for the life of the program, so references and the pointers
// taken from it for engine calls stay valid.
RouterSettings& Settings() {
  static RouterSettings settings;
  return settings;
}

RunState& Run() {
  static RunState state;
  return state;
}

void LoadLayerColors() {
  std::array<unsigned char, 32> bytes{};
  E_MemCopy(bytes.data(), E_SysTable(2), 32);
  // Each byte is stored one higher: 0 becomes 1 and 255 becomes 256, which is why the result goes
  // into 32-bit entries. Entry 32 of layerColors is not written.
  for (size_t n = 0; n < 32; ++n) Settings().layerColors[n] = bytes[n] + 1;
}

// Sets each default in Settings and passes it to the engine, so that both start out equal. The
// clearance and the two widths are not given defaults here: they are sent as they stand and must
// be in Settings before the call.
void SetRouterDefaults() {
  RouterSettings& s = Settings();
  s.netPattern = "*";
  s.netTypeFilter = 0;
  s.ratsnestAll = 0;
  s.ratsnestNet = 0;
  engine::LRT_SetRatsNestFlag(0);
  engine::LRT_SetFanDrawFlag(1);
  s.upperLayer = kComponentSide;
  s.layerVisible.fill(false);
  s.layerVisible[kComponentSide] = true;
  s.layerVisible[kSolderSide] = true;
  LoadLayerColors();
  s.wrongPercentage = 80;
  s.oneAxis = 0;
  s.twoAxis = 1;
  s.withVias = 1;
  s.smdOnly = 0;
  s.powerVia = 1;
  s.signalVia = 1;
  engine::LRT_SetLayerColors(s.layerColors.data());
  s.fanout.flags = 15;
  engine::LRT_LoadFanParametersToRouter(&s.fanout.minDistance);
  s.lookCopper = 1;
  engine::LRT_SetLookCopper(1);
  s.fixPrerouted = 1;
  engine::LRT_SetTraceFixed(1);
  s.loadCopper = 1;
  engine::LRT_SetLoadCopper(1);
  // Entry 32 is outside this loop and keeps its value. The two outer layers are then switched on
  // again with crossing directions, 1 horizontal and 2 vertical.
  for (size_t n = 0; n < 32; ++n) s.direction[n] = s.power[n] = s.signal[n] = 0;
  s.direction[kComponentSide] = 1;
  s.power[kComponentSide] = s.signal[kComponentSide] = 1;
  s.direction[kSolderSide] = 2;
  s.power[kSolderSide] = s.signal[kSolderSide] = 1;
  engine::LRT_SetClearance(s.clearance);
  SendWidthsAndVias(s.powerWidth, s.powerVia, s.signalWidth, s.signalVia);
  engine::LRT_SetWrongLayers(80);
  // The same four values as oneAxis, twoAxis, withVias and smdOnly above, written out again; a
  // changed default has to be changed in both places, as has the 80 of wrongPercentage.
  engine::LRT_SetAxis(0, 1, 1, 0);
  engine::LRT_OptimizeParameters(1, 2, 100);
  s.record.constant150 = 150;
  CopyWorkingArraysToRecord(s);
  engine::LRT_SetLayerParameters(s.record.Words());
}

// On false the engine's board is closed, the error has been reported and BoardLoaded is false.
bool LoadBoardIntoRouter() {
  RTMAIN& w = rt::Default<RTMAIN>();
  RunState& run = Run();
  RouterSettings& s = Settings();
  w.ViewPicture.SetMousePointer(kHourglassPointer);
  // A reload keeps each net's own settings: the rows take the current ones
  // before the board is closed, and go back to their nets after the class
  // settings below, which then reach only nets the last board did not have.
  const bool reload = run.BoardLoaded;
  if (reload) {
    run.BoardLoaded = false;
    engine::LRT_InitAllNetsToBuffer();
    engine::LRT_DBaseClose(1);
  }
  engine::LG_DeleteMF();
  ShowStatusLine(frame::GetMessageText("Loading components and symbols...", "16128"));
  run.BoardLoaded = false;
  run.RoutingClosed = false;
  run.ResultsChanged = false;
  std::array<int32_t, 5> board{};
  T_FrameTraceLines(-1, 63, board.data());
  // Written after T_FrameTraceLines, which is handed the same array, so the cell size is what the
  // engine gets in the fifth word.
  board[4] = kCellSize;
  engine::LRT_SetParameters(board.data());

  struct Step {
    const char* text;
    const char* number;
    int32_t (*call)();
  };
  // Run in this order, and a result of 0 from any step ends the load. The first entry has no text
  // because its status line is already showing.
  static const Step kSteps[] = {
      {nullptr, nullptr, [] { return engine::LRT_LoadComponents(); }},
      {"Loading nets ...", "16129", [] { return engine::LRT_LoadNets(); }},
      {"Preparing database ...", "16177", [] { return engine::LRT_PrepareBoxes(); }},
      {"Preparing trees ...", "16178",
       [] {
         const int32_t r = engine::LRT_PreloadingTraces();
         if (r != 0) engine::LRT_PrerouteMessage();
         return r;
       }},
      {"Sorting trees ...", "16246", [] { return engine::LRT_BuildSortTree(0, 0, 0, 0); }},
  };
  for (const Step& step : kSteps) {
    if (step.text) ShowStatusLine(frame::GetMessageText(step.text, step.number));
    if (step.call() == 0) {
      w.ViewPicture.SetMousePointer(kDefaultPointer);
      // Fetched before the close, while the engine's current error is still that of the failed
      // step.
      FetchRouterError();
      engine::LRT_DBaseClose(0);
      run.BoardLoaded = false;
      return false;
    }
  }
  CopyWorkingArraysToRecord(s);
  s.record.clearance = s.clearance;
  s.record.powerVia = s.powerVia;
  s.record.signalVia = s.signalVia;
  s.record.powerWidth = s.powerWidth;
  s.record.signalWidth = s.signalWidth;
  SendWidthsAndVias(s.powerWidth, s.powerVia, s.signalWidth, s.signalVia);
  engine::LRT_SetLayerParameters(s.record.Words());
  // A net's via the changed design no longer holds is refused and named; the
  // net keeps its class via.
  if (reload && !engine::LRT_SaveAllNetsFromBuffer()) FetchRouterError();
  ShowStatusLine(" ");
  w.ViewPicture.SetMousePointer(kDefaultPointer);
  run.BoardLoaded = true;
  return true;
}

}  // namespace layrt

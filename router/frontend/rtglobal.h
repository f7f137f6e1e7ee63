// The run control of the autorouter: the router settings and run state, the
// board load into the engine, the stepped passes with progress and Stop, the
// save into the design, the strategy run and the engine's error reports.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace layrt {

inline constexpr int32_t kLayerSlots = 33;  // layers 0..32

// The record the engine takes with LRT_SetLayerParameters: clearance, power
// and signal via types, power and signal widths, the constant 150, then the
// direction, power and signal arrays of layers 0..32.
struct LayerParameterRecord {
  int32_t clearance = 0;
  int32_t powerVia = 0;
  int32_t signalVia = 0;
  int32_t powerWidth = 0;
  int32_t signalWidth = 0;
  int32_t constant150 = 150;
  std::array<int32_t, kLayerSlots> direction{};
  std::array<int32_t, kLayerSlots> power{};
  std::array<int32_t, kLayerSlots> signal{};

  // The record as the engine reads it: 105 words.
  const int32_t* Words() const { return &clearance; }
};
static_assert(sizeof(LayerParameterRecord) == 105 * 4);

struct RouterFanoutRecord {
  int32_t minDistance = 0;
  int32_t maxDistance = 0;
  int32_t deviation = 0;
  int32_t sharedDistance = 0;
  int32_t flags = 0;
};
static_assert(sizeof(RouterFanoutRecord) == 5 * 4);

struct RouterSettings {
  int32_t clearance = 0;
  int32_t wrongPercentage = 0;
  int32_t oneAxis = 0, twoAxis = 0, withVias = 0, smdOnly = 0;
  int32_t powerWidth = 0, signalWidth = 0;
  int32_t powerVia = 0, signalVia = 0;
  // Working arrays of layers 0..32.
  std::array<int32_t, kLayerSlots> direction{};  // 0 none, 1 horizontal, 2 vertical
  std::array<int32_t, kLayerSlots> power{};
  std::array<int32_t, kLayerSlots> signal{};
  LayerParameterRecord record;
  RouterFanoutRecord fanout;
  std::array<int32_t, kLayerSlots> layerColors{};
  int32_t upperLayer = 0;
  std::array<bool, 32> layerVisible{};
  std::string netPattern;
  int32_t netTypeFilter = 0;
  int32_t ratsnestAll = 0, ratsnestNet = 0;
  int32_t lookCopper = 0, loadCopper = 0, fixPrerouted = 0;
};
RouterSettings& Settings();
// The three working arrays, entries 0..32, into the record the engine takes.
void CopyWorkingArraysToRecord(RouterSettings& s);

struct RunState {
  bool BoardLoaded = false;
  bool ResultsChanged = false;
  bool RoutingClosed = false;
  bool StopRequested = false;
  int32_t PassRunning = 0;
  bool StrategyToRun = false;
  bool StrategyRunDone = false;
  std::string StrategyName;
};
RunState& Run();

// Load and defaults.
void SetRouterDefaults();
void LoadLayerColors();
bool LoadBoardIntoRouter();

// Passes.
void ShowStatusLine(const std::string& text);
double RunAutoroutePass();
void RunCleanupPass();
void DeleteAllFanouts();
void RunFanoutPass();
void RunOptimizePass();
void RunTestPass();
double RunViaReducePass();
int32_t RunMiterPass();
void RouteComponentAt(int32_t& x, int32_t& y);

// Save.
void SaveRoutesToDatabase();

// Strategies.
void RunSelectedStrategy();
int32_t InterpretStrategy();

// Engine errors: the text of a reason code, the report of the engine's
// current error, and the fetch that reads it after a failed call.
std::string RouterErrorText(int32_t reason);
void ReportRouterError();
void FetchRouterError();

// The widths and via types sent to the engine; a refusal (a via type the
// design holds no via for) is shown to the user and gives false.
bool SendWidthsAndVias(int32_t powerWidth, int32_t powerVia, int32_t signalWidth, int32_t signalVia);

}  // namespace layrt

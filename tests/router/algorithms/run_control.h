// The run control's side of a routing run, as the front end drives the
// engine's exports: its defaults for two layers, the load sequence on the
// open design, the routing, test and clean-up passes and the save. Shared by
// the routing tests and the routing benchmark.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "platform/kernel.h"
#include "router/engine/exports.h"

namespace lrt_test {

// The engine's error as location * 1000 + reason.
inline int32_t EngineError() {
  int32_t location = 0, reason = 0;
  LRT_GetError(&location, &reason);
  return location * 1000 + reason;
}

// A routing layer for power and signal nets and its direction (1
// horizontal, 2 vertical).
struct RoutingLayer {
  int32_t layer, direction;
};
inline constexpr RoutingLayer kTwoLayers[] = {{2, 1}, {29, 2}};

// The layer record as the routing layers dialog sends it: the clearance, the
// width of every net (via type 1) and the routing layers; any other layer is
// switched off.
inline void SetRoutingLayers(int32_t clearance, int32_t width, std::span<const RoutingLayer> routing) {
  int32_t layers[105] = {};
  layers[0] = clearance;
  layers[1] = layers[2] = 1;
  layers[3] = layers[4] = width;
  layers[5] = 150;
  for (const RoutingLayer& l : routing) {
    layers[6 + l.layer] = l.direction;
    layers[6 + 33 + l.layer] = layers[6 + 66 + l.layer] = 1;
  }
  LRT_SetLayerParameters(layers);
}

// The load steps on the board outline's frame grown by margin, with the
// parameters set before. 0, or the engine's error.
inline int32_t LoadSteps(int32_t margin, int32_t frame[4]) {
  T_FrameTraceLines(-1, 63, frame);
  const int32_t board[5] = {frame[0] - margin, frame[1] - margin, frame[2] + margin, frame[3] + margin,
                            889000};
  LRT_SetParameters(board);
  if (!LRT_LoadComponents() || !LRT_LoadNets() || !LRT_PrepareBoxes() || !LRT_PreloadingTraces() ||
      !LRT_BuildSortTree(0, 0, 0, 0))
    return EngineError();
  return 0;
}

// Defaults with the clearance and the width of every net (via type 1), the
// routing layers (2 horizontal and 29 vertical unless given); then the load
// steps on the board outline's frame grown by margin. 0, or the engine's
// error.
inline int32_t LoadBoardIntoRouter(int32_t clearance, int32_t width, int32_t margin, int32_t frame[4],
                                   std::span<const RoutingLayer> routing = kTwoLayers) {
  LRT_SetRatsNestFlag(0);
  LRT_SetFanDrawFlag(1);
  LRT_SetLookCopper(1);
  LRT_SetTraceFixed(1);
  LRT_SetLoadCopper(1);
  LRT_SetClearance(clearance);
  LRT_SetWidViaParameters(width, 1, width, 1);
  LRT_SetWrongLayers(80);
  LRT_SetAxis(0, 1, 1, 0);
  LRT_OptimizeParameters(1, 2, 100);
  // The front end's fanout record: 30 and 200 mils out, 50 mils aside, both
  // escape directions, via at the end.
  const int32_t fan[5] = {76200, 508000, 127000, 0, 15};
  LRT_LoadFanParametersToRouter(fan);
  SetRoutingLayers(clearance, width, routing);
  if (const int32_t error = LoadSteps(margin, frame)) return error;
  LRT_SetWidViaParameters(width, 1, width, 1);
  SetRoutingLayers(clearance, width, routing);
  return 0;
}

// The run control's test pass: the fanouts, then every connection with a
// path. 0, or the engine's error.
inline int32_t TestPass() {
  int32_t result = 0, second = 0, routed = 0, done = 0, pairs = 0, withPaths = 0;
  if (!LRT_TestFanOut(&result, &second)) return EngineError();
  LRT_GetNumberOfPairsAndRouted(&pairs, &withPaths);
  if (!withPaths || !LRT_PrepareFirstNodeForTest()) return 0;
  while (!done)
    if (!LRT_TestNextTrace(&routed, &done)) return EngineError();
  return 0;
}

// The clean-up while it changes something. 0, or the engine's error.
inline int32_t CleanUpPass() {
  int32_t again = 1;
  for (int32_t passes = 0; again && passes < 20; ++passes)
    if (!LRT_DeleteLoopsOfTraces(&again)) return EngineError();
  return 0;
}

// The run control's default routing, "route, then test and clean up": the
// routing pass to its end, the test pass, the clean-up. 0, or the engine's
// error.
inline int32_t RouteTestAndCleanUp() {
  int32_t routed = 0, done = 0;
  if (!LRT_RouteFirst(&routed, &done)) return EngineError();
  while (!done)
    if (!LRT_RouteNext(&routed, &done)) return EngineError();
  if (const int32_t error = TestPass()) return error;
  return CleanUpPass();
}

// The default routing, then the save. 0, or the engine's error.
inline int32_t RouteCleanUpAndSave() {
  if (const int32_t error = RouteTestAndCleanUp()) return error;
  return LRT_ToQarto() ? 0 : EngineError();
}

// The run control's via reduction with its clean-up. 0, or the engine's
// error.
inline int32_t ViaReductionPass() {
  int32_t routed = 0, done = 0;
  if (!LRT_ViaReduceFirst(&routed, &done)) return EngineError();
  while (!done)
    if (!LRT_ViaReduceNext(&routed, &done)) return EngineError();
  return CleanUpPass();
}

// The run control's fanout pass: each component's fanouts. 0, or the
// engine's error.
inline int32_t FanoutPass() {
  if (!LRT_InitForFanOutRouting()) return 0;
  for (int32_t done = 0; !done;)
    if (!LRT_PrepareFanOutForComp(&done)) return EngineError();
  return 0;
}

// The run control's optimisation pass over the routed connections. 0, or the
// engine's error.
inline int32_t OptimizePass() {
  int32_t pairs = 0, routed = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routed);
  if (!routed || !LRT_InitForOptimization()) return 0;
  for (int32_t done = 0; !done;)
    if (!LRT_OptimizationNextPair(&done)) return EngineError();
  return 0;
}

// The run control's widening of every routed connection with the step
// given as the engine's expand step takes it. 0, or the engine's error.
inline int32_t WideningPass(int32_t relative, int32_t step, int32_t divisor) {
  LRT_LoadExpandStep(relative, step, divisor);
  int32_t value = 0, done = 0;
  if (!LRT_PrepareFirstNodeForTest()) return 0;
  while (!done)
    if (!LRT_ExpandNextTrace(&value, &done, 1)) return EngineError();
  return 0;
}

// A strategy's commands as the run applies them, with the designer's
// default lines (a FANOUT for signal nets too). 0, or the engine's error.
enum class Command { kFanout, kRoute, kTest, kCleanUp, kViaReduce, kOptimize };

inline int32_t RunCommand(Command c) {
  constexpr int32_t kMil = 2540;
  switch (c) {
    case Command::kFanout: {
      const int32_t fan[5] = {30 * kMil, 300 * kMil, 50 * kMil, 50 * kMil, 11};
      LRT_SetWrongLayers(90);
      LRT_LoadFanParametersToRouter(fan);
      LRT_SetFanOutsEnableDisable(1, 1);
      return FanoutPass();
    }
    case Command::kRoute: {
      LRT_SetWrongLayers(80);
      LRT_SetEnableForNet(1, 1);
      LRT_SetDirections(15, 0, 0);
      LRT_SetTypeOfPad(1, 1);
      LRT_SetViaNumber(3);
      int32_t routed = 0, done = 0;
      if (!LRT_RouteFirst(&routed, &done)) return EngineError();
      while (!done)
        if (!LRT_RouteNext(&routed, &done)) return EngineError();
      return 0;
    }
    case Command::kTest: return TestPass();
    case Command::kCleanUp: return CleanUpPass();
    case Command::kViaReduce: {
      LRT_SetWrongLayers(80);
      LRT_SetEnableForNet(1, 1);
      LRT_SetReduceStatus(2);
      LRT_SetTypeOfPad(1, 1);
      int32_t routed = 0, done = 0;
      if (!LRT_ViaReduceFirst(&routed, &done)) return EngineError();
      while (!done)
        if (!LRT_ViaReduceNext(&routed, &done)) return EngineError();
      LRT_SetReduceStatus(2);
      return 0;
    }
    case Command::kOptimize:
      LRT_SetWrongLayers(90);
      LRT_OptimizeParameters(1, 2, 50);
      return OptimizePass();
  }
  return 0;
}

inline int32_t RunCommands(std::initializer_list<Command> commands) {
  for (Command c : commands)
    if (const int32_t error = RunCommand(c)) return error;
  return 0;
}

}  // namespace lrt_test

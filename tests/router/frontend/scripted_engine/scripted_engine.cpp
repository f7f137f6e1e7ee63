/*
 * Defines the engine's C exports as stubs that do no routing and answer out of one Script shared
 * by the whole process. Every LRT_ and LG_ export goes through Called exactly once, which logs it
 * and runs the test's hook; the helpers Done, LoadStep and RouteStep build the three common kinds
 * of answer on top of it. The passes share the cursor and the buffersHeld flag, so a pass has to
 * be rewound by its own first call before it is stepped. Nothing here resets the script, so what
 * one test leaves in it is seen by the next unless the test clears it.
 */
#include "tests/router/frontend/scripted_engine/scripted_engine.h"

#include <algorithm>
#include <cstdint>
#include <string>

using scripted_engine::Script;

extern "C" Script* ScriptedEngine() {
  // Built on the first call and kept until the process ends, so the pointer stays valid and
  // callers must not free it.
  static Script script;
  return &script;
}

namespace {

int32_t Called(const std::string& name) {
  Script& s = *ScriptedEngine();
  // Logged before the hook runs, so a hook finds its own call as the last entry of the log.
  s.calls.push_back(name);
  // The hook may change the script. Exports that read their answer after Called pick the change up
  // in the same call; those that fill their outputs first show it only at the next one.
  if (s.onCall) s.onCall(name);
  return 1;
}

// Ends a step-by-step pass at its first call: a caller looping until done is set makes one call
// and stops.
int32_t Done(const std::string& name, int32_t* done) {
  *done = 1;
  return Called(name);
}

// A failing step is still logged. With failingLoadStep at 3, steps 1 and 2 return 1 and step 3
// returns 0; 0 matches no step, as they count from 1. The comparison comes after Called, so a hook
// can make the very step it is called for fail.
int32_t LoadStep(const std::string& name, int32_t step) {
  Called(name);
  return ScriptedEngine()->failingLoadStep == step ? 0 : 1;
}

// One connection of the routing order: done once none is left.
int32_t RouteStep(const std::string& name, int32_t* routed, int32_t* done) {
  Called(name);
  Script& s = *ScriptedEngine();
  // Set only after the hook has run, so a hook at the first step of a pass still sees the state
  // from before it.
  s.buffersHeld = true;
  const auto n = static_cast<int32_t>(s.connections.size());
  // The end takes a call of its own, which leaves routed unwritten. With connections {1, 0} the
  // calls give routed 1, then routed 0, then done; with no connections the first call is already
  // done. The cursor stays at the end, so further calls answer done again.
  if (s.cursor >= n) {
    *done = 1;
    s.buffersHeld = false;  // the pass frees its buffers at its end
    return 1;
  }
  *routed = s.connections[static_cast<size_t>(s.cursor)];
  s.cursor += 1;
  *done = 0;
  return 1;
}

}  // namespace

extern "C" {

// The numbers only select which call fails. No step checks that the ones before it ran; a test
// reads the order from the log.
int32_t LRT_LoadComponents() { return LoadStep("LRT_LoadComponents", 1); }
int32_t LRT_LoadNets() { return LoadStep("LRT_LoadNets", 2); }
int32_t LRT_PrepareBoxes() { return LoadStep("LRT_PrepareBoxes", 3); }
int32_t LRT_PreloadingTraces() { return LoadStep("LRT_PreloadingTraces", 4); }
int32_t LRT_BuildSortTree(int32_t, int32_t, int32_t, int32_t) { return LoadStep("LRT_BuildSortTree", 5); }

int32_t LRT_GetError(int32_t* location, int32_t* reason) {
  *location = ScriptedEngine()->location;
  *reason = ScriptedEngine()->reason;
  return Called("LRT_GetError");
}
// Takes its two outputs in the opposite order to LRT_GetError: reason first, then location.
int32_t LRT_GetNumberErrors(int32_t* reason, int32_t* location) {
  *location = ScriptedEngine()->location;
  *reason = ScriptedEngine()->reason;
  return Called("LRT_GetNumberErrors");
}

// Counts the whole script, not the progress of a pass, so the answer is the same before and after
// routing. Connections {1, 1, 0, 1} give 4 pairs and 3 routed; the sum is a count only while the
// entries are 0 or 1.
int32_t LRT_GetNumberOfPairsAndRouted(int32_t* pairs, int32_t* routed) {
  const Script& s = *ScriptedEngine();
  *pairs = static_cast<int32_t>(s.connections.size());
  *routed = 0;
  for (int32_t r : s.connections) *routed += r;
  return Called("LRT_GetNumberOfPairsAndRouted");
}
// Rewinds and also delivers the first connection, so its routed value counts as much as those of
// LRT_RouteNext.
int32_t LRT_RouteFirst(int32_t* routed, int32_t* done) {
  ScriptedEngine()->cursor = 0;
  return RouteStep("LRT_RouteFirst", routed, done);
}
int32_t LRT_RouteNext(int32_t* routed, int32_t* done) { return RouteStep("LRT_RouteNext", routed, done); }
// Only rewinds: no connection is delivered and no buffers are marked as held until
// LRT_TestNextTrace is called.
int32_t LRT_PrepareFirstNodeForTest() {
  ScriptedEngine()->cursor = 0;
  return Called("LRT_PrepareFirstNodeForTest");
}
// Reports done together with the last connection instead of one call later, so four connections
// take four calls here but five through LRT_RouteFirst and LRT_RouteNext. The caller must
// therefore use routed even when done is set.
int32_t LRT_TestNextTrace(int32_t* routed, int32_t* done) {
  RouteStep("LRT_TestNextTrace", routed, done);
  // Skipped when RouteStep has already ended the pass, as it does for an empty list.
  if (*done == 0 && ScriptedEngine()->cursor == static_cast<int32_t>(ScriptedEngine()->connections.size())) {
    *done = 1;
    ScriptedEngine()->buffersHeld = false;
  }
  return 1;
}
// Frees before logging, so a hook on this call sees the buffers as released. The cursor keeps its
// place.
int32_t LRT_CloseTempBuffer() {
  ScriptedEngine()->buffersHeld = false;
  return Called("LRT_CloseTempBuffer");
}

// Uses the script up as it answers: loopCycles 2 gives again 1, 1 and then 0, three calls in all,
// and later calls keep answering 0.
int32_t LRT_DeleteLoopsOfTraces(int32_t* again) {
  Called("LRT_DeleteLoopsOfTraces");
  Script& s = *ScriptedEngine();
  *again = s.loopCycles > 0 ? 1 : 0;
  if (s.loopCycles > 0) s.loopCycles -= 1;
  return 1;
}

int32_t LRT_ToQarto() {
  Called("LRT_ToQarto");
  return ScriptedEngine()->saveFails ? 0 : 1;
}
// The argument becomes part of the log entry, as in "LRT_GlobalSmoothOfTraces 1", so a search for
// the bare name does not match it. LRT_DBaseClose logs its argument the same way.
int32_t LRT_GlobalSmoothOfTraces(int32_t skipFixed) {
  Called("LRT_GlobalSmoothOfTraces " + std::to_string(skipFixed));
  return ScriptedEngine()->miterResult;
}
int32_t LRT_DBaseClose(int32_t keep) { return Called("LRT_DBaseClose " + std::to_string(keep)); }

// From here on, most exports only log and return 1. Their output pointers and buffers are not
// written, so the caller's variables keep the values they had before the call.
int32_t LG_CloseDc() { return Called("LG_CloseDc"); }
int32_t LG_DeleteMF() { return Called("LG_DeleteMF"); }
int32_t LG_OpenDc(int32_t, const void*) { return Called("LG_OpenDc"); }
int32_t LG_PlayMF() { return Called("LG_PlayMF"); }
int32_t LRT_ChangeSelectedNet(int32_t, int32_t) { return Called("LRT_ChangeSelectedNet"); }
int32_t LRT_ChangeStatusNet(int32_t, int32_t) { return Called("LRT_ChangeStatusNet"); }
int32_t LRT_ChangeViaNet(int32_t, int32_t) { return Called("LRT_ChangeViaNet"); }
int32_t LRT_ChangeWidthNet(int32_t, int32_t) { return Called("LRT_ChangeWidthNet"); }
int32_t LRT_CheckNodeBySMD(int32_t) { return Called("LRT_CheckNodeBySMD"); }
int32_t LRT_DeleteCompFanOut(int32_t, int32_t) { return Called("LRT_DeleteCompFanOut"); }
int32_t LRT_DeleteFanOutForComp(int32_t* done) { return Done("LRT_DeleteFanOutForComp", done); }
int32_t LRT_DeleteNetFanOut(int32_t, int32_t) { return Called("LRT_DeleteNetFanOut"); }
int32_t LRT_DeleteOneComponent(int32_t, int32_t) { return Called("LRT_DeleteOneComponent"); }
int32_t LRT_RipUpOneComponent(int32_t, int32_t) { return Called("LRT_RipUpOneComponent"); }
int32_t LRT_DeleteOneTrace(int32_t, int32_t) { return Called("LRT_DeleteOneTrace"); }
int32_t LRT_DeleteSingleFanOut(int32_t, int32_t) { return Called("LRT_DeleteSingleFanOut"); }
int32_t LRT_DelRoutOneTrace(int32_t, int32_t) { return Called("LRT_DelRoutOneTrace"); }
int32_t LRT_DrawMetaFile(int32_t, int32_t, int32_t, int32_t) { return Called("LRT_DrawMetaFile"); }
int32_t LRT_GetAxis(int32_t*, int32_t*, int32_t*, int32_t*) { return Called("LRT_GetAxis"); }
int32_t LRT_GetCompName(int32_t*) { return Called("LRT_GetCompName"); }
int32_t LRT_GetDefaultFanParameters(int32_t*) { return Called("LRT_GetDefaultFanParameters"); }
int32_t LRT_GetFanParametersFromRouter(int32_t*) { return Called("LRT_GetFanParametersFromRouter"); }
int32_t LRT_GetLayers(int32_t, int32_t*) { return Called("LRT_GetLayers"); }
int32_t LRT_GetMaskOneWORD(const int32_t*, int32_t*, int32_t) { return Called("LRT_GetMaskOneWORD"); }
int32_t LRT_GetMaskTwoWORD(const int32_t*, int32_t*, int32_t*, int32_t) {
  return Called("LRT_GetMaskTwoWORD");
}
int32_t LRT_GetMergeNetName(int32_t*, int32_t*) { return Called("LRT_GetMergeNetName"); }
int32_t LRT_GetErrorDetail(char*, int32_t) { return Called("LRT_GetErrorDetail"); }
int32_t LRT_GetNetName(int32_t*) { return Called("LRT_GetNetName"); }
int32_t LRT_GetNetsName(int32_t, char*) { return Called("LRT_GetNetsName"); }
int32_t LRT_GetNetsRowData(int32_t, char*, int32_t*, int32_t*, int32_t*, int16_t*, int16_t*) {
  return Called("LRT_GetNetsRowData");
}
int32_t LRT_GetNumberOfNets(int32_t*) { return Called("LRT_GetNumberOfNets"); }
int32_t LRT_GetNumberOfPairs(int32_t, int32_t*) { return Called("LRT_GetNumberOfPairs"); }
int32_t LRT_GetObject(int32_t, int32_t, char*) { return Called("LRT_GetObject"); }
int32_t LRT_GetOptimizeParameters(int32_t*, int32_t*, int32_t*) {
  return Called("LRT_GetOptimizeParameters");
}
int32_t LRT_GetPairsParam(int32_t, int32_t, char*, int32_t*, char*, int32_t*, int16_t*, int16_t*) {
  return Called("LRT_GetPairsParam");
}
int32_t LRT_GetPinNum(int32_t*) { return Called("LRT_GetPinNum"); }
int32_t LRT_GetReallyPointCoordinate(int32_t, int32_t) { return Called("LRT_GetReallyPointCoordinate"); }
// The buffer must have room for the list and its terminating null, as no size is passed. On a
// scripted failure it is left untouched.
int32_t LRT_GetUR(char* buffer) {
  const Script& s = *ScriptedEngine();
  if (!s.unroutedListFails)
    std::copy(s.unroutedList.c_str(), s.unroutedList.c_str() + s.unroutedList.size() + 1, buffer);
  // Called stands first so that the call is logged on failure too. The flag is read again after
  // the hook, whereas the copy above was decided before it.
  return Called("LRT_GetUR") != 0 && !s.unroutedListFails ? 1 : 0;
}
int32_t LRT_GetWrongLayers(int32_t*) { return Called("LRT_GetWrongLayers"); }
int32_t LRT_InitAllNetsToBuffer() { return Called("LRT_InitAllNetsToBuffer"); }
int32_t LRT_InitForComponentRouting(int32_t, int32_t) { return Called("LRT_InitForComponentRouting"); }
int32_t LRT_InitForFanOutRouting() { return Called("LRT_InitForFanOutRouting"); }
int32_t LRT_InitForOptimization() { return Called("LRT_InitForOptimization"); }
int32_t LRT_LoadFanParametersToRouter(const int32_t*) { return Called("LRT_LoadFanParametersToRouter"); }
int32_t LRT_OptimizationNextPair(int32_t* done) { return Done("LRT_OptimizationNextPair", done); }
int32_t LRT_OptimizeParameters(int32_t, int32_t, int32_t) { return Called("LRT_OptimizeParameters"); }
int32_t LRT_PrepareFanOutForComp(int32_t* done) { return Done("LRT_PrepareFanOutForComp", done); }
int32_t LRT_PrerouteFanNet(int32_t, int32_t) { return Called("LRT_PrerouteFanNet"); }
int32_t LRT_PrerouteFanOutOneComponent(int32_t, int32_t) { return Called("LRT_PrerouteFanOutOneComponent"); }
int32_t LRT_PrerouteFanSingleFree(int32_t, int32_t, int32_t, int32_t) {
  return Called("LRT_PrerouteFanSingleFree");
}
int32_t LRT_PrerouteMessage() { return Called("LRT_PrerouteMessage"); }
int32_t LRT_ReDrawBoard() { return Called("LRT_ReDrawBoard"); }
int32_t LRT_ReInitSelectedNets(int32_t, const char*, int32_t*, int32_t*) {
  return Called("LRT_ReInitSelectedNets");
}
// Sets done but leaves the first output unwritten; the LRT_ViaReduce exports do the same.
int32_t LRT_RouteOneConnectFromComponent(int32_t*, int32_t* done) {
  return Done("LRT_RouteOneConnectFromComponent", done);
}
int32_t LRT_RoutOneTrace(int32_t, int32_t) { return Called("LRT_RoutOneTrace"); }
int32_t LRT_SaveAllNetsFromBuffer() { return Called("LRT_SaveAllNetsFromBuffer"); }
int32_t LRT_SetAxis(int32_t, int32_t, int32_t, int32_t) { return Called("LRT_SetAxis"); }
int32_t LRT_SetClearance(int32_t) { return Called("LRT_SetClearance"); }
int32_t LRT_SetDirections(int32_t mode, int32_t xLimit, int32_t yLimit) {
  // Recorded before the hook runs, with one entry per call, so the entries follow the order of the
  // LRT_SetDirections names in the log.
  ScriptedEngine()->directions.push_back({mode, xLimit, yLimit});
  return Called("LRT_SetDirections");
}
int32_t LRT_SetEnableForNet(int32_t, int32_t) { return Called("LRT_SetEnableForNet"); }
int32_t LRT_SetFanDrawFlag(int32_t) { return Called("LRT_SetFanDrawFlag"); }
int32_t LRT_SetFanOutsEnableDisable(int32_t, int32_t) { return Called("LRT_SetFanOutsEnableDisable"); }
int32_t LRT_SetLayerColors(const int32_t*) { return Called("LRT_SetLayerColors"); }
int32_t LRT_SetLayerParameters(const int32_t*) { return Called("LRT_SetLayerParameters"); }
int32_t LRT_SetLayers(int32_t, const int32_t*) { return Called("LRT_SetLayers"); }
int32_t LRT_SetLoadCopper(int32_t) { return Called("LRT_SetLoadCopper"); }
int32_t LRT_SetLookCopper(int32_t) { return Called("LRT_SetLookCopper"); }
int32_t LRT_SetMaskOneWORD(int32_t*, const int32_t*, int32_t) { return Called("LRT_SetMaskOneWORD"); }
int32_t LRT_SetMaskTwoWORD(int32_t*, const int32_t*, const int32_t*, int32_t) {
  return Called("LRT_SetMaskTwoWORD");
}
int32_t LRT_SetPairsFixParam(int32_t, int32_t, int32_t) { return Called("LRT_SetPairsFixParam"); }
int32_t LRT_SetParameters(const int32_t*) { return Called("LRT_SetParameters"); }
int32_t LRT_SetRatsNestFlag(int32_t) { return Called("LRT_SetRatsNestFlag"); }
int32_t LRT_SetRatsNestFlagNet(int32_t) { return Called("LRT_SetRatsNestFlagNet"); }
int32_t LRT_SetReduceStatus(int32_t) { return Called("LRT_SetReduceStatus"); }
int32_t LRT_SetTraceFixed(int32_t) { return Called("LRT_SetTraceFixed"); }
int32_t LRT_SetTypeOfPad(int32_t, int32_t) { return Called("LRT_SetTypeOfPad"); }
int32_t LRT_SetViaNumber(int32_t) { return Called("LRT_SetViaNumber"); }
int32_t LRT_SetViewParameters(const int32_t*) { return Called("LRT_SetViewParameters"); }
int32_t LRT_SetWidViaParameters(int32_t, int32_t, int32_t, int32_t) {
  return Called("LRT_SetWidViaParameters");
}
int32_t LRT_SetWrongLayers(int32_t) { return Called("LRT_SetWrongLayers"); }
int32_t LRT_TestFanOut(int32_t*, int32_t*) { return Called("LRT_TestFanOut"); }
int32_t LRT_ViaReduceFirst(int32_t*, int32_t* done) { return Done("LRT_ViaReduceFirst", done); }
int32_t LRT_ViaReduceNext(int32_t*, int32_t* done) { return Done("LRT_ViaReduceNext", done); }

}  // extern "C"

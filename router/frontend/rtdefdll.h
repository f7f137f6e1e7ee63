// The routing engine QRTLAYRT32 as the front end calls it: every export the
// front end uses, declared by its own name. The library is loaded by name at
// the first call of any of them and each export is looked up at its own
// first call; a library or export that cannot be found raises run-time
// error 48 ("Error in loading DLL") or 453 ("Can't find DLL entry point").
#pragma once

#include <cstddef>
#include <cstdint>

namespace layrt::engine {

// The path the library is loaded from: beside this library, else by name.
// Setting it binds the library anew at the next call.
void SetEngineLibraryPath(const char* path);

// A buffer that receives a net or component name (LRT_GetNetsName,
// LRT_GetNetsRowData, LRT_GetPairsParam): the engine copies up to this many
// bytes, the terminating zero included, for kernel names run to 255 bytes.
inline constexpr size_t kEngineNameBytes = 256;

int32_t LG_CloseDc();
int32_t LG_DeleteMF();
int32_t LG_OpenDc(int32_t hdc, const void* view);
int32_t LG_PlayMF();
int32_t LRT_BuildSortTree(int32_t a, int32_t b, int32_t c, int32_t d);
int32_t LRT_ChangeSelectedNet(int32_t x, int32_t y);
int32_t LRT_ChangeStatusNet(int32_t row, int32_t value);
int32_t LRT_ChangeViaNet(int32_t row, int32_t viaType);
int32_t LRT_ChangeWidthNet(int32_t row, int32_t width);
int32_t LRT_CheckNodeBySMD(int32_t node);
int32_t LRT_CloseTempBuffer();
int32_t LRT_DBaseClose(int32_t keep);
int32_t LRT_DeleteCompFanOut(int32_t x, int32_t y);
int32_t LRT_DeleteFanOutForComp(int32_t* done);
int32_t LRT_DeleteLoopsOfTraces(int32_t* again);
int32_t LRT_DeleteNetFanOut(int32_t x, int32_t y);
int32_t LRT_DeleteOneComponent(int32_t x, int32_t y);
int32_t LRT_RipUpOneComponent(int32_t x, int32_t y);
int32_t LRT_DeleteOneTrace(int32_t x, int32_t y);
int32_t LRT_DeleteSingleFanOut(int32_t x, int32_t y);
int32_t LRT_DelRoutOneTrace(int32_t x, int32_t y);
int32_t LRT_DrawMetaFile(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int32_t LRT_GetAxis(int32_t* straight, int32_t* bend, int32_t* vias, int32_t* smdOnly);
int32_t LRT_GetCompName(int32_t* component);
int32_t LRT_GetDefaultFanParameters(int32_t* fan);
int32_t LRT_GetError(int32_t* location, int32_t* reason);
int32_t LRT_GetFanParametersFromRouter(int32_t* fan);
int32_t LRT_GetLayers(int32_t row, int32_t* layers);
int32_t LRT_GetMaskOneWORD(const int32_t* value, int32_t* mask, int32_t layer);
int32_t LRT_GetMaskTwoWORD(const int32_t* value, int32_t* mask1, int32_t* mask2, int32_t layer);
int32_t LRT_GetMergeNetName(int32_t* net1, int32_t* net2);
int32_t LRT_GetErrorDetail(char* buffer, int32_t size);
int32_t LRT_GetNetName(int32_t* net);
int32_t LRT_GetNetsName(int32_t row, char* buffer);
int32_t LRT_GetNetsRowData(int32_t row, char* name, int32_t* enabled, int32_t* width, int32_t* viaType,
                           int16_t* power, int16_t* fanout);
int32_t LRT_GetNumberErrors(int32_t* reason, int32_t* location);
int32_t LRT_GetNumberOfNets(int32_t* count);
int32_t LRT_GetNumberOfPairs(int32_t row, int32_t* count);
int32_t LRT_GetNumberOfPairsAndRouted(int32_t* pairs, int32_t* routed);
int32_t LRT_GetObject(int32_t x, int32_t y, char* text);
int32_t LRT_GetOptimizeParameters(int32_t* along, int32_t* across, int32_t* perVia);
int32_t LRT_GetPairsParam(int32_t row, int32_t k, char* component1, int32_t* pin1, char* component2,
                          int32_t* pin2, int16_t* fixed, int16_t* routed);
int32_t LRT_GetPinNum(int32_t* pinNumber);
int32_t LRT_GetReallyPointCoordinate(int32_t x, int32_t y);
int32_t LRT_GetUR(char* buffer);
int32_t LRT_GetWrongLayers(int32_t* percentage);
int32_t LRT_GlobalSmoothOfTraces(int32_t flag);
int32_t LRT_InitAllNetsToBuffer();
int32_t LRT_InitForComponentRouting(int32_t x, int32_t y);
int32_t LRT_InitForFanOutRouting();
int32_t LRT_InitForOptimization();
int32_t LRT_LoadComponents();
int32_t LRT_LoadFanParametersToRouter(const int32_t* fan);
int32_t LRT_LoadNets();
int32_t LRT_OptimizationNextPair(int32_t* done);
int32_t LRT_OptimizeParameters(int32_t along, int32_t across, int32_t perVia);
int32_t LRT_PreloadingTraces();
int32_t LRT_PrepareBoxes();
int32_t LRT_PrepareFanOutForComp(int32_t* done);
int32_t LRT_PrepareFirstNodeForTest();
int32_t LRT_PrerouteFanNet(int32_t x, int32_t y);
int32_t LRT_PrerouteFanOutOneComponent(int32_t x, int32_t y);
int32_t LRT_PrerouteFanSingleFree(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
int32_t LRT_PrerouteMessage();
int32_t LRT_ReDrawBoard();
int32_t LRT_ReInitSelectedNets(int32_t netClass, const char* pattern, int32_t* count, int32_t* zero);
int32_t LRT_RouteFirst(int32_t* routed, int32_t* done);
int32_t LRT_RouteNext(int32_t* routed, int32_t* done);
int32_t LRT_RouteOneConnectFromComponent(int32_t* routed, int32_t* done);
int32_t LRT_RoutOneTrace(int32_t x, int32_t y);
int32_t LRT_SaveAllNetsFromBuffer();
int32_t LRT_SetAxis(int32_t oneAxis, int32_t twoAxes, int32_t withVias, int32_t smdOnly);
int32_t LRT_SetClearance(int32_t clearance);
int32_t LRT_SetDirections(int32_t mode, int32_t xLimit, int32_t yLimit);
int32_t LRT_SetEnableForNet(int32_t power, int32_t signal);
int32_t LRT_SetFanDrawFlag(int32_t value);
int32_t LRT_SetFanOutsEnableDisable(int32_t power, int32_t signal);
int32_t LRT_SetLayerColors(const int32_t* colors);
int32_t LRT_SetLayerParameters(const int32_t* layers);
int32_t LRT_SetLayers(int32_t row, const int32_t* layers);
int32_t LRT_SetLoadCopper(int32_t flag);
int32_t LRT_SetLookCopper(int32_t flag);
int32_t LRT_SetMaskOneWORD(int32_t* value, const int32_t* mask, int32_t layer);
int32_t LRT_SetMaskTwoWORD(int32_t* value, const int32_t* mask1, const int32_t* mask2, int32_t layer);
int32_t LRT_SetPairsFixParam(int32_t row, int32_t k, int32_t flag);
int32_t LRT_SetParameters(const int32_t* board);
int32_t LRT_SetRatsNestFlag(int32_t flag);
int32_t LRT_SetRatsNestFlagNet(int32_t flag);
int32_t LRT_SetReduceStatus(int32_t status);
int32_t LRT_SetTraceFixed(int32_t flag);
int32_t LRT_SetTypeOfPad(int32_t throughHole, int32_t smd);
int32_t LRT_SetViaNumber(int32_t n);
int32_t LRT_SetViewParameters(const int32_t* view);
int32_t LRT_SetWidViaParameters(int32_t powerWidth, int32_t powerVia, int32_t signalWidth, int32_t signalVia);
int32_t LRT_SetWrongLayers(int32_t percentage);
int32_t LRT_TestFanOut(int32_t* result, int32_t* second);
int32_t LRT_TestNextTrace(int32_t* routed, int32_t* done);
int32_t LRT_ToQarto();
int32_t LRT_ViaReduceFirst(int32_t* routed, int32_t* done);
int32_t LRT_ViaReduceNext(int32_t* routed, int32_t* done);

}  // namespace layrt::engine

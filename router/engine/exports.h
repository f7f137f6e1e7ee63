// The engine's exported functions: plain C names, 32-bit integers and
// caller-owned records; 0 means failure unless the export is a plain getter.
#pragma once

#include <cstdint>

// Declares the C interface through which a host program drives the router: loading a board,
// setting parameters, running the passes and reading back results. Each declaration returns an
// int32_t, and further results go out through pointers to the caller's storage. No signature
// carries an engine object, so what one call prepares for a later one has to be held on the
// engine's side. C linkage keeps parameter types out of the symbol name, so a host that looks an
// export up by name gets no warning when its signature changes. Default visibility keeps the names
// exported even in a build that hides symbols.
#define LRT_EXPORT extern "C" __attribute__((visibility("default")))

// Frame, errors and table queries.
LRT_EXPORT int32_t LRT_DBaseClose(int32_t keep);
LRT_EXPORT int32_t LRT_CloseTempBuffer();
LRT_EXPORT int32_t LRT_FreeRouteBuffers();
LRT_EXPORT int32_t LRT_GetError(int32_t* location, int32_t* reason);
// The pointers come in the opposite order to LRT_GetError, which takes location first. Both are
// int32_t*, so a call with the two swapped still compiles and exchanges the values.
LRT_EXPORT int32_t LRT_GetNumberErrors(int32_t* reason, int32_t* location);
// The result is a 32-bit integer, not text; the export that fills a character buffer is
// LRT_GetNetsName.
LRT_EXPORT int32_t LRT_GetNetName(int32_t* net);
LRT_EXPORT int32_t LRT_GetCompName(int32_t* component);
LRT_EXPORT int32_t LRT_GetPinNum(int32_t* pinNumber);
LRT_EXPORT int32_t LRT_GetMergeNetName(int32_t* net1, int32_t* net2);
// The object and value a refused value names (reason 422), with its
// terminating zero cut to the buffer's size; the detail's length + 1.
LRT_EXPORT int32_t LRT_GetErrorDetail(char* buffer, int32_t size);
LRT_EXPORT int32_t LRT_DBaseGetBList(int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetBox(int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetPList(int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetComp(int32_t* count, int32_t* bytes);
// The extra pins pointer makes bytes the third argument here, while it is the second in the
// neighbouring exports that take count and bytes. A host calling through a shared two-pointer
// function type would leave the third argument undefined.
LRT_EXPORT int32_t LRT_DBaseGetNet(int32_t* count, int32_t* pins, int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetNode(int32_t* count, int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetPadStack(int32_t* count, int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetPadStackItem(int32_t* count, int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetSEntry(int32_t* count, int32_t* bytes);
LRT_EXPORT int32_t LRT_DBaseGetSymb(int32_t* count, int32_t* bytes);
LRT_EXPORT int32_t LRT_PrerouteMessage();

// Parameters.
LRT_EXPORT int32_t LRT_SetParameters(const int32_t* board);
LRT_EXPORT int32_t LRT_SetRParameters(const int32_t* layers);
// A bare pointer says nothing about length, so the caller must supply as many words as the export
// reads. Reading more words in the export therefore breaks existing callers without any compile
// error.
LRT_EXPORT int32_t LRT_SetLayerParameters(const int32_t* layers);
LRT_EXPORT int32_t LRT_SetWidViaParameters(int32_t powerWidth, int32_t powerVia, int32_t signalWidth,
                                           int32_t signalVia);
LRT_EXPORT int32_t LRT_SetLayerColors(const int32_t* colors);
LRT_EXPORT int32_t LRT_SetViewParameters(const int32_t* view);
LRT_EXPORT int32_t LRT_SetWrongLayers(int32_t percentage);
LRT_EXPORT int32_t LRT_GetWrongLayers(int32_t* percentage);
LRT_EXPORT int32_t LRT_SetClearance(int32_t clearance);
LRT_EXPORT int32_t LRT_GetClearance(int32_t* clearance);
LRT_EXPORT int32_t LRT_LoadFanParametersToRouter(const int32_t* fan);
// The array is not const here, unlike in LRT_LoadFanParametersToRouter: data flows from the router
// to the caller, who must own writable storage for the whole record.
LRT_EXPORT int32_t LRT_GetFanParametersFromRouter(int32_t* fan);
LRT_EXPORT int32_t LRT_GetDefaultFanParameters(int32_t* fan);
LRT_EXPORT int32_t LRT_OptimizeParameters(int32_t along, int32_t across, int32_t perVia);
LRT_EXPORT int32_t LRT_GetOptimizeParameters(int32_t* along, int32_t* across, int32_t* perVia);
LRT_EXPORT int32_t LRT_SetEnableForNet(int32_t power, int32_t signal);
LRT_EXPORT int32_t LRT_SetFanOutsEnableDisable(int32_t power, int32_t signal);
LRT_EXPORT int32_t LRT_SetAxis(int32_t oneAxis, int32_t twoAxes, int32_t withVias, int32_t smdOnly);
LRT_EXPORT int32_t LRT_GetAxis(int32_t* straight, int32_t* bend, int32_t* vias, int32_t* smdOnly);
LRT_EXPORT int32_t LRT_SetDirections(int32_t mode, int32_t xLimit, int32_t yLimit);
LRT_EXPORT int32_t LRT_SetTypeOfPad(int32_t throughHole, int32_t smd);
LRT_EXPORT int32_t LRT_SetViaNumber(int32_t n);
LRT_EXPORT int32_t LRT_SetReduceStatus(int32_t status);
LRT_EXPORT int32_t LRT_SetLookCopper(int32_t flag);
LRT_EXPORT int32_t LRT_SetLoadCopper(int32_t flag);
LRT_EXPORT int32_t LRT_SetTraceFixed(int32_t flag);
LRT_EXPORT int32_t LRT_LoadExpandStep(int32_t relative, int32_t step, int32_t divisor);
LRT_EXPORT int32_t LRT_SetShiftParam(int32_t value);
LRT_EXPORT int32_t LRT_SetSegmentationParam(int32_t value);
// Here value is the word being changed and mask is the input. LRT_GetMaskOneWORD has the same
// argument order with const on the other pointer, so const is what tells the two directions apart.
LRT_EXPORT int32_t LRT_SetMaskOneWORD(int32_t* value, const int32_t* mask, int32_t layer);
LRT_EXPORT int32_t LRT_SetMaskTwoWORD(int32_t* value, const int32_t* mask1, const int32_t* mask2,
                                      int32_t layer);
LRT_EXPORT int32_t LRT_GetMaskOneWORD(const int32_t* value, int32_t* mask, int32_t layer);
LRT_EXPORT int32_t LRT_GetMaskTwoWORD(const int32_t* value, int32_t* mask1, int32_t* mask2, int32_t layer);

// Loading the board.
LRT_EXPORT int32_t LRT_LoadComponents();
LRT_EXPORT int32_t LRT_LoadNets();
LRT_EXPORT int32_t LRT_PrepareBoxes();
LRT_EXPORT int32_t LRT_PreloadingTraces();
LRT_EXPORT int32_t LRT_PreroutingTest();
LRT_EXPORT int32_t LRT_BuildPrimTree();
LRT_EXPORT int32_t LRT_BuildSortTree(int32_t a, int32_t b, int32_t c, int32_t d);

// The routing pass and the write-back.
LRT_EXPORT int32_t LRT_RouteFirst(int32_t* routed, int32_t* done);
// It has the same signature as LRT_RouteFirst, so a host can run the first step and the following
// ones through one function pointer type. Change both signatures together to keep that possible.
LRT_EXPORT int32_t LRT_RouteNext(int32_t* routed, int32_t* done);
LRT_EXPORT int32_t LRT_GetNumberOfPairsAndRouted(int32_t* pairs, int32_t* routed);
LRT_EXPORT int32_t LRT_ToQarto();
LRT_EXPORT int32_t LRT_DeleteLoopsOfTraces(int32_t* again);

// Fanout, via reduction, clean-up, mitering, test and optimisation passes.
LRT_EXPORT int32_t LRT_InitForFanOutRouting();
LRT_EXPORT int32_t LRT_PrepareFanOutForComp(int32_t* done);
LRT_EXPORT int32_t LRT_DeleteFanOutForComp(int32_t* done);
LRT_EXPORT int32_t LRT_ViaReduceFirst(int32_t* routed, int32_t* done);
LRT_EXPORT int32_t LRT_ViaReduceNext(int32_t* routed, int32_t* done);
// This repeats the declaration given with the write-back exports and names the same function. C++
// accepts the repeat as long as the two agree; with C linkage a different parameter list is a
// compile error, not an overload, so edit both together.
LRT_EXPORT int32_t LRT_DeleteLoopsOfTraces(int32_t* again);
LRT_EXPORT int32_t LRT_GlobalSmoothOfTraces(int32_t flag);
LRT_EXPORT int32_t LRT_TestFanOut(int32_t* result, int32_t* second);
LRT_EXPORT int32_t LRT_PrepareFirstNodeForTest();
LRT_EXPORT int32_t LRT_TestNextTrace(int32_t* routed, int32_t* done);
LRT_EXPORT int32_t LRT_InitForOptimization();
LRT_EXPORT int32_t LRT_OptimizationNextPair(int32_t* done);

// Single connections and components at a point.
LRT_EXPORT int32_t LRT_RoutOneTrace(int32_t x, int32_t y);
// The point is passed by value, so the return value is the sole result the caller gets through the
// signature. The other exports here that take just x and y work alike.
LRT_EXPORT int32_t LRT_DelRoutOneTrace(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_DeleteOneTrace(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_RoutOneComponent(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_DeleteOneComponent(int32_t x, int32_t y);
// The component's routes ripped up for routing them again; those of nets left
// out of routing stay.
LRT_EXPORT int32_t LRT_RipUpOneComponent(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_InitForComponentRouting(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_RouteOneConnectFromComponent(int32_t* routed, int32_t* done);

// Interactive fanout and width commands.
LRT_EXPORT int32_t LRT_PrerouteFanOutOneComponent(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_DeleteCompFanOut(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_DeleteNetFanOut(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_DeleteSingleFanOut(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_PrerouteFanNet(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_PrerouteFanSingleFree(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
LRT_EXPORT int32_t LRT_ExpandSingleTrace(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_UnExpandSingleTrace(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_ExpandSingleNet(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_UnExpandSingleNet(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_ExpandSingleSegment(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_UnExpandSingleSegment(int32_t x, int32_t y);
// The input comes last, after the two output pointers, so widen is the third argument and not the
// first.
LRT_EXPORT int32_t LRT_ExpandNextTrace(int32_t* value, int32_t* done, int32_t widen);

// Nets dialog, pairs dialog, unrouted list.
LRT_EXPORT int32_t LRT_GetNumberOfNets(int32_t* count);
LRT_EXPORT int32_t LRT_InitAllNetsToBuffer();
LRT_EXPORT int32_t LRT_SaveAllNetsFromBuffer();
LRT_EXPORT int32_t LRT_ReInitSelectedNets(int32_t netClass, const char* pattern, int32_t* count,
                                          int32_t* zero);
// No buffer size is passed, unlike in LRT_GetErrorDetail, so the export cannot cut the text to
// fit. The caller must provide room for the longest name plus its terminating zero.
LRT_EXPORT int32_t LRT_GetNetsName(int32_t row, char* buffer);
// The last two outputs are 16 bits wide, while the integers before them are 32. A host that
// declares them as 32-bit variables gets two of the four bytes written, and the rest keep their
// old contents, so such variables must be zeroed first or declared as int16_t.
LRT_EXPORT int32_t LRT_GetNetsRowData(int32_t row, char* name, int32_t* enabled, int32_t* width,
                                      int32_t* viaType, int16_t* power, int16_t* fanout);
LRT_EXPORT int32_t LRT_ChangeStatusNet(int32_t row, int32_t value);
LRT_EXPORT int32_t LRT_ChangeWidthNet(int32_t row, int32_t width);
LRT_EXPORT int32_t LRT_ChangeViaNet(int32_t row, int32_t viaType);
LRT_EXPORT int32_t LRT_GetLayers(int32_t row, int32_t* layers);
LRT_EXPORT int32_t LRT_SetLayers(int32_t row, const int32_t* layers);
LRT_EXPORT int32_t LRT_GetNumberOfPairs(int32_t row, int32_t* count);
// Both component buffers come without a size, so the caller must make them large enough. The fixed
// and routed outputs are 16-bit, although LRT_SetPairsFixParam takes its flag as a 32-bit value; a
// host should not reuse one variable type for both.
LRT_EXPORT int32_t LRT_GetPairsParam(int32_t row, int32_t k, char* component1, int32_t* pin1,
                                     char* component2, int32_t* pin2, int16_t* fixed, int16_t* routed);
LRT_EXPORT int32_t LRT_SetPairsFixParam(int32_t row, int32_t k, int32_t flag);
// The text goes into a buffer of unstated size, so its capacity is an agreement between host and
// engine that the compiler cannot check.
LRT_EXPORT int32_t LRT_GetUR(char* buffer);

// Picking, object text, ratsnest switches.
LRT_EXPORT int32_t LRT_GetObject(int32_t x, int32_t y, char* text);
LRT_EXPORT int32_t LRT_GetReallyPointCoordinate(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_CheckNodeBySMD(int32_t node);
LRT_EXPORT int32_t LRT_ChangeSelectedNet(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_Testing(int32_t x, int32_t y);
LRT_EXPORT int32_t LRT_SetRatsNestFlag(int32_t flag);
LRT_EXPORT int32_t LRT_SetRatsNestFlagNet(int32_t flag);
LRT_EXPORT int32_t LRT_SetFanDrawFlag(int32_t value);
LRT_EXPORT int32_t LRT_SetCopparSimbol(int32_t value);

// Drawing.
LRT_EXPORT int32_t LRT_DrawMetaFile(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
LRT_EXPORT int32_t LRT_TestMetaFile();
LRT_EXPORT int32_t LRT_ViewPrimTree();
// The hdc argument is a 32-bit integer, so a wider handle has to survive being narrowed to 32
// bits. The view is an untyped pointer: the compiler accepts a record of any layout, and host and
// engine must agree on it separately.
LRT_EXPORT int32_t LG_OpenDc(int32_t hdc, const void* view);
LRT_EXPORT int32_t LG_CloseDc();
// A single pointer stands for the whole point, and it is not const, so the caller's own copy may
// be overwritten. LRT_GetReallyPointCoordinate takes x and y by value and cannot change them.
LRT_EXPORT int32_t LG_GetRealCoordinate(int32_t* point);
LRT_EXPORT int32_t LG_OpenMF();
LRT_EXPORT int32_t LG_CloseMF();
LRT_EXPORT int32_t LG_PlayMF();
LRT_EXPORT int32_t LG_DeleteMF();
LRT_EXPORT int32_t LG_LineMF(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
LRT_EXPORT int32_t LG_SetPadLocation(int32_t x, int32_t y, int32_t angle, int32_t mirror);
LRT_EXPORT int32_t LG_DrawPadStackItem(const int32_t* item, int32_t layer);
LRT_EXPORT int32_t LG_DrawVia(int32_t x, int32_t y, int32_t diameter);
LRT_EXPORT int32_t LG_EraseVia(int32_t x, int32_t y, int32_t diameter);
// The segment arrives as a row of 32-bit words, not as separate coordinates as in LG_LineMF.
// Reordering the fields of the record on one side changes their meaning without a compile error.
LRT_EXPORT int32_t LG_DrawSegmentVia(const int32_t* segment);
LRT_EXPORT int32_t LG_EraseSegment(const int32_t* segment);
LRT_EXPORT int32_t LRT_ReDrawBoard();

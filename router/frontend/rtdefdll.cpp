/*
 * Forwards the front end's engine calls to a shared library opened at run time. Each wrapper gives
 * its entry point's name and C signature to Call, which gets the address from Entry; Entry keeps
 * the addresses it has found and asks EngineHandle for the library only when a name is new. The
 * one Binding behind Bound holds path, handle and addresses, which belong together, so
 * SetEngineLibraryPath resets all three. The wrappers hand back the engine's int32_t result
 * unchanged and check neither it nor their arguments, so judging success is left to the caller.
 */
#include "router/frontend/rtdefdll.h"

#include <dlfcn.h>

#include <map>
#include <string>

#include "platform/runtime/basic/errors.h"

namespace layrt::engine {

namespace {

// Two numbers, so that an error handler can tell a library that did not load from a loaded library
// that lacks one export.
constexpr int32_t kDllNotLoaded = 48;
constexpr int32_t kEntryNotFound = 453;
constexpr const char* kEngineFile = "libQRTLAYRT32.so";

// The library bound now and the exports looked up in it.
struct Binding {
  // Empty means that no path was set. The path EngineHandle derives is not stored here, so it is
  // worked out again if loading has to be retried.
  std::string path;
  // Null until a load succeeds, and null again after SetEngineLibraryPath.
  void* handle = nullptr;
  // Holds addresses from the library in handle only. They say nothing about another library, so
  // they must be dropped whenever handle is.
  std::map<std::string, void*> entries;
};

// Lives to the end of the process: the window closed by the process's end
// still calls the engine.
Binding& Bound() {
  // Allocated once and never deleted, so no destructor runs for it at exit; a plain static object
  // would have its map destroyed while late calls still need it.
  static Binding& binding = *new Binding;
  return binding;
}

// The engine beside this library (both are built into one folder), else the
// loader's search by name.
void* EngineHandle() {
  Binding& b = Bound();
  if (b.handle) return b.handle;
  // A copy, so that the folder worked out below does not look like a path set through
  // SetEngineLibraryPath.
  std::string path = b.path;
  if (path.empty()) {
    Dl_info info{};
    // dladdr on this function's own address names the file that contains this code, so the folder
    // found does not depend on the process's working directory.
    if (dladdr(reinterpret_cast<void*>(&EngineHandle), &info) != 0 && info.dli_fname) {
      const std::string self = info.dli_fname;
      const std::size_t slash = self.find_last_of('/');
      // With "/opt/q/libfront.so" the last slash is at index 6, and substr(0, 7) keeps "/opt/q/",
      // to which the engine's file name is added. A name without a slash leaves path empty, and
      // only the search by name remains.
      if (slash != std::string::npos) path = self.substr(0, slash + 1) + kEngineFile;
    }
  }
  // RTLD_NOW resolves the engine's own undefined symbols during the load, so a missing dependency
  // shows up here as a null handle and not in the middle of a later call. RTLD_LOCAL keeps the
  // engine's symbols from being used to resolve those of libraries loaded afterwards.
  if (!path.empty()) b.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  // Reached when no path could be derived and also when the load above failed, whether that path
  // was derived or set by SetEngineLibraryPath. A name without a slash makes dlopen use the
  // loader's search path.
  if (!b.handle) b.handle = dlopen(kEngineFile, RTLD_NOW | RTLD_LOCAL);
  // The handle stays null after a failure, so the next engine call tries the whole search again.
  if (!b.handle) rt::Raise(kDllNotLoaded);
  return b.handle;
}

// Returns the address of one export. The map is consulted before the library, so a name found
// earlier costs no loader call, and the first new name is what triggers the load. The reference to
// the map stays valid across EngineHandle, which changes only the handle.
void* Entry(const char* name) {
  std::map<std::string, void*>& entries = Bound().entries;
  auto found = entries.find(name);
  if (found != entries.end()) return found->second;
  void* symbol = dlsym(EngineHandle(), name);
  // The code counts on Raise not returning: otherwise a null address would be stored below and
  // then called.
  if (!symbol) rt::Raise(kEntryNotFound);
  // Stored only after the null check, so a name that was not found is looked up afresh at its next
  // call.
  entries.emplace(name, symbol);
  return symbol;
}

// F is written out by each wrapper, while A is deduced from the arguments. The compiler cannot
// check F against the real export, so a wrong parameter type or count there still compiles and
// gives undefined behaviour at the call. When an export changes, its F, the wrapper and the header
// declaration must change together.
template <class F, class... A>
int32_t Call(const char* name, A... args) {
  // Arguments are passed by value, pointers included, so the engine writes straight into the
  // caller's variables. LRT_GetNetName(&net), for example, becomes a call through an
  // int32_t(int32_t*) pointer with the same address.
  return reinterpret_cast<F*>(Entry(name))(args...);
}

}  // namespace

void SetEngineLibraryPath(const char* path) {
  // The next call binds the library of the new path; the old one stays
  // loaded, since its exports may still be on a caller's stack.
  Binding& b = Bound();
  // Null is turned into an empty string, since a std::string must not be built from a null
  // pointer. Both bring back the default search beside this library and then by name.
  b.path = path ? path : "";
  // Only forgotten, not closed, so each change of path leaves one more reference to a loaded
  // library.
  b.handle = nullptr;
  // Needed together with the null handle: Entry looks in this map first, so addresses left here
  // would keep sending known names to the old library while new names went to the new one.
  b.entries.clear();
}

int32_t LG_CloseDc() { return Call<int32_t()>("LG_CloseDc"); }
int32_t LG_DeleteMF() { return Call<int32_t()>("LG_DeleteMF"); }
// The view is passed on as an untyped pointer, so the compiler cannot check what the caller hands
// over; it must have the layout the engine expects.
int32_t LG_OpenDc(int32_t hdc, const void* view) {
  return Call<int32_t(int32_t, const void*)>("LG_OpenDc", hdc, view);
}
int32_t LG_PlayMF() { return Call<int32_t()>("LG_PlayMF"); }
int32_t LRT_BuildSortTree(int32_t a, int32_t b, int32_t c, int32_t d) {
  return Call<int32_t(int32_t, int32_t, int32_t, int32_t)>("LRT_BuildSortTree", a, b, c, d);
}
int32_t LRT_ChangeSelectedNet(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_ChangeSelectedNet", x, y);
}
int32_t LRT_ChangeStatusNet(int32_t row, int32_t value) {
  return Call<int32_t(int32_t, int32_t)>("LRT_ChangeStatusNet", row, value);
}
int32_t LRT_ChangeViaNet(int32_t row, int32_t viaType) {
  return Call<int32_t(int32_t, int32_t)>("LRT_ChangeViaNet", row, viaType);
}
int32_t LRT_ChangeWidthNet(int32_t row, int32_t width) {
  return Call<int32_t(int32_t, int32_t)>("LRT_ChangeWidthNet", row, width);
}
int32_t LRT_CheckNodeBySMD(int32_t node) { return Call<int32_t(int32_t)>("LRT_CheckNodeBySMD", node); }
int32_t LRT_CloseTempBuffer() { return Call<int32_t()>("LRT_CloseTempBuffer"); }
int32_t LRT_DBaseClose(int32_t keep) { return Call<int32_t(int32_t)>("LRT_DBaseClose", keep); }
int32_t LRT_DeleteCompFanOut(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_DeleteCompFanOut", x, y);
}
int32_t LRT_DeleteFanOutForComp(int32_t* done) {
  return Call<int32_t(int32_t*)>("LRT_DeleteFanOutForComp", done);
}
int32_t LRT_DeleteLoopsOfTraces(int32_t* again) {
  return Call<int32_t(int32_t*)>("LRT_DeleteLoopsOfTraces", again);
}
int32_t LRT_DeleteNetFanOut(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_DeleteNetFanOut", x, y);
}
int32_t LRT_DeleteOneComponent(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_DeleteOneComponent", x, y);
}
int32_t LRT_RipUpOneComponent(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_RipUpOneComponent", x, y);
}
int32_t LRT_DeleteOneTrace(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_DeleteOneTrace", x, y);
}
int32_t LRT_DeleteSingleFanOut(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_DeleteSingleFanOut", x, y);
}
int32_t LRT_DelRoutOneTrace(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_DelRoutOneTrace", x, y);
}
int32_t LRT_DrawMetaFile(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  return Call<int32_t(int32_t, int32_t, int32_t, int32_t)>("LRT_DrawMetaFile", x0, y0, x1, y1);
}
int32_t LRT_GetAxis(int32_t* straight, int32_t* bend, int32_t* vias, int32_t* smdOnly) {
  return Call<int32_t(int32_t*, int32_t*, int32_t*, int32_t*)>("LRT_GetAxis", straight, bend, vias, smdOnly);
}
int32_t LRT_GetCompName(int32_t* component) { return Call<int32_t(int32_t*)>("LRT_GetCompName", component); }
// This call and LRT_GetFanParametersFromRouter write through the pointer, while
// LRT_LoadFanParametersToRouter only reads through it. No length is passed with any of them, so
// the caller's memory must be as large as the engine expects.
int32_t LRT_GetDefaultFanParameters(int32_t* fan) {
  return Call<int32_t(int32_t*)>("LRT_GetDefaultFanParameters", fan);
}
// The order is location, then reason, the reverse of LRT_GetNumberErrors.
int32_t LRT_GetError(int32_t* location, int32_t* reason) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_GetError", location, reason);
}
int32_t LRT_GetFanParametersFromRouter(int32_t* fan) {
  return Call<int32_t(int32_t*)>("LRT_GetFanParametersFromRouter", fan);
}
int32_t LRT_GetLayers(int32_t row, int32_t* layers) {
  return Call<int32_t(int32_t, int32_t*)>("LRT_GetLayers", row, layers);
}
// The Get calls for masks read value and write mask; the Set calls go the other way, reading the
// masks and writing value. The const qualifiers mark the direction, and the layer comes last in
// all four.
int32_t LRT_GetMaskOneWORD(const int32_t* value, int32_t* mask, int32_t layer) {
  return Call<int32_t(const int32_t*, int32_t*, int32_t)>("LRT_GetMaskOneWORD", value, mask, layer);
}
int32_t LRT_GetMaskTwoWORD(const int32_t* value, int32_t* mask1, int32_t* mask2, int32_t layer) {
  return Call<int32_t(const int32_t*, int32_t*, int32_t*, int32_t)>("LRT_GetMaskTwoWORD", value, mask1, mask2,
                                                                    layer);
}
// Fills two net numbers, not names; RouterErrorText turns them into names for reason 404.
int32_t LRT_GetMergeNetName(int32_t* net1, int32_t* net2) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_GetMergeNetName", net1, net2);
}
// The one text call here that passes the buffer's size to the engine; RouterErrorText gives it 256
// zeroed bytes, so the text reads as empty if nothing is written.
int32_t LRT_GetErrorDetail(char* buffer, int32_t size) {
  return Call<int32_t(char*, int32_t)>("LRT_GetErrorDetail", buffer, size);
}
int32_t LRT_GetNetName(int32_t* net) { return Call<int32_t(int32_t*)>("LRT_GetNetName", net); }
// The size is not passed, so the buffer must hold kEngineNameBytes whatever the length of the name
// expected.
int32_t LRT_GetNetsName(int32_t row, char* buffer) {
  return Call<int32_t(int32_t, char*)>("LRT_GetNetsName", row, buffer);
}
// The last two outputs are 16 bits wide, unlike the three numbers before them. The name buffer
// needs kEngineNameBytes, as no size is passed.
int32_t LRT_GetNetsRowData(int32_t row, char* name, int32_t* enabled, int32_t* width, int32_t* viaType,
                           int16_t* power, int16_t* fanout) {
  return Call<int32_t(int32_t, char*, int32_t*, int32_t*, int32_t*, int16_t*, int16_t*)>(
      "LRT_GetNetsRowData", row, name, enabled, width, viaType, power, fanout);
}
int32_t LRT_GetNumberErrors(int32_t* reason, int32_t* location) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_GetNumberErrors", reason, location);
}
int32_t LRT_GetNumberOfNets(int32_t* count) { return Call<int32_t(int32_t*)>("LRT_GetNumberOfNets", count); }
int32_t LRT_GetNumberOfPairs(int32_t row, int32_t* count) {
  return Call<int32_t(int32_t, int32_t*)>("LRT_GetNumberOfPairs", row, count);
}
int32_t LRT_GetNumberOfPairsAndRouted(int32_t* pairs, int32_t* routed) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_GetNumberOfPairsAndRouted", pairs, routed);
}
// No size goes with text, so the engine cannot be told where the caller's buffer ends.
int32_t LRT_GetObject(int32_t x, int32_t y, char* text) {
  return Call<int32_t(int32_t, int32_t, char*)>("LRT_GetObject", x, y, text);
}
// The outputs stand in the same order as the arguments of LRT_OptimizeParameters, so values read
// here can be handed back in sequence.
int32_t LRT_GetOptimizeParameters(int32_t* along, int32_t* across, int32_t* perVia) {
  return Call<int32_t(int32_t*, int32_t*, int32_t*)>("LRT_GetOptimizeParameters", along, across, perVia);
}
// Both component buffers need kEngineNameBytes each, and fixed and routed must point to 16-bit
// variables.
int32_t LRT_GetPairsParam(int32_t row, int32_t k, char* component1, int32_t* pin1, char* component2,
                          int32_t* pin2, int16_t* fixed, int16_t* routed) {
  return Call<int32_t(int32_t, int32_t, char*, int32_t*, char*, int32_t*, int16_t*, int16_t*)>(
      "LRT_GetPairsParam", row, k, component1, pin1, component2, pin2, fixed, routed);
}
int32_t LRT_GetPinNum(int32_t* pinNumber) { return Call<int32_t(int32_t*)>("LRT_GetPinNum", pinNumber); }
int32_t LRT_GetReallyPointCoordinate(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_GetReallyPointCoordinate", x, y);
}
int32_t LRT_GetUR(char* buffer) { return Call<int32_t(char*)>("LRT_GetUR", buffer); }
int32_t LRT_GetWrongLayers(int32_t* percentage) {
  return Call<int32_t(int32_t*)>("LRT_GetWrongLayers", percentage);
}
int32_t LRT_GlobalSmoothOfTraces(int32_t flag) {
  return Call<int32_t(int32_t)>("LRT_GlobalSmoothOfTraces", flag);
}
int32_t LRT_InitAllNetsToBuffer() { return Call<int32_t()>("LRT_InitAllNetsToBuffer"); }
int32_t LRT_InitForComponentRouting(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_InitForComponentRouting", x, y);
}
int32_t LRT_InitForFanOutRouting() { return Call<int32_t()>("LRT_InitForFanOutRouting"); }
int32_t LRT_InitForOptimization() { return Call<int32_t()>("LRT_InitForOptimization"); }
int32_t LRT_LoadComponents() { return Call<int32_t()>("LRT_LoadComponents"); }
int32_t LRT_LoadFanParametersToRouter(const int32_t* fan) {
  return Call<int32_t(const int32_t*)>("LRT_LoadFanParametersToRouter", fan);
}
int32_t LRT_LoadNets() { return Call<int32_t()>("LRT_LoadNets"); }
int32_t LRT_OptimizationNextPair(int32_t* done) {
  return Call<int32_t(int32_t*)>("LRT_OptimizationNextPair", done);
}
int32_t LRT_OptimizeParameters(int32_t along, int32_t across, int32_t perVia) {
  return Call<int32_t(int32_t, int32_t, int32_t)>("LRT_OptimizeParameters", along, across, perVia);
}
int32_t LRT_PreloadingTraces() { return Call<int32_t()>("LRT_PreloadingTraces"); }
int32_t LRT_PrepareBoxes() { return Call<int32_t()>("LRT_PrepareBoxes"); }
int32_t LRT_PrepareFanOutForComp(int32_t* done) {
  return Call<int32_t(int32_t*)>("LRT_PrepareFanOutForComp", done);
}
int32_t LRT_PrepareFirstNodeForTest() { return Call<int32_t()>("LRT_PrepareFirstNodeForTest"); }
int32_t LRT_PrerouteFanNet(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_PrerouteFanNet", x, y);
}
int32_t LRT_PrerouteFanOutOneComponent(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_PrerouteFanOutOneComponent", x, y);
}
int32_t LRT_PrerouteFanSingleFree(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return Call<int32_t(int32_t, int32_t, int32_t, int32_t)>("LRT_PrerouteFanSingleFree", x1, y1, x2, y2);
}
int32_t LRT_PrerouteMessage() { return Call<int32_t()>("LRT_PrerouteMessage"); }
int32_t LRT_ReDrawBoard() { return Call<int32_t()>("LRT_ReDrawBoard"); }
// Only pattern is read through a pointer; count and zero are non-const, so the caller must supply
// a variable for each.
int32_t LRT_ReInitSelectedNets(int32_t netClass, const char* pattern, int32_t* count, int32_t* zero) {
  return Call<int32_t(int32_t, const char*, int32_t*, int32_t*)>("LRT_ReInitSelectedNets", netClass, pattern,
                                                                 count, zero);
}
// The output order, routed and then done, is shared by the RouteNext,
// RouteOneConnectFromComponent, TestNextTrace and ViaReduce calls. Both are int32_t pointers, so a
// swap goes unnoticed by the compiler.
int32_t LRT_RouteFirst(int32_t* routed, int32_t* done) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_RouteFirst", routed, done);
}
int32_t LRT_RouteNext(int32_t* routed, int32_t* done) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_RouteNext", routed, done);
}
int32_t LRT_RouteOneConnectFromComponent(int32_t* routed, int32_t* done) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_RouteOneConnectFromComponent", routed, done);
}
int32_t LRT_RoutOneTrace(int32_t x, int32_t y) {
  return Call<int32_t(int32_t, int32_t)>("LRT_RoutOneTrace", x, y);
}
int32_t LRT_SaveAllNetsFromBuffer() { return Call<int32_t()>("LRT_SaveAllNetsFromBuffer"); }
int32_t LRT_SetAxis(int32_t oneAxis, int32_t twoAxes, int32_t withVias, int32_t smdOnly) {
  return Call<int32_t(int32_t, int32_t, int32_t, int32_t)>("LRT_SetAxis", oneAxis, twoAxes, withVias,
                                                           smdOnly);
}
int32_t LRT_SetClearance(int32_t clearance) { return Call<int32_t(int32_t)>("LRT_SetClearance", clearance); }
int32_t LRT_SetDirections(int32_t mode, int32_t xLimit, int32_t yLimit) {
  return Call<int32_t(int32_t, int32_t, int32_t)>("LRT_SetDirections", mode, xLimit, yLimit);
}
int32_t LRT_SetEnableForNet(int32_t power, int32_t signal) {
  return Call<int32_t(int32_t, int32_t)>("LRT_SetEnableForNet", power, signal);
}
int32_t LRT_SetFanDrawFlag(int32_t value) { return Call<int32_t(int32_t)>("LRT_SetFanDrawFlag", value); }
int32_t LRT_SetFanOutsEnableDisable(int32_t power, int32_t signal) {
  return Call<int32_t(int32_t, int32_t)>("LRT_SetFanOutsEnableDisable", power, signal);
}
int32_t LRT_SetLayerColors(const int32_t* colors) {
  return Call<int32_t(const int32_t*)>("LRT_SetLayerColors", colors);
}
// A bare pointer without a count, as in LRT_SetLayerColors, LRT_SetParameters and
// LRT_SetViewParameters: the engine decides how many values it reads, and the caller must supply
// that many.
int32_t LRT_SetLayerParameters(const int32_t* layers) {
  return Call<int32_t(const int32_t*)>("LRT_SetLayerParameters", layers);
}
int32_t LRT_SetLayers(int32_t row, const int32_t* layers) {
  return Call<int32_t(int32_t, const int32_t*)>("LRT_SetLayers", row, layers);
}
int32_t LRT_SetLoadCopper(int32_t flag) { return Call<int32_t(int32_t)>("LRT_SetLoadCopper", flag); }
int32_t LRT_SetLookCopper(int32_t flag) { return Call<int32_t(int32_t)>("LRT_SetLookCopper", flag); }
int32_t LRT_SetMaskOneWORD(int32_t* value, const int32_t* mask, int32_t layer) {
  return Call<int32_t(int32_t*, const int32_t*, int32_t)>("LRT_SetMaskOneWORD", value, mask, layer);
}
int32_t LRT_SetMaskTwoWORD(int32_t* value, const int32_t* mask1, const int32_t* mask2, int32_t layer) {
  return Call<int32_t(int32_t*, const int32_t*, const int32_t*, int32_t)>("LRT_SetMaskTwoWORD", value, mask1,
                                                                          mask2, layer);
}
int32_t LRT_SetPairsFixParam(int32_t row, int32_t k, int32_t flag) {
  return Call<int32_t(int32_t, int32_t, int32_t)>("LRT_SetPairsFixParam", row, k, flag);
}
int32_t LRT_SetParameters(const int32_t* board) {
  return Call<int32_t(const int32_t*)>("LRT_SetParameters", board);
}
int32_t LRT_SetRatsNestFlag(int32_t flag) { return Call<int32_t(int32_t)>("LRT_SetRatsNestFlag", flag); }
int32_t LRT_SetRatsNestFlagNet(int32_t flag) {
  return Call<int32_t(int32_t)>("LRT_SetRatsNestFlagNet", flag);
}
int32_t LRT_SetReduceStatus(int32_t status) { return Call<int32_t(int32_t)>("LRT_SetReduceStatus", status); }
int32_t LRT_SetTraceFixed(int32_t flag) { return Call<int32_t(int32_t)>("LRT_SetTraceFixed", flag); }
int32_t LRT_SetTypeOfPad(int32_t throughHole, int32_t smd) {
  return Call<int32_t(int32_t, int32_t)>("LRT_SetTypeOfPad", throughHole, smd);
}
int32_t LRT_SetViaNumber(int32_t n) { return Call<int32_t(int32_t)>("LRT_SetViaNumber", n); }
int32_t LRT_SetViewParameters(const int32_t* view) {
  return Call<int32_t(const int32_t*)>("LRT_SetViewParameters", view);
}
// The power pair comes before the signal pair, width before via in each. All four have one type,
// so only the order tells them apart. SendWidthsAndVias takes a zero result as failure.
int32_t LRT_SetWidViaParameters(int32_t powerWidth, int32_t powerVia, int32_t signalWidth,
                                int32_t signalVia) {
  return Call<int32_t(int32_t, int32_t, int32_t, int32_t)>("LRT_SetWidViaParameters", powerWidth, powerVia,
                                                           signalWidth, signalVia);
}
int32_t LRT_SetWrongLayers(int32_t percentage) {
  return Call<int32_t(int32_t)>("LRT_SetWrongLayers", percentage);
}
int32_t LRT_TestFanOut(int32_t* result, int32_t* second) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_TestFanOut", result, second);
}
int32_t LRT_TestNextTrace(int32_t* routed, int32_t* done) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_TestNextTrace", routed, done);
}
int32_t LRT_ToQarto() { return Call<int32_t()>("LRT_ToQarto"); }
int32_t LRT_ViaReduceFirst(int32_t* routed, int32_t* done) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_ViaReduceFirst", routed, done);
}
int32_t LRT_ViaReduceNext(int32_t* routed, int32_t* done) {
  return Call<int32_t(int32_t*, int32_t*)>("LRT_ViaReduceNext", routed, done);
}

}  // namespace layrt::engine

// The engine loaded by name: every export of the frame and of the parameters
// binds, and the values set through them come back through them.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "tests/router/engine/engine_library.h"

namespace {

using lrt_test::EngineLibrary;
using Fn1 = int32_t(int32_t);
using FnP = int32_t(int32_t*);
using FnPP = int32_t(int32_t*, int32_t*);
using FnPPP = int32_t(int32_t*, int32_t*, int32_t*);

// Checks the engine's exported functions purely through pointers looked up by name, with no board
// loaded. Each test creates its own EngineLibrary and asserts that it loaded before binding
// anything. The value tests then follow one pattern: call a setter, read back through the matching
// query, and compare, because the engine keeps the values between calls. Outputs are often preset
// to something the engine should not return, so that a query that writes nothing is noticed.
TEST(EngineExports, EveryExportBindsByName) {
  EngineLibrary lib;
  ASSERT_TRUE(lib.Loaded());
  const char* names[] = {"DllMain",
                         "LRT_DBaseClose",
                         "LRT_CloseTempBuffer",
                         "LRT_FreeRouteBuffers",
                         "LRT_GetError",
                         "LRT_GetNumberErrors",
                         "LRT_GetNetName",
                         "LRT_GetCompName",
                         "LRT_GetPinNum",
                         "LRT_GetMergeNetName",
                         "LRT_GetErrorDetail",
                         "LRT_DBaseGetBList",
                         "LRT_DBaseGetBox",
                         "LRT_DBaseGetPList",
                         "LRT_DBaseGetComp",
                         "LRT_DBaseGetNet",
                         "LRT_DBaseGetNode",
                         "LRT_DBaseGetPadStack",
                         "LRT_DBaseGetPadStackItem",
                         "LRT_DBaseGetSEntry",
                         "LRT_DBaseGetSymb",
                         "LRT_PrerouteMessage",
                         "LRT_SetParameters",
                         "LRT_SetRParameters",
                         "LRT_SetLayerParameters",
                         "LRT_SetWidViaParameters",
                         "LRT_SetLayerColors",
                         "LRT_SetViewParameters",
                         "LRT_SetWrongLayers",
                         "LRT_GetWrongLayers",
                         "LRT_SetClearance",
                         "LRT_GetClearance",
                         "LRT_LoadFanParametersToRouter",
                         "LRT_GetFanParametersFromRouter",
                         "LRT_GetDefaultFanParameters",
                         "LRT_OptimizeParameters",
                         "LRT_GetOptimizeParameters",
                         "LRT_SetEnableForNet",
                         "LRT_SetFanOutsEnableDisable",
                         "LRT_SetAxis",
                         "LRT_GetAxis",
                         "LRT_SetDirections",
                         "LRT_SetTypeOfPad",
                         "LRT_SetViaNumber",
                         "LRT_SetReduceStatus",
                         "LRT_SetLookCopper",
                         "LRT_SetLoadCopper",
                         "LRT_SetTraceFixed",
                         "LRT_LoadExpandStep",
                         "LRT_SetShiftParam",
                         "LRT_SetSegmentationParam",
                         "LRT_SetMaskOneWORD",
                         "LRT_SetMaskTwoWORD",
                         "LRT_GetMaskOneWORD",
                         "LRT_GetMaskTwoWORD",
                         "LRT_LoadComponents",
                         "LRT_LoadNets",
                         "LRT_PrepareBoxes",
                         "LRT_GetNumberOfNets",
                         "LRT_InitAllNetsToBuffer",
                         "LRT_SaveAllNetsFromBuffer",
                         "LRT_ReInitSelectedNets",
                         "LRT_GetNetsName",
                         "LRT_GetNetsRowData",
                         "LRT_ChangeStatusNet",
                         "LRT_ChangeWidthNet",
                         "LRT_ChangeViaNet",
                         "LRT_GetLayers",
                         "LRT_SetLayers",
                         "LRT_GetNumberOfPairs",
                         "LRT_GetPairsParam",
                         "LRT_SetPairsFixParam",
                         "LRT_GetUR",
                         "LRT_GetObject",
                         "LRT_GetReallyPointCoordinate",
                         "LRT_CheckNodeBySMD",
                         "LRT_ChangeSelectedNet",
                         "LRT_Testing",
                         "LRT_SetRatsNestFlag",
                         "LRT_SetRatsNestFlagNet",
                         "LRT_SetFanDrawFlag",
                         "LRT_SetCopparSimbol",
                         "LRT_DrawMetaFile",
                         "LRT_TestMetaFile",
                         "LRT_ViewPrimTree",
                         "LG_OpenDc",
                         "LG_CloseDc",
                         "LG_GetRealCoordinate",
                         "LG_OpenMF",
                         "LG_CloseMF",
                         "LG_PlayMF",
                         "LG_DeleteMF",
                         "LG_LineMF",
                         "LG_SetPadLocation",
                         "LG_DrawPadStackItem",
                         "LG_DrawVia",
                         "LG_EraseVia",
                         "LG_DrawSegmentVia",
                         "LG_EraseSegment",
                         "LRT_PreloadingTraces",
                         "LRT_PreroutingTest",
                         "LRT_BuildPrimTree",
                         "LRT_BuildSortTree",
                         "LRT_RouteFirst",
                         "LRT_RouteNext",
                         "LRT_GetNumberOfPairsAndRouted",
                         "LRT_ToQarto",
                         "LRT_InitForFanOutRouting",
                         "LRT_PrepareFanOutForComp",
                         "LRT_DeleteFanOutForComp",
                         "LRT_ViaReduceFirst",
                         "LRT_ViaReduceNext",
                         "LRT_DeleteLoopsOfTraces",
                         "LRT_GlobalSmoothOfTraces",
                         "LRT_PrepareFirstNodeForTest",
                         "LRT_TestFanOut",
                         "LRT_TestNextTrace",
                         "LRT_InitForOptimization",
                         "LRT_OptimizationNextPair",
                         "LRT_RoutOneTrace",
                         "LRT_DelRoutOneTrace",
                         "LRT_DeleteOneTrace",
                         "LRT_RoutOneComponent",
                         "LRT_DeleteOneComponent",
                         "LRT_RipUpOneComponent",
                         "LRT_InitForComponentRouting",
                         "LRT_RouteOneConnectFromComponent",
                         "LRT_PrerouteFanOutOneComponent",
                         "LRT_DeleteCompFanOut",
                         "LRT_DeleteNetFanOut",
                         "LRT_DeleteSingleFanOut",
                         "LRT_PrerouteFanNet",
                         "LRT_PrerouteFanSingleFree",
                         "LRT_ExpandSingleTrace",
                         "LRT_UnExpandSingleTrace",
                         "LRT_ExpandSingleNet",
                         "LRT_UnExpandSingleNet",
                         "LRT_ExpandSingleSegment",
                         "LRT_UnExpandSingleSegment",
                         "LRT_ExpandNextTrace",
                         "LRT_ReDrawBoard"};
  // Guards the list itself: a name dropped or added by mistake changes the count. It does not
  // count what the library exports, so a new export needs both its name here and a new total.
  EXPECT_EQ(std::size(names), 141u);  // with the detail of a refused value and the rip-up
  // The functions have many different signatures, but void() will do for all of them here because
  // the pointers are only compared with null and never called.
  for (const char* name : names) EXPECT_NE(lib.Bind<void()>(name), nullptr) << name;
}

TEST(EngineExports, AttachDefaultsAndTheTwoErrorQueries) {
  EngineLibrary lib;
  ASSERT_TRUE(lib.Loaded());
  // Both start at -1, so the zeros expected below must have been written by the query.
  int32_t location = -1, reason = -1;
  EXPECT_EQ(lib.Bind<FnPP>("LRT_GetError")(&location, &reason), 0);
  EXPECT_EQ(location, 0);
  EXPECT_EQ(reason, 0);

  int32_t straight = -1, bend = -1, vias = -1, smdOnly = -1;
  // These are the values before any setter has run: straight, bend and vias on, SMD only off. A
  // changed default in the engine has to be changed here too.
  lib.Bind<int32_t(int32_t*, int32_t*, int32_t*, int32_t*)>("LRT_GetAxis")(&straight, &bend, &vias, &smdOnly);
  EXPECT_EQ(std::vector<int32_t>({straight, bend, vias, smdOnly}), std::vector<int32_t>({1, 1, 1, 0}));

  // Nothing loaded: every size query reports 0, and nothing to name.
  int32_t count = -1, pins = -1, bytes = -1;
  lib.Bind<FnPPP>("LRT_DBaseGetNet")(&count, &pins, &bytes);
  EXPECT_EQ(std::vector<int32_t>({count, pins, bytes}), std::vector<int32_t>({0, 0, 0}));
  for (const char* name : {"LRT_DBaseGetBList", "LRT_DBaseGetBox", "LRT_DBaseGetPList"}) {
    // Reset in each round; otherwise the 0 written by the previous query would hide one that
    // writes nothing.
    bytes = -1;
    lib.Bind<FnP>(name)(&bytes);
    EXPECT_EQ(bytes, 0) << name;
  }
  int32_t net = -1;
  // With no net to name, the query returns 0 and also sets its output to 0.
  EXPECT_EQ(lib.Bind<FnP>("LRT_GetNetName")(&net), 0);
  EXPECT_EQ(net, 0);
}

TEST(EngineExports, ClosingTwiceIsHarmless) {
  EngineLibrary lib;
  ASSERT_TRUE(lib.Loaded());
  auto close = lib.Bind<Fn1>("LRT_DBaseClose");
  // The first close asks to keep settings and the next two do not, all with nothing loaded. A
  // nonzero result is required each time, so closing an already closed engine must not count as a
  // failure.
  EXPECT_NE(close(1), 0);
  EXPECT_NE(close(0), 0);
  EXPECT_NE(close(0), 0);
  // The buffer calls must also succeed when there is nothing left to free, here after three
  // closes.
  EXPECT_NE(lib.Bind<int32_t()>("LRT_CloseTempBuffer")(), 0);
  EXPECT_NE(lib.Bind<int32_t()>("LRT_FreeRouteBuffers")(), 0);
  int32_t location = -1, reason = -1;
  // The repeated closes must not have left an error behind, so this query has to report zeros as
  // well.
  EXPECT_EQ(lib.Bind<FnPP>("LRT_GetNumberErrors")(&reason, &location), 0);
  EXPECT_EQ(location, 0);
  EXPECT_EQ(reason, 0);
}

TEST(EngineExports, ParametersComeBackAsSet) {
  EngineLibrary lib;
  ASSERT_TRUE(lib.Loaded());

  auto setClearance = lib.Bind<Fn1>("LRT_SetClearance");
  auto getClearance = lib.Bind<FnP>("LRT_GetClearance");
  int32_t value = 0;
  setClearance(25400);
  getClearance(&value);
  EXPECT_EQ(value, 25400);

  // The wrong-direction percentage is kept whatever its value.
  auto setWrong = lib.Bind<Fn1>("LRT_SetWrongLayers");
  auto getWrong = lib.Bind<FnP>("LRT_GetWrongLayers");
  // 101 and -5 lie outside the range of a percentage and must still come back unchanged; clamping
  // in the setter would fail here.
  for (int32_t p : {0, 100, 101, -5}) {
    setWrong(p);
    getWrong(&value);
    EXPECT_EQ(value, p);
  }

  auto optimize = lib.Bind<int32_t(int32_t, int32_t, int32_t)>("LRT_OptimizeParameters");
  auto getOptimize = lib.Bind<FnPPP>("LRT_GetOptimizeParameters");
  int32_t along = 0, across = 0, perVia = 0;
  // Small weights survive scaling and the way back exactly.
  optimize(1, 2, 100);
  getOptimize(&along, &across, &perVia);
  EXPECT_EQ(std::vector<int32_t>({along, across, perVia}), std::vector<int32_t>({1, 2, 100}));
  // Weights too large for 32 bits once scaled are held at the largest value.
  optimize(2000000, -2000000, 0);
  getOptimize(&along, &across, &perVia);
  EXPECT_EQ(std::vector<int32_t>({along, across, perVia}), std::vector<int32_t>({845466, -845466, 0}));

  // Fan parameters: the shared flag follows the shared distance.
  auto loadFan = lib.Bind<int32_t(const int32_t*)>("LRT_LoadFanParametersToRouter");
  auto getFan = lib.Bind<FnP>("LRT_GetFanParametersFromRouter");
  auto defaultFan = lib.Bind<FnP>("LRT_GetDefaultFanParameters");
  // The fourth value is the shared distance and the fifth holds the flags. Distance 7 with flags 1
  // comes back with flags 5, as the bit of value 4 is added (1 + 4).
  const int32_t shared[5] = {10, 20, 3, 7, 1};
  // With a distance of 0 the bit of value 4 stays off, so flags 3 come back as 3.
  const int32_t unshared[5] = {10, 20, 3, 0, 3};
  int32_t fan[5] = {};
  loadFan(shared);
  getFan(fan);
  EXPECT_EQ(std::vector<int32_t>(fan, fan + 5), std::vector<int32_t>({10, 20, 3, 7, 5}));
  loadFan(unshared);
  getFan(fan);
  EXPECT_EQ(std::vector<int32_t>(fan, fan + 5), std::vector<int32_t>({10, 20, 3, 0, 3}));
  // Returns the defaults and also makes them the current set. The array is cleared afterwards so
  // that the second read proves they were stored in the engine and not just left over in the
  // array.
  defaultFan(fan);
  EXPECT_EQ(std::vector<int32_t>(fan, fan + 5), std::vector<int32_t>({50800, 431800, 63500, 127000, 15}));
  std::fill(fan, fan + 5, 0);
  getFan(fan);
  EXPECT_EQ(std::vector<int32_t>(fan, fan + 5), std::vector<int32_t>({50800, 431800, 63500, 127000, 15}));

  // Axis switches.
  auto setAxis = lib.Bind<int32_t(int32_t, int32_t, int32_t, int32_t)>("LRT_SetAxis");
  auto getAxis = lib.Bind<int32_t(int32_t*, int32_t*, int32_t*, int32_t*)>("LRT_GetAxis");
  struct AxisCase {
    int32_t one, two, vias, smdOnly;
    std::vector<int32_t> expected;  // straight, bend, vias, SMD only
  };
  // Straight reads 1 in every case, even with both switches at 0. Bend reads 1 as soon as either
  // of the first two switches is on, so the pair passed in cannot be recovered from the query.
  const AxisCase axisCases[] = {
      {0, 0, 1, 0, {1, 0, 1, 0}},
      {1, 0, 0, 1, {1, 1, 0, 1}},
      {0, 1, 1, 0, {1, 1, 1, 0}},
  };
  for (const AxisCase& c : axisCases) {
    setAxis(c.one, c.two, c.vias, c.smdOnly);
    // No switch ever reads -1, so an output left unwritten fails the comparison.
    int32_t out[4] = {-1, -1, -1, -1};
    getAxis(&out[0], &out[1], &out[2], &out[3]);
    EXPECT_EQ(std::vector<int32_t>(out, out + 4), c.expected) << c.one << c.two << c.vias << c.smdOnly;
  }
  // SMD only means exactly SMD routing on and through-hole routing off.
  lib.Bind<int32_t(int32_t, int32_t)>("LRT_SetTypeOfPad")(0, 2);
  int32_t out[4] = {};
  getAxis(&out[0], &out[1], &out[2], &out[3]);
  EXPECT_EQ(out[3], 0);
}

TEST(EngineExports, StrategyLayerMasks) {
  EngineLibrary lib;
  ASSERT_TRUE(lib.Loaded());
  // The names run opposite to what one may expect: the Get functions take a layer's value and
  // write it into the masks, while the Set functions read the masks and write the value back.
  auto getOne = lib.Bind<int32_t(const int32_t*, int32_t*, int32_t)>("LRT_GetMaskOneWORD");
  auto setOne = lib.Bind<int32_t(int32_t*, const int32_t*, int32_t)>("LRT_SetMaskOneWORD");
  auto getTwo = lib.Bind<int32_t(const int32_t*, int32_t*, int32_t*, int32_t)>("LRT_GetMaskTwoWORD");
  auto setTwo = lib.Bind<int32_t(int32_t*, const int32_t*, const int32_t*, int32_t)>("LRT_SetMaskTwoWORD");

  // Per layer 0..31: none, horizontal, vertical packed into two masks and read back.
  int32_t mask1 = 0, mask2 = 0;
  for (int32_t layer = 0; layer < 32; ++layer) {
    // Neighbouring layers get different values, so a bit written to the wrong layer shows up when
    // reading back.
    const int32_t v = layer % 3;
    // The masks build up over the 32 calls, so each call must leave the bits of the other layers
    // alone.
    getTwo(&v, &mask1, &mask2, layer);
  }
  for (int32_t layer = 0; layer < 32; ++layer) {
    int32_t v = -1;
    // The value comes back twice, as the result and through the pointer, and both must agree.
    EXPECT_EQ(setTwo(&v, &mask1, &mask2, layer), layer % 3);
    EXPECT_EQ(v, layer % 3) << layer;
  }
  // 31 % 3 is 1, so layer 31 is horizontal and its bit goes into the first mask, which turns
  // negative as a signed 32-bit number.
  EXPECT_LT(mask1, 0) << "layer 31 is the sign bit";

  int32_t mask = 0;
  const int32_t on = 7, off = 0;
  // Any nonzero value sets the bit. The 7 itself is not kept, which is why reading back gives 1.
  getOne(&on, &mask, 31);
  getOne(&off, &mask, 31);  // a zero value never clears
  int32_t v = -1;
  EXPECT_EQ(setOne(&v, &mask, 31), 1);
  // Layer 30 was never set, so its neighbour's bit must not leak into it.
  EXPECT_EQ(setOne(&v, &mask, 30), 0);

  // Layers outside 0..31 are refused and change nothing.
  for (int32_t layer : {-1, 32, 1000}) {
    // The value is nonzero on purpose: if a layer out of range were accepted, a bit would appear
    // in one of the masks.
    int32_t m1 = 0, m2 = 0, value = 2;
    EXPECT_EQ(getOne(&value, &m1, layer), 0);
    EXPECT_EQ(getTwo(&value, &m1, &m2, layer), 0);
    EXPECT_EQ(m1 | m2, 0);
    // 9 is not a value that reading a mask can produce, so any write by the two refused calls
    // would be seen.
    value = 9;
    EXPECT_EQ(setOne(&value, &m1, layer), 0);
    EXPECT_EQ(setTwo(&value, &m1, &m2, layer), 0);
    EXPECT_EQ(value, 9);
  }
}

}  // namespace

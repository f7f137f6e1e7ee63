// The gate swap of the Traces mode on the bundled example with the four
// gates of U2 placed as schematic components: the nets at the pins of the
// two gates change places, whether or not their nodes know the schematic
// side, and a pin of another part is refused; an arc ending on a swapped
// pin stays on its circle, and the swapped pins' tear drops go.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/automation/tear_drop_options.h"
#include "layout/data/back_annotation.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/editing/command_state.h"
#include "layout/modes/tear_drops.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/components_fixture.h"
#include "tests/layout/modes/half_circle_trace.h"
#include "tests/layout/modes/traces_fixture.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/router/saved_design_check.h"

namespace layedtest {
namespace {

using layed::Command;

rt::User& U() { return rt::TheUser(); }

constexpr int32_t kU1 = 6, kU2 = 10;
constexpr int32_t kGatePads[] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
constexpr int32_t kClk = 6, kClkN = 7, kSenseD = 9, kSenseB = 10, kG1 = 11, kG2 = 12;

class GateSwap : public layedtest::TracesTest {
 protected:
  // The editor with the example's libraries; every gate of U2 packed as a
  // schematic component; the nodes of `bothSides` (all by default) take
  // their schematic side too, the others keep the layout side alone.
  void StartWithGates(const std::vector<int32_t>& bothSides = {std::begin(kGatePads), std::end(kGatePads)}) {
    WriteSettings(layedtest::ExampleLibrarySettings());
    Start();
    for (const int32_t pad : kGatePads) {
      LayoutComponentRecord u2;
      ASSERT_NE(L_ReadComponent(kU2, u2), 0);
      int32_t error = 1, sch = 0, entry = 0;
      layed::ResolveSchematicPin(error, kU2, u2, pad, sch, entry);
      ASSERT_EQ(error, 0) << pad;
      ASSERT_NE(sch, 0) << pad;
      int32_t net = 0;
      N_SetNodeView(1);
      const int32_t node = N_FindCompEntry(kU2, pad, net);
      N_SetNodeView(0);
      ASSERT_NE(node, 0) << pad;
      if (std::find(bothSides.begin(), bothSides.end(), pad) != bothSides.end()) {
        ASSERT_NE(N_ChangeNode(net, node, sch, entry), 0) << pad;
      }
    }
  }
  static std::pair<int32_t, int32_t> Pad(int32_t component, int32_t entry) {
    SymbolEntryRecord r;
    EXPECT_NE(L_ReadEntry(component, entry, r), 0);
    return {r.x, r.y};
  }
  void ClickPad(int32_t component, int32_t entry) {
    const auto [x, y] = Pad(component, entry);
    Click(x, y, 1);
  }
  static int32_t NetAt(int32_t pad) {
    int32_t net = 0;
    N_SetNodeView(1);
    N_FindCompEntry(kU2, pad, net);
    N_SetNodeView(0);
    return net;
  }
  // How many nodes of all nets lie on the pin.
  static int32_t NodesOn(int32_t pad) {
    int32_t count = 0;
    const int32_t nets = DB_NetMap();
    int32_t cursor = OM_GetFirst(nets);
    for (int32_t net = OM_SearchMask(nets, cursor, 0, 0); net != 0; net = OM_SearchMask(nets, cursor, 0, 0)) {
      const int32_t nodes = N_NodeMap(net);
      int32_t c = OM_GetFirst(nodes);
      for (int32_t node = OM_SearchMask(nodes, c, 0, 0); node != 0; node = OM_SearchMask(nodes, c, 0, 0)) {
        NodeRecord r;
        if (N_ReadNode(net, node, r) != 0 && r.layoutComponentId == kU2 && r.layoutEntry == pad) ++count;
      }
    }
    return count;
  }
};

// With every node knowing its schematic pin, with none (a board without a
// schematic, as the example is) and with one only: each pin of the two
// gates holds exactly the net of its counterpart.
class GateSwapNodes : public GateSwap, public ::testing::WithParamInterface<std::vector<int32_t>> {};

TEST_P(GateSwapNodes, TwoGatesOfOneComponentExchangeTheirNets) {
  StartWithGates(GetParam());
  Function(1);
  Option(2);
  ClickPad(kU2, 1);
  ASSERT_EQ(Command().CommandState, 97);
  ClickPad(kU2, 4);
  EXPECT_EQ(Command().CommandState, 0);
  const std::vector<std::pair<int32_t, int32_t>> want = {{1, kClkN},   {4, kClk}, {2, kSenseD},
                                                         {5, kSenseB}, {3, kG2},  {6, kG1}};
  for (const auto& [pad, net] : want) {
    EXPECT_EQ(NetAt(pad), net) << "pin " << pad;
    EXPECT_EQ(NodesOn(pad), 1) << "pin " << pad;
  }
}

INSTANTIATE_TEST_SUITE_P(SchematicSides, GateSwapNodes,
                         ::testing::Values(std::vector<int32_t>(std::begin(kGatePads), std::end(kGatePads)),
                                           std::vector<int32_t>{}, std::vector<int32_t>{3}));

// A trace end on a swapped pin follows its node to the other pin: an arc
// there is fitted to the new end with its old sweep, both ends on its circle
// (the film draws the arc to its circle, the view to its ends).
TEST_F(GateSwap, AnArcEndingOnASwappedPinStaysOnItsCircle) {
  struct Case {
    const char* what;
    int16_t option;  // 2 gate swap, 1 pin swap between components
  };
  for (const Case c : {Case{"gate swap", 2}, Case{"pin swap", 1}}) {
    SCOPED_TRACE(c.what);
    StartWithGates();
    N_SetNodeView(1);
    int32_t net = 0;
    const int32_t node = N_FindCompEntry(kU2, 1, net);
    ASSERT_NE(node, 0);
    // A half circle from pin 1 to a free point beside it.
    const auto [x1, y1] = Pad(kU2, 1);
    const int32_t radius = 254000;
    const int32_t trace = T_CreateTrace(0, 1, net);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, node, 2, 25400), 0);
    ASSERT_NE(T_InsertArcRecord(trace, -1, 0, -radius, 0, radius), 0);
    ASSERT_NE(
        T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x1 - 2 * radius, y1), 2, 25400),
        0);
    Function(1);
    Option(c.option);
    ClickPad(kU2, 1);
    ASSERT_EQ(Command().CommandState, c.option == 2 ? 97 : 98);
    ClickPad(kU2, 4);
    ASSERT_EQ(Command().CommandState, 0);
    ASSERT_EQ(NetAt(4), kClk);

    layedtest::HalfCircleTrace t;
    ASSERT_TRUE(layedtest::ReadHalfCircleTrace(trace, t));
    const TraceVertexRecord &start = t.start, &end = t.end;
    EXPECT_EQ(std::pair(start.x, start.y), Pad(kU2, 4)) << "the end follows its node";
    EXPECT_EQ(std::pair(end.x, end.y), std::pair(x1 - 2 * radius, y1));
    layedtest::ExpectStillAHalfCircle(t);
    TearDown();
    SetUp();
  }
}

// The tear drops on the two swapped pins (tagged with their nodes) would be
// left on a pad of the other net: they go; a drop on another pin stays.
TEST_F(GateSwap, TheTearDropsOfTheSwappedPinsGo) {
  for (const auto& [what, option] : {std::pair{"gate swap", 2}, {"pin swap", 1}}) {
    SCOPED_TRACE(what);
    StartWithGates();
    const int32_t copper = layed::SpecialSymbolId(layed::kCopperOffset);
    const auto drop = [copper](int32_t component, int32_t pad) {
      int32_t net = 0;
      N_SetNodeView(1);
      const int32_t node = N_FindCompEntry(component, pad, net);
      ASSERT_NE(node, 0);
      ItemRecord r;
      r.kind = KRN_ITEM_TRIANGLE;
      r.status = 5;
      r.link = net;
      std::tie(r.x, r.y) = Pad(component, pad);
      r.x += 100000;
      r.layerByte = 96 + 2;
      r.style = KRN_ITEM_FILLED;
      r.width = node;
      r.shape1 = r.shape3 = -100000;
      r.shape2 = 40000;
      r.shape4 = -40000;
      ASSERT_NE(OA_Add(S_SymbolItemArray(copper), layed::MakeItem(r, "")), 0);
    };
    drop(kU2, 1);
    drop(kU2, 4);
    drop(kU1, 1);
    Function(1);
    Option(static_cast<int16_t>(option));
    ClickPad(kU2, 1);
    ClickPad(kU2, 4);
    ASSERT_EQ(NetAt(4), kClk);
    std::vector<int32_t> tags;
    const int32_t items = S_SymbolItemArray(copper);
    for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
      ItemRecord r;
      if (I_ReadItem(OA_Object(items, k), r) != 0 && (r.status & 4) != 0) tags.push_back(r.width);
    }
    int32_t net = 0;
    N_SetNodeView(1);
    EXPECT_EQ(tags, std::vector<int32_t>{N_FindCompEntry(kU1, 1, net)});
    TearDown();
    SetUp();
  }
}

// CLK's trace leaves U2.1 for a via beside it and goes on to a bend, with
// tear drops on the pin and on both sides of the via. A swap takes the
// trace end to U2.4: the via's drop toward U2.1 would be left reaching onto
// U2.1's pad, now CLKN's, a short on the film. It goes with the pin's drop;
// the via's drop toward the bend stays.
TEST_F(GateSwap, TheViaDropTowardASwappedPinGoes) {
  for (const auto& [what, option] : {std::pair{"gate swap", 2}, {"pin swap", 1}}) {
    SCOPED_TRACE(what);
    StartWithGates();
    N_SetNodeView(1);
    int32_t net = 0;
    const int32_t node = N_FindCompEntry(kU2, 1, net);
    ASSERT_NE(node, 0);
    const auto [x, y] = Pad(kU2, 1);
    const int32_t viaX = x - 127000, viaY = y;
    const int32_t via = V_CreateVia(0, 1 | 2, viaX, viaY, 1, KRN_VIA_THROUGH_MASK);
    const int32_t trace = T_CreateTrace(0, 1, net);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, node, 2, kWidth), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 2, kWidth), 0);
    ASSERT_NE(
        T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, viaX, viaY - 1016000), 2, kWidth),
        0);
    layed::TearDropOptions() = frame::kDefaultTearDrop;
    layed::TearDropOptions().onVias = 1;
    layed::TearDropOptions().ratio = 2.5;
    layed::PlaceTearDrops(2, 0, 0);
    const auto drops = [node, via, viaY] {
      std::vector<std::string> found;
      const int32_t items = S_SymbolItemArray(layed::SpecialSymbolId(layed::kCopperOffset));
      for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
        ItemRecord r;
        if (I_ReadItem(OA_Object(items, k), r) == 0 || (r.status & 4) == 0) continue;
        found.push_back(r.width == node                 ? "pin"
                        : r.width == -via && r.y < viaY ? "via to the bend"
                        : r.width == -via               ? "via to the pin"
                                                        : "other");
      }
      std::sort(found.begin(), found.end());
      return found;
    };
    ASSERT_EQ(drops(), (std::vector<std::string>{"pin", "via to the bend", "via to the pin"}));
    ASSERT_EQ(saved_design::CopperItemViolations(saved_design::CheckSavedDesign(1000)),
              std::vector<std::string>{});
    Function(1);
    Option(static_cast<int16_t>(option));
    ClickPad(kU2, 1);
    ClickPad(kU2, 4);
    ASSERT_EQ(NetAt(4), kClk);
    EXPECT_EQ(drops(), std::vector<std::string>{"via to the bend"});
    EXPECT_EQ(saved_design::CopperItemViolations(saved_design::CheckSavedDesign(1000)),
              std::vector<std::string>{});
    TearDown();
    SetUp();
  }
}

// A pin swap between two pins of one gate that the schematic does not hold
// yet (the example has no schematic): the swap places the gate once, and
// both pins' nodes take it. The second pin was resolved against the
// component as read before the first placed the gate, and placed it again:
// two schematic components for one gate of U2.
TEST_F(GateSwap, APinSwapInsideAGateNotPlacedYetPlacesItOnce) {
  WriteSettings(layedtest::ExampleLibrarySettings());
  Start();
  Function(1);
  Option(1);
  ClickPad(kU2, 1);
  ASSERT_EQ(Command().CommandState, 98);
  ClickPad(kU2, 2);
  ASSERT_EQ(Command().CommandState, 0);
  EXPECT_EQ(NetAt(1), kSenseB);
  EXPECT_EQ(NetAt(2), kClk);
  std::vector<int32_t> gates;
  const int32_t map = DB_SchCompMap();
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0)) {
    SchematicComponentRecord r;
    if (C_ReadComponent(id, r) != 0 && r.layoutComponentId == kU2 && r.gateNumber == 1) gates.push_back(id);
  }
  ASSERT_EQ(gates.size(), 1U);
  for (const int32_t pad : {1, 2}) {
    int32_t net = 0;
    N_SetNodeView(1);
    const int32_t id = N_FindCompEntry(kU2, pad, net);
    N_SetNodeView(0);
    NodeRecord node;
    ASSERT_NE(N_ReadNode(net, id, node), 0) << "pin " << pad;
    EXPECT_EQ(node.schComponentId, gates[0]) << "pin " << pad;
  }
}

// A trace on the bottom follows its node, in a swap, onto a surface pad on
// the top and would end there on a layer without the pad's copper: VIN's
// trace from R4.1 to R5.1 with R5.1 swapped for C4.1 (one more island of
// VIN's pins on the board), and a trace from U2.1 with U2's first gate
// swapped for its second, whose pin 4 is given a surface pad. The swap is
// refused naming the pin and the layer; the command goes on and the nets
// stay where they were.
TEST_F(GateSwap, ASwapBringingABottomTraceOntoATopSurfacePadIsRefused) {
  struct Case {
    const char* what;
    int16_t option;  // 1 pin swap between components, 2 gate swap
    const char *from, *to;
    int32_t fromPin, toPin;
    const char* message;
  };
  for (const Case c : {Case{"pin swap", 1, "R5", "C4", 1, 1, "Can't connect C4,1 on Solder Side"},
                       Case{"gate swap", 2, "U2", "U2", 1, 4, "Can't connect U2,4 on Solder Side"}}) {
    SCOPED_TRACE(c.what);
    StartWithGates();
    const int32_t from = OM_FindName(DB_LayCompMap(), c.from), to = OM_FindName(DB_LayCompMap(), c.to);
    N_SetNodeView(1);
    int32_t fromNet = 0, toNet = 0;
    const int32_t node = N_FindCompEntry(from, c.fromPin, fromNet);
    ASSERT_NE(node, 0);
    N_FindCompEntry(to, c.toPin, toNet);
    const int32_t trace = T_CreateTrace(0, 1, fromNet);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, node, 29, kWidth), 0);
    if (c.option == 1) {
      ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, kR4Pin1Node, 29, kWidth), 0);
    } else {
      const auto [x, y] = Pad(from, c.fromPin);
      ASSERT_NE(
          T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, x, y - 508000), 29, kWidth), 0);
      LayoutComponentRecord u2;
      ASSERT_NE(L_ReadComponent(to, u2), 0);
      const int32_t surface = S_MakePadStack();
      AddPadDisc(surface, KRN_LAYOUT_LAYER_BYTE + 2, 30000);
      ASSERT_NE(OM_Add(S_SymbolPadStackMap(u2.packageId), surface, 3), 0);
      SymbolEntryRecord pad;
      ASSERT_NE(S_ReadEntry(u2.packageId, c.toPin, pad), 0);
      ASSERT_NE(S_ChangeEntryPA(u2.packageId, c.toPin, 3, pad.textOffsetY, pad.textRotation), 0);
    }
    // The islands of copper the pins of the trace's net lie on in the saved design.
    const std::string netName = O_GetName(N_Net(fromNet));
    const auto islands = [&netName] {
      const saved_design::Report report = saved_design::CheckSavedDesign(1000);
      for (const saved_design::NetIslands& n : report.split)
        if (n.net == netName) return n.islands;
      return 1;
    };
    const int32_t before = islands();
    Function(1);
    Option(c.option);
    ClickPad(from, c.fromPin);
    ASSERT_EQ(Command().CommandState, c.option == 1 ? 98 : 97);
    U().AnswerBox(1);
    ClickPad(to, c.toPin);
    EXPECT_EQ(Command().CommandState, c.option == 1 ? 98 : 97);
    EXPECT_EQ(islands(), before);
    EXPECT_EQ(BoxTexts().empty() ? std::string() : BoxTexts().back(), c.message);
    N_SetNodeView(1);
    int32_t net = 0;
    EXPECT_EQ(N_FindCompEntry(from, c.fromPin, net), node);
    EXPECT_EQ(net, fromNet);
    N_FindCompEntry(to, c.toPin, net);
    EXPECT_EQ(net, toNet);
    TearDown();
    SetUp();
  }
}

TEST_F(GateSwap, PinOfAnotherPartIsRefusedAndTheCommandGoesOn) {
  StartWithGates();
  Function(1);
  Option(2);
  ClickPad(kU2, 1);
  ASSERT_EQ(Command().CommandState, 97);
  U().AnswerBox(1);
  ClickPad(kU1, 1);
  EXPECT_EQ(Command().CommandState, 97);
  ASSERT_FALSE(BoxTexts().empty());
  EXPECT_NE(BoxTexts().back().find("Swap error: part is not the same in: U1"), std::string::npos)
      << BoxTexts().back();
  EXPECT_EQ(NetAt(1), kClk);
}

}  // namespace
}  // namespace layedtest

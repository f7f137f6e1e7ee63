// The part or package of a placed component exchanged through the library
// dialog's answer: surviving gates keep their identity and place, the
// others go with their file objects; pins the new package lacks lose their
// nodes and trace ends, whose copper stays where it was; the tear drops of
// pins the new package moves go; a part assigned to a package-only
// component joins its supply pins to their nets; the component keeps its
// name and placement.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "frame/design_attach.h"
#include "layout/data/board.h"
#include "layout/data/items.h"
#include "layout/data/nets.h"
#include "layout/dialogs/layicmpd.h"
#include "layout/editing/command_state.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/components_fixture.h"
#include "tests/layout/modes/half_circle_trace.h"
#include "tests/platform/kernel/design_builders.h"
#include "tests/router/saved_design_check.h"

namespace {

using layedtest::ComponentsMode;

constexpr int32_t kGrid = 127000;

std::string FileName(const char* prefix, int32_t gate) {
  const std::string hierarchy = "00" + std::to_string(frame::Design().currentHierarchy);
  return prefix + hierarchy.substr(hierarchy.size() - 2) + std::to_string(gate);
}

// A drilled package of `pins` pins in a row, `pitch` apart.
int32_t MakePackage(const char* name, int32_t pins, int32_t pitch = 254000) {
  const int32_t id = S_CreateSymbol(0, name);
  EXPECT_NE(id, 0);
  const int32_t stack = S_MakePadStack();
  S_ChangePadStackHole(stack, 80000, 0);
  AddPadDisc(stack, KRN_LAYOUT_LAYER_BYTE + 2, 60000);
  EXPECT_EQ(OM_Add(S_SymbolPadStackMap(id), stack, 1), 1);
  for (int32_t k = 1; k <= pins; ++k) {
    EXPECT_EQ(S_InsertEntry(id, k - 1, (k - 1) * pitch, 0), k);
    S_ChangeEntryPA(id, k, 1, 0, 0);
  }
  return id;
}

int32_t PinNode(int32_t component, int32_t pin) {
  N_SetNodeView(1);
  int32_t net = 0;
  return N_FindCompEntry(component, pin, net);
}

class ComponentExchange : public ComponentsMode {
 protected:
  // Function 2 on the component's pin 1 with the dialog's answer.
  static void Exchange(int32_t component, const std::string& part, const std::string& package) {
    AnswerLibraryDialog(part, package, "");
    Function(2);
    SymbolEntryRecord pin;
    ASSERT_NE(L_ReadEntry(component, 1, pin), 0);
    ClickBoard(pin.x, pin.y);
    EXPECT_EQ(layed::Command().CommandState, 0);
  }

  // U9 of the part (none when empty) and package made through the dialog at
  // (20, 58) grid, its pins `first` to `last` each on a new net of its own
  // named `prefix` and the pin number.
  void PlaceU9(const char* part, const char* package, int32_t first, int32_t last,
               const std::string& prefix) {
    AnswerLibraryDialog(part, package, "U9");
    u9_ = PlaceNew(part[0] == 0 ? 1 : 0, 20 * kGrid, 58 * kGrid, "U9");
    ASSERT_NE(u9_, 0);
    nets_.assign(last + 1, 0);
    nodes_.assign(last + 1, 0);
    for (int32_t k = first; k <= last; ++k) {
      nets_[k] = N_CreateNet(0, 4, (prefix + std::to_string(k)).c_str());
      int32_t error = 1;
      layed::CreatePinNode(error, u9_, k, nets_[k], nodes_[k]);
      ASSERT_EQ(error, 0) << k;
    }
  }

  int32_t u9_ = 0;
  std::vector<int32_t> nets_, nodes_;  // by pin
};

TEST_F(ComponentExchange, AFourGatePartExchangedForATwoGatePartKeepsGatesOneAndTwo) {
  Start();
  AnswerLibraryDialog("74HC00", "SOIC14", "U5");
  const int32_t x = 50 * kGrid, y = 55 * kGrid;
  const int32_t u5 = PlaceNew(0, x, y, "U5");
  ASSERT_EQ(Read(u5).gateCount, 4);
  std::vector<SchematicComponentRecord> before(5);
  std::vector<int32_t> gates(5);
  for (int32_t g = 1; g <= 4; ++g) {
    gates[g] = L_GetSchCompId(u5, g);
    ASSERT_NE(F_CreateFile(0, FileName("!SEX", gates[g]).c_str()), 0);
  }
  // Gate 1 moved on its page: its place is kept.
  ASSERT_NE(O_ChangePosition(C_Component(gates[1]), 123000, 456000), 0);
  for (int32_t g = 1; g <= 4; ++g) ASSERT_NE(C_ReadComponent(gates[g], before[g]), 0);

  ASSERT_NO_FATAL_FAILURE(Exchange(u5, "LM393", "SOIC8"));

  const LayoutComponentRecord after = Read(u5);
  EXPECT_EQ(std::string(after.name), "U5");
  EXPECT_EQ(std::pair(after.x, after.y), std::pair(x, y));
  DeviceRecord part;
  ASSERT_NE(D_ReadDevice(after.partId, part), 0);
  EXPECT_EQ(std::string(part.name), "LM393");
  ASSERT_EQ(after.gateCount, 2);
  for (int32_t g = 1; g <= 2; ++g) {
    EXPECT_EQ(L_GetSchCompId(u5, g), gates[g]) << g;
    SchematicComponentRecord s;
    ASSERT_NE(C_ReadComponent(gates[g], s), 0) << g;
    EXPECT_EQ(std::pair(s.x, s.y), std::pair(before[g].x, before[g].y)) << g;
    EXPECT_EQ(s.pageId, before[g].pageId) << g;
    EXPECT_EQ(std::string(s.name), "U5/" + std::to_string(g));
  }
  for (int32_t g = 3; g <= 4; ++g) {
    SchematicComponentRecord s;
    EXPECT_EQ(C_ReadComponent(gates[g], s), 0) << g;
    EXPECT_EQ(OM_FindName(DB_FileMap(), FileName("!SEX", gates[g]).c_str()), 0) << g;
  }
}

TEST_F(ComponentExchange, ASixteenPinPackageExchangedForFourteenPinsDropsPinsFifteenAndSixteen) {
  Start();
  MakePackage("P16", 16);
  const int32_t p14 = MakePackage("P14", 14);
  // Each pin in a net of its own; traces to pins 15 and 16.
  ASSERT_NO_FATAL_FAILURE(PlaceU9("", "P16", 1, 16, "P"));
  const int32_t u9 = u9_;
  std::vector<int32_t> traces;
  for (int32_t k = 15; k <= 16; ++k) {
    SymbolEntryRecord pin;
    ASSERT_NE(L_ReadEntry(u9, k, pin), 0);
    const int32_t trace = T_CreateTrace(0, 1, nets_[k]);
    ASSERT_NE(
        T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, pin.x, pin.y + 1000000), 2, 254000),
        0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_NODE, nodes_[k], 2, 254000), 0);
    traces.push_back(trace);
  }
  const LayoutComponentRecord before = Read(u9);

  ASSERT_NO_FATAL_FAILURE(Exchange(u9, "", "P14"));

  const LayoutComponentRecord after = Read(u9);
  EXPECT_EQ(after.packageId, p14);
  EXPECT_EQ(std::string(after.name), "U9");
  EXPECT_EQ(std::pair(after.x, after.y), std::pair(before.x, before.y));
  EXPECT_EQ(after.rotation, before.rotation);
  EXPECT_EQ(after.status & 2, before.status & 2);
  for (int32_t k = 1; k <= 16; ++k) EXPECT_EQ(PinNode(u9, k) != 0, k <= 14) << k;
  for (const int32_t trace : traces) {
    TraceVertexRecord r;
    EXPECT_EQ(T_SearchRecordMaskRef(trace, 1, KRN_REC_NODE, 0, r), 0)
        << "trace " << trace << " still ends on a pin";
  }
}

// A package-only component given a part through the part library dialog
// (option 0 down): the part's supply pins join their supply nets and a net
// already on a gate pin learns that gate's pin.
TEST_F(ComponentExchange, APartAssignedThroughTheDialogJoinsItsPinsToTheirNets) {
  Start();
  const auto dialogs = layed::LibraryDialog().show;
  ASSERT_NO_FATAL_FAILURE(PlaceU9("", "SOIC8", 1, 1, "LOAD"));
  const int32_t u9 = u9_;
  layed::LibraryDialog().show = dialogs;
  rt::TheUser().OnShown("LAYICMPD", [](rt::Form& f) {
    auto& d = static_cast<layed::LAYICMPD&>(f);
    rt::TheUser().GridClick(d.F_Libs, 2, 1);
    rt::TheUser().Choose(d.F_BrowseList(0), "LM393");
    rt::TheUser().Click(d.F_Accept);
  });
  Function(2);
  Option(0);
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(u9, 1, pin), 0);
  ClickBoard(pin.x, pin.y);

  const LayoutComponentRecord after = Read(u9);
  ASSERT_NE(after.partId, 0);
  EXPECT_EQ(after.partId, OM_FindName(DB_DeviceMap(), "LM393"));
  ASSERT_EQ(after.gateCount, 2);
  N_SetNodeView(1);
  for (const auto& [entry, name] : {std::pair{8, "VDD"}, {4, "GND"}, {1, "LOAD1"}}) {
    int32_t net = 0;
    EXPECT_NE(N_FindCompEntry(u9, entry, net), 0) << "pin " << entry;
    EXPECT_NE(net, 0) << "pin " << entry;
    EXPECT_EQ(net, OM_FindName(DB_NetMap(), name)) << "pin " << entry;
  }
  NodeRecord r;
  ASSERT_NE(N_ReadNode(nets_[1], nodes_[1], r), 0);
  EXPECT_EQ(r.schComponentId, L_GetSchCompId(u9, 1)) << "the output's gate";
  EXPECT_NE(r.schEntry, 0);
}

// Traces to the pins a new package lacks lose their pin but keep their
// copper where it was: their ends stay where the old pads were, not at the
// board's origin, where the film would draw them across the board.
struct DroppedPins {
  const char* oldPart;
  const char* oldPackage;
  const char* newPart;
  const char* newPackage;
  int32_t firstDropped, lastDropped;
};

class DroppedPinTraces : public ComponentExchange, public ::testing::WithParamInterface<DroppedPins> {};

INSTANTIATE_TEST_SUITE_P(ComponentExchange, DroppedPinTraces,
                         ::testing::Values(DroppedPins{"", "P16", "", "P14", 15, 16},
                                           DroppedPins{"74HC00", "SOIC14", "LM393", "SOIC8", 9, 13}),
                         [](const auto& info) { return info.param.oldPart[0] == 0 ? "Package" : "Part"; });

TEST_P(DroppedPinTraces, KeepTheirCopperWhereItWas) {
  const DroppedPins& c = GetParam();
  Start();
  MakePackage("P16", 16);
  MakePackage("P14", 14);
  ASSERT_NO_FATAL_FAILURE(PlaceU9(c.oldPart, c.oldPackage, c.firstDropped, c.lastDropped, "D"));
  const int32_t u9 = u9_;
  std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> traces;
  for (int32_t k = c.firstDropped; k <= c.lastDropped; ++k) {
    SymbolEntryRecord pin;
    ASSERT_NE(L_ReadEntry(u9, k, pin), 0);
    const int32_t trace = T_CreateTrace(0, 1, nets_[k]);
    ASSERT_NE(
        T_InsertRecord(trace, 0, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, pin.x, pin.y + 1000000), 2, 25400),
        0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_NODE | 1, nodes_[k], 2, 25400), 0);
    traces.push_back({trace, {{pin.x, pin.y + 1000000}, {pin.x, pin.y}}});
  }

  ASSERT_NO_FATAL_FAILURE(Exchange(u9, c.newPart, c.newPackage));

  for (const auto& [trace, points] : traces) {
    std::vector<std::pair<int32_t, int32_t>> now;
    TraceVertexRecord r;
    for (int32_t i = 1; T_ReadRecord(trace, i, r) == 1; ++i) {
      EXPECT_NE(r.Kind(), KRN_REC_NODE) << "trace " << trace << " still ends on a pin";
      now.emplace_back(r.x, r.y);
    }
    EXPECT_EQ(now, points) << "trace " << trace;
  }
}

// The new package puts pin 2 elsewhere: the trace's end follows its node
// there, and an arc beside that end is fitted to it.
TEST_F(ComponentExchange, AnArcEndingOnAPinThatTheNewPackageMovesStaysOnItsCircle) {
  Start();
  MakePackage("P4", 4);
  MakePackage("P4W", 4, 508000);
  ASSERT_NO_FATAL_FAILURE(PlaceU9("", "P4", 2, 2, "ARC"));
  const int32_t u9 = u9_;
  SymbolEntryRecord pin;
  ASSERT_NE(L_ReadEntry(u9, 2, pin), 0);
  // A half circle from pin 2 up to a free point.
  const int32_t trace = T_CreateTrace(0, 1, nets_[2]);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, nodes_[2], 2, 25400), 0);
  ASSERT_NE(T_InsertArcRecord(trace, -1, 0, 0, 254000, 254000), 0);
  ASSERT_NE(
      T_InsertRecord(trace, -1, KRN_REC_BEND | 1, T_CreateBendPoint(0, 1, pin.x, pin.y + 508000), 2, 25400),
      0);

  ASSERT_NO_FATAL_FAILURE(Exchange(u9, "", "P4W"));

  layedtest::HalfCircleTrace t;
  ASSERT_TRUE(layedtest::ReadHalfCircleTrace(trace, t));
  EXPECT_EQ(std::pair(t.start.x, t.start.y), std::pair(pin.x + 254000, pin.y))
      << "the end is on the moved pin";
  EXPECT_EQ(std::pair(t.end.x, t.end.y), std::pair(pin.x, pin.y + 508000));
  layedtest::ExpectStillAHalfCircle(t);
}

// The new package puts pins 2 to 4 elsewhere: their tear drops, left where
// the old pads were, would lie on another net's pad (pin 3's drop on the
// new pin 2); they go, as does the drop of a via on pin 2's trace that
// points toward the pin, and the drop of pin 1, which stays, is kept.
TEST_F(ComponentExchange, TheTearDropsOfPinsTheNewPackageMovesGo) {
  Start();
  MakePackage("P4", 4);
  MakePackage("P4W", 4, 508000);
  ASSERT_NO_FATAL_FAILURE(PlaceU9("", "P4", 1, 4, "T"));
  const int32_t u9 = u9_;
  const std::vector<int32_t>& nodes = nodes_;
  const int32_t copper = layed::SpecialSymbolId(layed::kCopperOffset);
  for (int32_t k = 1; k <= 4; ++k) {
    const int32_t net = nets_[k];
    // A drop on the pad pointing up, tagged with the pin's node.
    SymbolEntryRecord pin;
    ASSERT_NE(L_ReadEntry(u9, k, pin), 0);
    ItemRecord r;
    r.kind = KRN_ITEM_TRIANGLE;
    r.status = 5;
    r.link = net;
    r.x = pin.x;
    r.y = pin.y + 100000;
    r.layerByte = KRN_LAYOUT_LAYER_BYTE + 2;
    r.style = KRN_ITEM_FILLED;
    r.width = nodes[k];
    r.shape1 = 40000;
    r.shape2 = r.shape4 = -100000;
    r.shape3 = -40000;
    ASSERT_NE(OA_Add(S_SymbolItemArray(copper), layed::MakeItem(r, "")), 0);
    if (k != 2) continue;
    // Pin 2's trace runs up to a via whose drop points back down to the pin.
    const int32_t via = V_CreateVia(0, 1 | 2, pin.x, pin.y + 508000, 1, KRN_VIA_THROUGH_MASK);
    const int32_t trace = T_CreateTrace(0, 1, net);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE | 1, nodes[k], 2, 25400), 0);
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_VIA | 1, via, 2, 25400), 0);
    r.y = pin.y + 408000;
    r.width = -via;
    r.shape1 = -40000;
    r.shape2 = r.shape4 = 100000;
    r.shape3 = 40000;
    ASSERT_NE(OA_Add(S_SymbolItemArray(copper), layed::MakeItem(r, "")), 0);
  }
  ASSERT_TRUE(saved_design::CheckSavedDesign(1000).violations.empty());

  ASSERT_NO_FATAL_FAILURE(Exchange(u9, "", "P4W"));

  const saved_design::Report report = saved_design::CheckSavedDesign(1000);
  EXPECT_TRUE(report.violations.empty()) << report.Describe();
  std::vector<int32_t> tags;
  const int32_t items = S_SymbolItemArray(copper);
  for (int32_t k = 1; k <= OA_GetCount(items); ++k) {
    ItemRecord r;
    if (I_ReadItem(OA_Object(items, k), r) != 0 && (r.status & 4) != 0) tags.push_back(r.width);
  }
  EXPECT_EQ(tags, std::vector<int32_t>{nodes[1]});
}

}  // namespace

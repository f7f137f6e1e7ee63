// Components with packaged gates on the example: a two-gate part from the
// second library created, renamed and deleted; gates made for pads by
// back-annotation; the grid-of-copies extent.
#include "layout/data/component_ops.h"

#include <gtest/gtest.h>

#include <compare>
#include <set>
#include <string>
#include <vector>

#include "frame/system_tables.h"
#include "layout/data/back_annotation.h"
#include "layout/data/libraries.h"
#include "layout/data/nets.h"
#include "layout/data/packaging.h"
#include "layout/data/pin_layers.h"
#include "layout/data/trace_changes.h"
#include "tests/layout/data/example_fixture.h"
#include "tests/layout/data/kernel_refusals.h"

namespace {

using layed::Components;
using layedtest::ExampleTest;

// The defaulted comparison orders by status, then text, which the multiset needs for sorting. In
// the tests below 130 marks the component's name, 132 the part text and 144 a pin text.
struct TextSeen {
  int32_t status;
  std::string text;
  auto operator<=>(const TextSeen&) const = default;
};

// A multiset ignores the order of the texts in the gate's array but still counts a text that
// appears twice, so a replacement that was added without removing the old text shows up.
std::multiset<TextSeen> GateTexts(int32_t gate) {
  std::multiset<TextSeen> seen;
  const int32_t texts = C_CompTextArray(gate);
  for (int32_t i = 1; i <= OA_GetCount(texts); ++i) {
    ItemRecord r;
    // Items of other kinds are left out, so the expected sets name texts only.
    if (I_ReadItem(C_CompText(gate, i), r) == KRN_ITEM_TEXT) seen.insert({r.status, r.text});
  }
  return seen;
}

// A gate that does not exist gives an empty name, so a comparison fails cleanly instead of reading
// an unfilled record.
std::string GateName(int32_t gate) {
  SchematicComponentRecord r;
  return C_ReadComponent(gate, r) != 0 ? r.name : "";
}

// Finds the net and node of a component's pad, with 0 for both when the pad has no node. The node
// view is shared state: the search needs the layout view to match layout components, and the
// schematic view is set again before returning.
int32_t PinNet(int32_t component, int32_t pad, int32_t& node) {
  int32_t net = 0;
  N_SetNodeView(KRN_VIEW_LAYOUT);
  node = N_FindCompEntry(component, pad, net);
  N_SetNodeView(KRN_VIEW_SCHEMATIC);
  return node == 0 ? 0 : net;
}

// Runs on the example design and adds a component whose part, package and gate symbol come from
// the libraries, so that each test starts with known gates and pads.
class ComponentOps : public ExampleTest {
 protected:
  // The dual comparator of the second library, placed as "U9"; its gates
  // take `gateSymbol` when given.
  int32_t CreateComparator(int32_t gateSymbol = -1, int32_t expectedError = 0) {
    int32_t error = 1, part = 0, package = 0, symbol = 0, index = 0;
    std::string source;
    layed::FindOrLoadPart(error, "LM393", part, source, index);
    EXPECT_EQ(index, 2);
    // The id changes here, so the returned one must replace the old in `part`; the component and
    // both gate rows refer to it below.
    part = OM_ChangeId(DB_DeviceMap(), part, 0);
    layed::FindOrLoadSymbol(error, layed::kPackage, "SOIC8", package, source, index);
    layed::FindOrLoadSymbol(error, layed::kSchematicSymbol, "OPAMP", symbol, source, index);
    symbol = OM_ChangeId(DB_SymbMap(), symbol, 0);
    layed::ComponentInfoRecord info;
    info.status = 1;
    info.x = 5000000;
    info.y = 5000000;
    info.packageId = package;
    info.partId = part;
    info.itemMask = 1;
    info.gateCount = 2;
    info.name = "U9";
    auto& rows = Components().gateInfoList;
    // Gates are numbered from 1, so two gates need three rows and row 0 stays blank.
    rows.assign(3, layed::GateInfoRecord{});
    for (int32_t g = 1; g <= 2; ++g) {
      rows[g].symbolId = gateSymbol < 0 ? symbol : gateSymbol;
      // The name stays OPAMP even when the caller passes another symbol, and messages about the
      // gate quote this name, not that of the symbol in use.
      rows[g].symbolName = "OPAMP";
      rows[g].partId = part;
      rows[g].partName = "LM393";
      rows[g].gateNumber = g;
      rows[g].partGateText = g == 1 ? "LM393,A" : "LM393,B";
    }
    // The new component's id comes back in info.id, which the helper returns even if the error
    // check below fails.
    layed::CreateLayoutComponent(error, info, 1);
    EXPECT_EQ(error, expectedError);
    return info.id;
  }
};

TEST_F(ComponentOps, ATwoGatePartGetsItsGatesTextsAndSupplyNets) {
  const int32_t gnd = OM_FindName(DB_NetMap(), "GND");
  // VDD must not exist yet, while GND must: the two supply pins then take the two different paths
  // checked at the end.
  ASSERT_EQ(OM_FindName(DB_NetMap(), "VDD"), 0);
  const int32_t id = CreateComparator();
  LayoutComponentRecord record;
  ASSERT_NE(L_ReadComponent(id, record), 0);
  ASSERT_EQ(record.gateCount, 2);
  const int32_t gateA = L_GetSchCompId(id, 1), gateB = L_GetSchCompId(id, 2);
  EXPECT_EQ(GateName(gateA), "U9/1");
  EXPECT_EQ(GateName(gateB), "U9/2");
  // Gate A owns pads 1 to 3 and gate B pads 5 to 7. Pads 4 and 8 are the supply pins, belong to
  // neither gate and so get no text.
  EXPECT_EQ(GateTexts(gateA),
            (std::multiset<TextSeen>{{130, "U9"}, {132, "LM393,A"}, {144, "1"}, {144, "2"}, {144, "3"}}));
  EXPECT_EQ(GateTexts(gateB),
            (std::multiset<TextSeen>{{130, "U9"}, {132, "LM393,B"}, {144, "5"}, {144, "6"}, {144, "7"}}));

  // Supply pins: the missing net is made named power, the existing one joined.
  const int32_t vdd = OM_FindName(DB_NetMap(), "VDD");
  ASSERT_NE(vdd, 0);
  NetRecord net;
  ASSERT_NE(N_ReadNet(vdd, net), 0);
  EXPECT_EQ(net.status, 6);
  int32_t node = 0;
  EXPECT_EQ(PinNet(id, 8, node), vdd);
  NodeRecord n;
  ASSERT_NE(N_ReadNode(vdd, node, n), 0);
  // A supply pin has a layout side only, so its node names no gate.
  EXPECT_EQ(n.schComponentId, 0);
  EXPECT_EQ(PinNet(id, 4, node), gnd);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ComponentOps, APinMissingFromTheGatesSymbolIsReportedAndTheOtherPinsGetTexts) {
  int32_t error = 1, symbol = 0, index = 0;
  std::string source;
  layed::FindOrLoadSymbol(error, layed::kSchematicSymbol, "CAPPOL", symbol, source, index);
  ASSERT_EQ(error, 0);
  symbol = OM_ChangeId(DB_SymbMap(), symbol, 0);
  const int32_t id = CreateComparator(symbol);  // entries "+" and "-" only
  // The output pin, pad 1 here and pad 7 on gate B, has no entry in this symbol and so gets no
  // text. Its failure must not stop the remaining pins or the creation, which still ends with
  // error 0.
  EXPECT_EQ(GateTexts(L_GetSchCompId(id, 1)),
            (std::multiset<TextSeen>{{130, "U9"}, {132, "LM393,A"}, {144, "3"}, {144, "2"}}));
  EXPECT_EQ(GateTexts(L_GetSchCompId(id, 2)),
            (std::multiset<TextSeen>{{130, "U9"}, {132, "LM393,B"}, {144, "5"}, {144, "6"}}));
  // There is one message for each gate. It says OPAMP, the name in the gate's row, although the
  // symbol passed in is CAPPOL.
  EXPECT_EQ(Boxes(), std::vector<std::string>(2, "Can't find entry in Symbol/Package: OPAMP/OUT"));
}

TEST_F(ComponentOps, AComponentWhoseGatesAllFailIsRemovedWithOneMoreMessage) {
  // Counted beforehand, so that the check below shows the component was taken out again and not
  // just left without a name.
  const int32_t components = OM_GetCount(DB_LayCompMap());
  CreateComparator(9999, 1);  // no such symbol
  EXPECT_EQ(OM_FindName(DB_LayCompMap(), "U9"), 0);
  EXPECT_EQ(OM_GetCount(DB_LayCompMap()), components);
  EXPECT_EQ(OM_GetCount(DB_SchCompMap()), 0);
  // Two messages come from the two gates and the third from the component itself.
  EXPECT_EQ(Boxes(), std::vector<std::string>(3, "Can't create Component: U9"));
}

TEST_F(ComponentOps, RefusedSupplyNetsAndNodesAreReportedAndTheComponentStays) {
  // The number tells which call is refused: 1 is the first net made after this line.
  layedtest::Refuse().netCall = 1;  // VDD cannot be made
  // The helper expects error 0 here, so a supply net that cannot be made costs a message but
  // neither the component nor its gates.
  const int32_t id = CreateComparator();
  ASSERT_NE(L_Component(id), 0);
  EXPECT_NE(C_Component(L_GetSchCompId(id, 2)), 0);
  ASSERT_EQ(Boxes(), std::vector<std::string>{"Cant't create Net: VDD"});
  int32_t node = 0;
  EXPECT_EQ(PinNet(id, 8, node), 0);
  // The refusal touches pad 8 only; pad 4 still joins GND, which did not have to be made.
  EXPECT_EQ(PinNet(id, 4, node), OM_FindName(DB_NetMap(), "GND"));

  // Made again, the net now exists but the pin's node is refused.
  layed::ComponentInfoRecord info;
  // The id alone is enough for making the nodes; the other fields keep their defaults.
  info.id = id;
  layedtest::Refuse().nodeCall = 1;
  int32_t error = 0;
  layed::CreateComponentNodes(error, info);
  EXPECT_EQ(error, 1);
  // Only one message is added: pad 4, which has its node from the first run, is passed over
  // silently.
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1], "Can't create node: VDD:U9, 8");
  EXPECT_EQ(PinNet(id, 8, node), 0);
  // The net made in this second run stays, although its only pin was refused a node.
  EXPECT_NE(OM_FindName(DB_NetMap(), "VDD"), 0);
  EXPECT_NE(L_Component(id), 0);
}

TEST_F(ComponentOps, RenamingRenamesTheGatesAndKeepsTheNameTextsPlace) {
  const int32_t id = CreateComparator();
  const int32_t texts = L_CompTextArray(id);
  ItemRecord before, after;
  // The search starts at item 1 and looks for status bit 2. That bit marks a name text: 130 is 128
  // + 2, while 132 and 144 do not contain it.
  ASSERT_EQ(I_ReadItem(L_CompText(id, OA_SearchMask(texts, 1, 2)), before), KRN_ITEM_TEXT);
  // The user moved the name text.
  before.x += 12345;
  ASSERT_NE(I_ChangeItemXY(L_CompText(id, OA_SearchMask(texts, 1, 2)), before), 0);
  // ... and gate B's name text and the text of pin 5.
  const int32_t gateB = L_GetSchCompId(id, 2);
  // Finds a text of gate B by status and wording and returns its index with its record, or index 0
  // if there is none. The array is searched anew on each call, so an index that renaming has
  // shifted does no harm.
  const auto gateText = [gateB](int32_t status, const std::string& text) {
    const int32_t texts = C_CompTextArray(gateB);
    for (int32_t k = 1; k <= OA_GetCount(texts); ++k) {
      ItemRecord r;
      if (I_ReadItem(C_CompText(gateB, k), r) == KRN_ITEM_TEXT && r.status == status && r.text == text)
        return std::pair(k, r);
    }
    return std::pair(0, ItemRecord{});
  };
  // Filled in loop order: the name text's place is entry 0 and that of pin 5 is entry 1, as the
  // last two checks expect.
  std::vector<std::pair<int32_t, int32_t>> moved;  // x, y
  for (const auto& [status, text] : {std::pair(130, "U9"), std::pair(144, "5")}) {
    auto [k, r] = gateText(status, text);
    ASSERT_NE(k, 0) << text;
    // Both coordinates move, by different amounts, so a text set back to its default place or with
    // x and y exchanged would be noticed.
    r.x += 777;
    r.y -= 555;
    ASSERT_NE(I_ChangeItemXY(C_CompText(gateB, k), r), 0);
    moved.emplace_back(r.x, r.y);
  }
  int32_t error = 1;
  std::string name;
  layed::ReadComponentRecord(error, 1, id, name);
  layed::RenameComponent(error, id, "U10");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(OM_FindName(DB_LayCompMap(), "U10"), id);
  ASSERT_EQ(I_ReadItem(L_CompText(id, OA_SearchMask(texts, 1, 2)), after), KRN_ITEM_TEXT);
  EXPECT_EQ(std::string(after.text), "U10");
  EXPECT_EQ(after.x, before.x);
  // The old name text was replaced: a second text beside it would make this 2.
  EXPECT_EQ(OA_GetCount(texts), 1);
  EXPECT_EQ(GateName(L_GetSchCompId(id, 1)), "U10/1");
  EXPECT_EQ(GateName(L_GetSchCompId(id, 2)), "U10/2");
  // The new name must be there once and the old one gone, since renaming packages the gates again
  // and each old text must give way to its successor.
  EXPECT_EQ(GateTexts(L_GetSchCompId(id, 2)).count({130, "U10"}), 1u);
  EXPECT_EQ(GateTexts(L_GetSchCompId(id, 2)).count({130, "U9"}), 0u);
  const auto [nameIndex, nameText] = gateText(130, "U10");
  const auto [pinIndex, pinText] = gateText(144, "5");
  ASSERT_NE(nameIndex, 0);
  ASSERT_NE(pinIndex, 0);
  EXPECT_EQ(std::pair(nameText.x, nameText.y), moved[0]);
  EXPECT_EQ(std::pair(pinText.x, pinText.y), moved[1]);
}

TEST_F(ComponentOps, RepackagingKeepsAnOldTextUntilItsReplacementExists) {
  const int32_t id = CreateComparator();
  int32_t error = 1;
  std::string name;
  layed::ReadComponentRecord(error, 1, id, name);
  layed::ComponentInfoRecord info;
  ASSERT_TRUE(layed::ReadComponentInfo(id, Components().currentComponent, info));
  // A copy, so the name set below does not change the shared row. Row 1 is the first gate.
  layed::GateInfoRecord gate = Components().gateInfoList[1];
  gate.name = "U9";  // the component's name, as renaming passes it
  // The gate is packaged again with the same wording, so this one set is right whether a text was
  // replaced or kept.
  const std::multiset<TextSeen> before = GateTexts(gate.id);
  // The new name text is refused, then the first pin text: the old ones
  // stay, and the pin's failure is not hidden by the pins after it.
  layedtest::Refuse().oaAddCall = 1;
  error = 0;
  layed::PackageSchematicGate(error, gate);
  EXPECT_EQ(GateTexts(gate.id), before);
  // Texts are added in the order name, part, pins, so the third addition is the first pin text.
  layedtest::Refuse().oaAddCall = 3;
  error = 0;
  layed::PackageSchematicGate(error, gate);
  // The pins after the refused one succeed, and their success must not set the error back to 0.
  EXPECT_EQ(error, 1);
  EXPECT_EQ(GateTexts(gate.id), before);
}

TEST_F(ComponentOps, ATextSizeIndexBeyondTheTableTakesItsLastEntry) {
  // The index 99 lies beyond the text size table; reading the table with it unchecked would run
  // past its end.
  frame::Settings().prefCompName = {0, 1, 1, 99, 0};
  const int32_t id = CreateComparator();
  const int32_t gate = L_GetSchCompId(id, 1);
  ItemRecord r;
  ASSERT_EQ(I_ReadItem(C_CompText(gate, OA_SearchMask(C_CompTextArray(gate), 1, 2)), r), KRN_ITEM_TEXT);
  const frame::TextSizeEntry& last = frame::Tables().textSizeTable.back();
  // The text item takes its size from two columns of the table entry: A goes to shape1 and C to
  // width.
  EXPECT_EQ(r.shape1, last.A);
  EXPECT_EQ(r.width, last.C);
}

TEST_F(ComponentOps, DeletingLeavesNoNodeGateOrGateFileObject) {
  const int32_t id = CreateComparator();
  const int32_t gateA = L_GetSchCompId(id, 1);
  // The names of a gate's file objects end in the gate's id, so they have to be found and removed
  // while that id is still known.
  const std::string file = "!SEX01" + std::to_string(gateA);
  ASSERT_NE(F_CreateFile(0, file.c_str()), 0);
  ASSERT_NE(F_CreateFile(0, ("!MSTRING01" + std::to_string(gateA)).c_str()), 0);
  LayoutComponentRecord record;
  ASSERT_NE(L_ReadComponent(id, record), 0);
  // The record is read before the call, because the component can no longer be read once it is
  // deleted.
  layed::DeleteComponent(id, record);
  EXPECT_EQ(L_Component(id), 0);
  EXPECT_EQ(C_Component(gateA), 0);
  EXPECT_EQ(C_Component(L_GetSchCompId(id, 2)), 0);
  EXPECT_EQ(OM_FindName(DB_FileMap(), file.c_str()), 0);
  EXPECT_EQ(OM_FindName(DB_FileMap(), ("!MSTRING01" + std::to_string(gateA)).c_str()), 0);
  int32_t node = 0;
  EXPECT_EQ(PinNet(id, 8, node), 0);
  EXPECT_EQ(PinNet(id, 4, node), 0);
  EXPECT_EQ(OM_FindName(DB_NetMap(), "VDD"), 0);  // left empty, so gone
  // GND has pins of other components and so survives, whereas VDD was made for this component's
  // pad 8 alone.
  EXPECT_NE(OM_FindName(DB_NetMap(), "GND"), 0);
}

TEST_F(ComponentOps, APadOfAnUnplacedGateGetsItsGateOnce) {
  const int32_t u1 = OM_FindName(DB_LayCompMap(), "U1");
  // Removes the node from a pad and returns the net it was on, so that CreatePinNode can be asked
  // to make the node again on the same net.
  auto freePad = [u1](int32_t pad) {
    int32_t node = 0;
    const int32_t net = PinNet(u1, pad, node);
    EXPECT_TRUE(layed::ReleaseNodeId(N_NodeMap(net), node));
    return net;
  };
  const int32_t osc = freePad(1);
  // Starting at 1 shows that a successful call sets the error to 0 itself.
  int32_t error = 1, node = 0;
  layed::CreatePinNode(error, u1, 1, osc, node);
  ASSERT_EQ(error, 0);
  NodeRecord n;
  ASSERT_NE(N_ReadNode(osc, node, n), 0);
  const int32_t gate = n.schComponentId;
  ASSERT_NE(gate, 0);
  // The gate is also entered in the component as gate 1, which is how the second pad finds it
  // later.
  EXPECT_EQ(L_GetSchCompId(u1, 1), gate);
  SchematicComponentRecord g;
  ASSERT_NE(C_ReadComponent(gate, g), 0);
  EXPECT_EQ(std::string(g.name), "U1/1");
  EXPECT_EQ(g.x, 0);  // the corner of the current page's (empty) wiring
  EXPECT_EQ(g.y, 0);
  EXPECT_EQ(GateTexts(gate),
            (std::multiset<TextSeen>{{130, "U1"}, {132, "74HC14,A"}, {144, "1"}, {144, "2"}}));
  // The node's schematic entry is an index into the gate's symbol: pad 1 of the package leads to
  // the entry for pin A.
  SymbolEntryRecord entry;
  ASSERT_GT(S_ReadEntry(g.symbolId, n.schEntry, entry), 0);
  EXPECT_EQ(std::string(entry.pinName), "A");

  // The gate's other pad finds it.
  const int32_t osc1 = freePad(2);
  layed::CreatePinNode(error, u1, 2, osc1, node);
  ASSERT_EQ(error, 0);
  ASSERT_NE(N_ReadNode(osc1, node, n), 0);
  EXPECT_EQ(n.schComponentId, gate);
  // Still one gate in the whole design: pad 2 joined the gate made for pad 1 instead of getting a
  // second one.
  EXPECT_EQ(OM_GetCount(DB_SchCompMap()), 1);

  // A supply pad gets a node without schematic side.
  const int32_t vcc = freePad(14);
  layed::CreatePinNode(error, u1, 14, vcc, node);
  ASSERT_EQ(error, 0);
  ASSERT_NE(N_ReadNode(vcc, node, n), 0);
  EXPECT_EQ(n.schComponentId, 0);
  EXPECT_EQ(n.schEntry, 0);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ComponentOps, PinTextsOfAGridPackageNameRowAndColumn) {
  // Rows A and B of two columns: pads 1 and 2 are A1 and A2.
  const int32_t package = S_CreateSymbol(0, "BGA4");
  ASSERT_NE(package, 0);
  int32_t after = 0;
  // Each entry is inserted after the one before, whose index the call returns, so the pads are
  // numbered 1 to 4 along row A and then row B.
  for (const auto& [x, y] :
       {std::pair(0, 0), std::pair(100000, 0), std::pair(0, -100000), std::pair(100000, -100000)})
    after = S_InsertEntry(package, after, x, y);
  // The package text marks the grid: the 2 is the number of columns and the letters after it name
  // the rows. With two rows of two, the four pads above fill it exactly.
  ASSERT_NE(OA_Add(S_SymbolItemArray(package), I_MakeText(0, 0, 0, 500, 500, "BGA,2,A,B", 4, 96, 0)), 0);
  LayoutComponentRecord u1;
  ASSERT_NE(L_ReadComponent(OM_FindName(DB_LayCompMap(), "U1"), u1), 0);
  // U1's part keeps its pad numbers 1 and 2 for the gate's pins; only the package differs, so the
  // texts A1 and A2 can come from nothing but the grid.
  const int32_t id = L_CreateComponent(0, "U7", 1, u1.partId, package, 1, 0, 0, 0);
  ASSERT_NE(id, 0);
  int32_t error = 1, node = 0;
  const int32_t net = N_CreateNet(0, 0, "GRID");
  layed::CreatePinNode(error, id, 2, net, node);
  ASSERT_EQ(error, 0);
  NodeRecord n;
  ASSERT_NE(N_ReadNode(net, node, n), 0);
  EXPECT_EQ(GateTexts(n.schComponentId),
            (std::multiset<TextSeen>{{130, "U7"}, {132, "74HC14,A"}, {144, "A1"}, {144, "A2"}}));
}

TEST_F(ComponentOps, BadPinsAreReported) {
  int32_t error = 0, node = 0;
  const int32_t vcc = OM_FindName(DB_NetMap(), "VCC");
  layed::CreatePinNode(error, 999, 1, vcc, node);
  EXPECT_EQ(error, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0], "Component: Id:  999 not found");

  // A pad of the package that no gate or supply pin of the part names.
  int32_t part = 0, package = 0;
  // The package has 14 pads and the part names fewer, which leaves pad 10 without a gate or supply
  // pin.
  layed::FindPartByName(error, part, "LM358");
  layed::FindSymbolByName(error, layed::kPackage, package, "SOIC14");
  const int32_t odd = L_CreateComponent(0, "U8", 1, part, package, 1, 0, 0, 0);
  layed::CreatePinNode(error, odd, 10, vcc, node);
  // An unassigned pad is reported but is no error: the node is made all the same, without a gate.
  EXPECT_EQ(error, 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1], "Schematic entry for this Pin is unassigned in Part:LM358 Comp: U8, 10");
  NodeRecord n;
  ASSERT_NE(N_ReadNode(vcc, node, n), 0);
  EXPECT_EQ(n.schComponentId, 0);

  // A pad that already has a node is refused.
  const int32_t u1 = OM_FindName(DB_LayCompMap(), "U1");
  // Nothing was released here, so pad 14 still has its node from the example.
  layed::CreatePinNode(error, u1, 14, vcc, node);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(Boxes().back(), "Can't create node: VCC:U1, 14");
}

// U1 is a surface-mount package, U2 a through-hole one, both on the
// component side to begin with.
TEST_F(ComponentOps, SidesAndLayersASurfacePadReachesAndAThroughHolePadDoesNot) {
  const int32_t u1 = OM_FindName(DB_LayCompMap(), "U1"), u2 = OM_FindName(DB_LayCompMap(), "U2");
  struct Case {
    int32_t component, layer, holeRequired;
    bool solderSide;
    int32_t error;
  };
  // U2's through-hole pads reach inner layer 15 and layer 29, even when a hole is required. U1's
  // surface pads reach one outer layer, 2 on the component side or 29 on the solder side, and fail
  // when a hole is required. An unknown component is an error too.
  for (const Case& c : {Case{u2, 15, 1, false, 0}, Case{u2, 29, 0, false, 0}, Case{u1, 2, 0, false, 0},
                        Case{u1, 29, 0, false, 1}, Case{u1, 2, 1, false, 1}, Case{u1, 15, 0, false, 1},
                        Case{u1, 29, 0, true, 0}, Case{u1, 2, 0, true, 1}, Case{999, 2, 0, false, 1}}) {
    if (c.component != 999) {
      // Status bit 2 of a component means the solder side. It is written for each case, because
      // the cases before may have left it set.
      ASSERT_EQ(O_Mask(L_Component(c.component), c.solderSide ? 2 : 0, 2), 1);
    }
    // Neither 0 nor 1, so a check that leaves the error unset cannot pass.
    int32_t error = -1;
    layed::CheckPinOnLayer(error, c.component, 1, c.layer, c.holeRequired);
    EXPECT_EQ(error, c.error) << c.component << " layer " << c.layer << (c.solderSide ? " solder side" : "");
  }
  // The last U1 case left it on the solder side; the steps below need it back on the component
  // side.
  ASSERT_EQ(O_Mask(L_Component(u1), 0, 2), 1);

  // Changing side: a surface pad with marked traces forbids it, through-hole pads allow it.
  int32_t result = 5;
  layed::CheckSurfacePadTraces(result, u1, 256);
  EXPECT_EQ(result, 0);  // no trace marked
  // A trace from U1's pad 1 to a bend point, marked as the caller marks them.
  int32_t node = 0;
  const int32_t net = PinNet(u1, 1, node);
  // Index -1 appends, so record 1 is the pad's node and record 2 the bend point, with the segment
  // between them on layer 2.
  const int32_t trace = T_CreateTrace(0, 1, net), bend = GetFreeID(KRN_HEAP_BEND_POINTS);
  ASSERT_NE(T_CreateBendPoint(bend, 1, 0, 0), 0);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_NODE, node, 2, 2540), 0);
  ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, bend, 2, 2540), 0);
  OM_MaskAll(DB_TraceMap(), 256, 256);
  // Three answers are told apart: -1 for a surface pad with marked traces, 0 when the change is
  // allowed and 1 for an unknown component.
  for (const auto& [component, expected] : {std::pair{u1, -1}, std::pair{u2, 0}, std::pair{999, 1}}) {
    result = 5;
    layed::CheckSurfacePadTraces(result, component, 256);
    EXPECT_EQ(result, expected) << component;
  }
  OM_MaskAll(DB_TraceMap(), 0, 256);

  // The segment from that pad cannot go to the solder side; one between two
  // bend points can, and its layer is shown.
  const auto record = [](int32_t t, int32_t i) {
    TraceVertexRecord r;
    EXPECT_EQ(T_ReadRecord(t, i, r), 1);
    return r;
  };
  int32_t error = 0;
  // Segment 1 runs from record 1 to record 2, and its layer is kept in record 1. U1's surface pad
  // cannot reach layer 29, so that record must stay on 2.
  layed::ChangeSegmentLayer(error, trace, net, 1, record(trace, 1), record(trace, 2), 29);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(record(trace, 1).layer, 2);
  const int32_t free = T_CreateTrace(0, 1, net), far = GetFreeID(KRN_HEAP_BEND_POINTS);
  ASSERT_NE(T_CreateBendPoint(far, 1, 0, 1000), 0);
  ASSERT_NE(T_InsertRecord(free, -1, KRN_REC_BEND, bend, 2, 2540), 0);
  ASSERT_NE(T_InsertRecord(free, -1, KRN_REC_BEND, far, 2, 2540), 0);
  // Hidden on purpose, so that the last check of this step can see the call turn the layer on.
  frame::LayerTable()[29].Shown = 0;
  error = 1;  // as a failed step before leaves it
  layed::ChangeSegmentLayer(error, free, net, 1, record(free, 1), record(free, 2), 29);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(record(free, 1).layer, 29);
  EXPECT_EQ(frame::LayerTable()[29].Shown, 1);

  // Swapping across the sides: the same component or the same side leave the
  // result; different packages with traces at the pins set it.
  result = 0;
  layed::CheckCrossSideSwap(result, u1, u1);
  layed::CheckCrossSideSwap(result, u1, u2);
  EXPECT_EQ(result, 0);
  // Moves U1 to the solder side while U2 stays on the component side; U1's trace at pad 1 is still
  // there, although no longer marked.
  ASSERT_EQ(O_Mask(L_Component(u1), 2, 2), 1);
  layed::CheckCrossSideSwap(result, u1, u2);
  EXPECT_EQ(result, 1);
}

TEST_F(ComponentOps, AGridOfCopiesStaysWithinTheViewsRange) {
  const int32_t r1 = OM_FindName(DB_LayCompMap(), "R1");
  // The column and row counts are both input and output: 200 columns are asked for, and the call
  // lowers the number to what fits.
  int32_t error = 1, columns = 200, rows = 1, arraySize[2] = {0, 0}, componentSize[2] = {0, 0};
  layed::SizeComponentArray(error, r1, columns, rows, 1000000, 1000000, arraySize, componentSize);
  ASSERT_EQ(error, 0);
  // The most columns whose extent stays within 220,000,000.
  const int64_t w = componentSize[0], pitch = w + 1000000;
  // n columns take w + (n - 1) * pitch. With a width of 5,000,000 the pitch would be 6,000,000 and
  // the division gives 35, so 36 columns fit: they take 215,000,000, and a 37th would make it
  // 221,000,000.
  EXPECT_EQ(columns, (220000000 - w) / pitch + 1);
  EXPECT_EQ(arraySize[0], w + (columns - 1) * pitch);
  EXPECT_GT(arraySize[0] + pitch, 220000000);
  EXPECT_EQ(rows, 1);
  // With a single row there is no gap to add, so the height is the component's own.
  EXPECT_EQ(arraySize[1], componentSize[1]);
}

}  // namespace

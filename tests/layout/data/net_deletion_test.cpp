// Deleting and merging nets on a design with two nets, a bus of two and a bus
// of three (nets A0, A1, A2 with one wire each carrying its member label).
#include <string>
#include <vector>

#include "layout/data/board.h"
#include "layout/data/component_ops.h"
#include "layout/data/integrity_check.h"
#include "layout/data/items.h"
#include "layout/data/net_deletion.h"
#include "layout/data/wire_cleanup.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {
namespace {

class NetDeletion : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("tests/fixtures/layout/net_changes.json");
  }
  // Text and link of every label of a wire carrying `bit`.
  static std::vector<std::pair<std::string, int32_t>> Labels(int32_t wire, int32_t bit) {
    std::vector<std::pair<std::string, int32_t>> labels;
    const int32_t texts = B_BranchTextArray(wire);
    for (int32_t k = OA_SearchMask(texts, 1, bit); k != 0; k = OA_SearchMask(texts, k + 1, bit)) {
      ItemRecord r;
      EXPECT_NE(I_ReadItem(OA_Object(texts, k), r), 0);
      labels.emplace_back(r.text != nullptr ? r.text : "", r.link);
    }
    return labels;
  }
  static std::vector<int32_t> Nodes(int32_t net) {
    std::vector<int32_t> nodes;
    const int32_t map = N_NodeMap(net);
    if (map == 0) return nodes;
    int32_t cursor = OM_GetFirst(map);
    for (int32_t n = OM_SearchMask(map, cursor, 0, 0); n != 0; n = OM_SearchMask(map, cursor, 0, 0))
      nodes.push_back(n);
    return nodes;
  }
};

TEST_F(NetDeletion, DeletingBusMemberZeroOfThreeRenumbersTheOthers) {
  layed::DeleteNet(3);
  EXPECT_EQ(N_Net(3), 0);
  EXPECT_EQ(B_Branch(2), 0);
  EXPECT_TRUE(Nodes(3).empty());
  BusRecord bus;
  ASSERT_EQ(N_ReadBus(2, bus), 1);
  EXPECT_EQ(bus.memberCount, 2);
  using Labels_ = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(Labels(3, 8), (Labels_{{"0", 1}}));
  EXPECT_EQ(Labels(4, 8), (Labels_{{"1", 2}}));
  EXPECT_EQ(O_GetStatus(B_BranchText(3, 1)) & 265, 9);
}

TEST_F(NetDeletion, AMemberLabelThatCannotBeAddedAgainKeepsTheOldOne) {
  Refuse().oaAddCall = 1;  // wire 2's renewed label
  layed::RenumberBusMemberTexts(2);
  using Labels_ = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(Labels(2, 8), (Labels_{{"0", 1}}));
  EXPECT_EQ(Labels(3, 8), (Labels_{{"1", 2}}));
  EXPECT_EQ(Labels(4, 8), (Labels_{{"2", 3}}));
}

TEST_F(NetDeletion, MergeKeepsNodeNumbersStatusesAndRenewsNameLabels) {
  ASSERT_EQ(O_Mask(N_Node(2, 5), 512, 512), 1);  // a running command's mark
  int32_t error = -1;
  layed::MergeNets(error, 1, 2);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(N_Net(2), 0);
  EXPECT_EQ(Nodes(1), (std::vector<int32_t>{1, 2, 5}));
  NodeRecord node;
  ASSERT_EQ(N_ReadNode(1, 5, node), 1);
  EXPECT_EQ(node.status & 512, 512);
  EXPECT_EQ(node.layoutComponentId, 1);
  EXPECT_EQ(node.layoutEntry, 2);
  BranchRecord wire;
  ASSERT_EQ(B_ReadBranch(1, wire), 1);
  EXPECT_EQ(wire.netId, 1);
  TraceRecord trace;
  ASSERT_EQ(T_ReadTrace(1, trace), 1);
  EXPECT_EQ(trace.netId, 1);
  using Labels_ = std::vector<std::pair<std::string, int32_t>>;
  EXPECT_EQ(Labels(1, 2), (Labels_{{"GND", 0}}));
}

TEST_F(NetDeletion, MergeNeverLosesANodeTheTargetRefuses) {
  Refuse().nodeCall = 1;  // node 2 cannot be made in the target
  int32_t error = 0;
  layed::MergeNets(error, 1, 2);
  EXPECT_EQ(error, 34);
  EXPECT_EQ(Boxes().back(), "Can't create node: 2");
  EXPECT_EQ(Nodes(1), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(Nodes(2), (std::vector<int32_t>{2}));
  EXPECT_NE(N_Net(2), 0);
}

// A damaged design where GND's node 1 also holds a pin of Nét's node 2, on
// which trace 1 and wire 1 end: pad U1.1 (layout) or gate pin U1/1
// (schematic). Merged into GND, the pin stays with GND's node, the copper
// or wiring on it turns to that node, node 2 keeps its other side, and the
// integrity check then finds nothing to remove.
TEST_F(NetDeletion, MergeHandsAPinTheTargetHoldsToTheTargetsNode) {
  for (const int32_t view : {1, 0}) {
    SCOPED_TRACE(view);
    Open("tests/fixtures/layout/net_changes.json");
    // The fixture's own faults out of the way: trace 1's lost bend point
    // and GND's node on a pad U1 lacks.
    ASSERT_EQ(T_CreateBendPoint(9, 1, 700000, 0), 9);
    N_SetNodeView(1);
    ASSERT_NE(N_ChangeNode(1, 1, 0, 0), 0);
    N_SetNodeView(view);
    ASSERT_NE(N_ChangeNode(1, 1, 1, 1), 0);
    int32_t error = -1;
    layed::MergeNets(error, 1, 2);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(N_Net(2), 0);
    EXPECT_EQ(Nodes(1), (std::vector<int32_t>{1, 2, 5}));
    NodeRecord node;
    ASSERT_EQ(N_ReadNode(1, 2, node), 1);
    EXPECT_EQ(view == 1 ? node.layoutComponentId : node.schComponentId, 0);
    EXPECT_EQ(view == 1 ? node.schComponentId : node.layoutComponentId, 1);
    TraceVertexRecord start;
    ASSERT_EQ(T_ReadRecord(1, 1, start), 1);
    EXPECT_EQ(start.ref, view == 1 ? 1 : 2);
    BranchVertexRecord end;
    ASSERT_EQ(B_ReadRecord(1, 1, end), 1);
    EXPECT_EQ(end.refId, view == 0 ? 1 : 2);
    const std::string report = layed::IntegrityCheck();
    for (const char* ok : {"\r\nNetlist - OK\r\n", "\r\nTraces - OK\r\n", "\r\nWires - OK\r\n"})
      EXPECT_NE(report.find(ok), std::string::npos) << report;
    EXPECT_NE(T_Trace(1), 0);
    EXPECT_NE(B_Branch(1), 0);
  }
}

TEST_F(NetDeletion, MarkedNodesGoAndNetsLeftEmptyWithThem) {
  // Node 6 is the only reference of net A0 apart from its wire.
  layed::DeleteMarkedBranchRecords(0, 0, 256);  // nothing marked: no change
  EXPECT_NE(B_Branch(2), 0);
  ASSERT_TRUE(layed::DeleteBranch(2));
  layed::DeleteMarkedNodes(1, 4, 1, 8192);
  EXPECT_EQ(N_Net(3), 0);
  BusRecord bus;
  ASSERT_EQ(N_ReadBus(2, bus), 1);
  EXPECT_EQ(bus.memberCount, 2);
  // Net 2 keeps node 5 when node 2 goes.
  layed::DeleteMarkedNodes(1, 1, 1, 8192);
  EXPECT_EQ(Nodes(2), (std::vector<int32_t>{5}));
  EXPECT_EQ(O_GetStatus(N_Net(2)) & 8192, 0);
}

TEST_F(NetDeletion, ANetKeepsWhileAMarkedCopperItemIsLinkedToIt) {
  // Net A1's only reference is its wire.
  ASSERT_TRUE(layed::DeleteBranch(3));
  layed::EnsureBoardSymbols();
  ItemRecord pour;
  pour.kind = KRN_ITEM_RECTANGLE;
  pour.status = 1;
  pour.link = 4;
  pour.shape1 = pour.shape2 = 1000;
  int32_t error = -1, index = 0;
  layed::CreateItemInOwner(error, layed::kOwnerSymbol, layed::Board().copperSymbol, pour, "", index);
  ASSERT_EQ(error, 0);
  bool deleted = true;
  layed::DeleteNetIfEmpty(4, deleted);
  EXPECT_FALSE(deleted);
  EXPECT_NE(N_Net(4), 0);
  O_Mask(S_SymbolItem(layed::Board().copperSymbol, index), 0, 1);
  layed::DeleteNetIfEmpty(4, deleted);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(N_Net(4), 0);
}

TEST_F(NetDeletion, APinNodeWhoseNetHasNothingElseTakesTheNetWithIt) {
  ASSERT_TRUE(layed::DeleteBranch(2));
  NodeRecord node;
  ASSERT_EQ(N_ReadNode(3, 6, node), 1);
  layed::DeletePinNode(1, node);
  EXPECT_EQ(N_Net(3), 0);
  // View 2 only clears the wires and traces at the pin.
  ASSERT_EQ(N_ReadNode(2, 2, node), 1);
  layed::DeletePinNode(2, node);
  EXPECT_NE(N_Node(2, 2), 0);
}

TEST_F(NetDeletion, EveryWalkEndsAndKeepsWiresAndNodesWhenTheKernelRefusesToDelete) {
  ASSERT_EQ(O_Mask(B_Branch(1), 256, 256), 1);
  ASSERT_EQ(B_MaskRecord(1, 3, 256, 256), 1);
  Refuse().deletions = true;
  layed::DeleteMarkedBranchRecords(0, 0, 256);
  layed::DeleteMarkedNodes(1, 1, 1, 8192);
  layed::DeleteNet(2);
  layed::DeleteNet(3);
  Refuse() = {};
  BranchRecord wire;
  ASSERT_EQ(B_ReadBranch(1, wire), 1);
  EXPECT_EQ(wire.recordCount, 3);
  EXPECT_EQ(Nodes(2), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(Nodes(3), (std::vector<int32_t>{6}));
  EXPECT_NE(B_Branch(2), 0);
  // Net 3 left its bus, and the other members' labels, which could not be
  // deleted, are still there.
  EXPECT_EQ(Labels(3, 8).front(), (std::pair<std::string, int32_t>{"1", 2}));
}

using ComponentDeletion = NetDeletion;

// U1 has gate U1/1, whose pin node 2 begins wire 1 and trace 1; GND has
// nothing but U1's node 1.
TEST_F(ComponentDeletion, AComponentGoesWithItsGateTheWiringAtItsPinsAndItsNodes) {
  LayoutComponentRecord u1;
  ASSERT_EQ(L_ReadComponent(1, u1), 1);
  layed::DeleteComponent(1, u1);
  EXPECT_EQ(L_Component(1), 0);
  EXPECT_EQ(C_Component(1), 0);
  BranchRecord wire;
  ASSERT_EQ(B_ReadBranch(1, wire), 1);
  EXPECT_EQ(wire.recordCount, 2);
  for (int32_t v = 1; v <= wire.recordCount; ++v) {
    BranchVertexRecord r;
    ASSERT_EQ(B_ReadRecord(1, v, r), 1);
    EXPECT_NE(r.status & 6, 2) << v;  // no pin vertex left
  }
  EXPECT_TRUE(Nodes(2).empty());
  EXPECT_EQ(N_Net(1), 0);
  EXPECT_NE(N_Net(2), 0);  // it keeps its wire and trace
  TraceVertexRecord start;
  ASSERT_EQ(T_ReadRecord(1, 1, start), 1);
  EXPECT_EQ(start.Kind(), KRN_REC_BEND);
  EXPECT_EQ(std::pair(start.x, start.y), std::pair(100000, 200000));
  EXPECT_NE(L_Component(4), 0);
}

}  // namespace
}  // namespace layedtest

namespace layedtest {
namespace {

using WireCleanup = NetDeletion;

TEST_F(WireCleanup, TheLastWireOnAPinClearsTheNodesWireMark) {
  ASSERT_EQ(O_Mask(N_Node(2, 2), 2, 2), 1);
  ASSERT_TRUE(layed::DeleteBranch(1));
  EXPECT_EQ(B_Branch(1), 0);
  EXPECT_EQ(O_GetStatus(N_Node(2, 2)) & 2, 0);
  EXPECT_FALSE(layed::DeleteBranch(1));
}

TEST_F(WireCleanup, MarkedVerticesGoAndAWireLeftTooShortWithThem) {
  // Wire 1 keeps two of its three vertices; wire 2 is left with one.
  for (const int32_t wire : {1, 2}) ASSERT_EQ(O_Mask(B_Branch(wire), 256, 256), 1);
  ASSERT_EQ(B_MaskRecord(1, 3, 256, 256), 1);
  ASSERT_EQ(B_MaskRecord(2, 1, 256, 256), 1);
  layed::DeleteMarkedBranchRecords(0, 0, 256);
  BranchRecord wire;
  ASSERT_EQ(B_ReadBranch(1, wire), 1);
  EXPECT_EQ(wire.recordCount, 2);
  EXPECT_EQ(O_GetStatus(B_Branch(1)) & 256, 0);
  EXPECT_EQ(B_Branch(2), 0);
  EXPECT_NE(B_Branch(3), 0);
}

}  // namespace
}  // namespace layedtest

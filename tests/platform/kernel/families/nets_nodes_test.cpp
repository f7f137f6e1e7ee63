// Nets, nodes and the node view: creation refusals, pin swaps, lookups by
// pin, marks, and node bit 4 kept with the trace records that end on a node.
#include <functional>
#include <vector>

#include "tests/platform/kernel/design_builders.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

class Nodes : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    ASSERT_TRUE(NewDesign());
    // A package of three pads and a schematic symbol of three pins.
    ASSERT_NO_FATAL_FAILURE(AddPackageAndGate(1000, 0, 100));
    ASSERT_EQ(L_CreateComponent(0, "U1", 1, 0, 1, 1, 10000, 20000, 0), 1);
    ASSERT_EQ(C_CreateComponent(0, "U1", 1, 0, 2, 1, 500, 600, 0), 1);
    ASSERT_EQ(N_CreateNet(0, 4, "A"), 1);
    ASSERT_EQ(N_CreateNet(0, 4, "B"), 2);
  }
  static int32_t Status(int32_t net, int32_t node) { return O_GetStatus(N_Node(net, node)); }
};

TEST_F(Nodes, CreationRefusalsChangeNothing) {
  ASSERT_EQ(N_CreateNode(1, 10, 1, 1, 1, 1), 10);
  struct Case {
    const char* what;
    int32_t net, node, schComp, schEntry, layComp, layEntry;
  };
  const std::vector<Case> refused = {
      {"no such net", 9, 0, 0, 0, 1, 2},
      {"id taken in another net", 2, 10, 0, 0, 1, 2},
      {"negative id", 1, -3, 0, 0, 1, 2},
      {"layout pin already in a node", 2, 0, 0, 0, 1, 1},
      {"schematic pin already in a node", 2, 0, 1, 1, 1, 2},
      {"missing layout component", 1, 0, 0, 0, 7, 1},
      {"missing schematic component", 1, 0, 7, 1, 0, 0},
  };
  for (const Case& c : refused) {
    EXPECT_EQ(N_CreateNode(c.net, c.node, c.schComp, c.schEntry, c.layComp, c.layEntry), 0) << c.what;
  }
  EXPECT_EQ(OM_GetCount(N_NodeMap(1)), 1);
  EXPECT_EQ(OM_GetCount(N_NodeMap(2)), 0);
  // Id 0 takes the lowest free id below the high-water mark an explicit id raised.
  EXPECT_EQ(N_CreateNode(2, 0, 0, 0, 1, 2), 1);
  EXPECT_EQ(N_CreateNode(2, 0, 0, 0, 0, 0), 2);  // no side at all is allowed
  EXPECT_EQ(N_Node(1, 1), 0);                    // node 1 lies in net 2
  NetRecord n;
  ASSERT_EQ(N_ReadNet(2, n), 1);
  EXPECT_EQ(n.nodeCount, 2);
  EXPECT_STREQ(n.name, "B");
  EXPECT_EQ(N_CreateNet(0, 4, "A"), 0);  // names are unique
  EXPECT_EQ(N_CreateNet(2, 4, "C"), 0);  // so are ids
}

TEST_F(Nodes, ReadsByViewAndRefusesANodeOfAnotherNet) {
  ASSERT_EQ(N_CreateNode(1, 0, 1, 3, 1, 2), 1);
  NodeRecord r;
  N_SetNodeView(1);
  ASSERT_EQ(N_ReadNode(1, 1, r), 1);
  EXPECT_EQ(r.x, 11000);
  EXPECT_EQ(r.y, 20000);
  EXPECT_EQ(r.schComponentId, 1);
  EXPECT_EQ(r.schEntry, 3);
  EXPECT_EQ(r.layoutComponentId, 1);
  EXPECT_EQ(r.layoutEntry, 2);
  N_SetNodeView(0);
  ASSERT_EQ(N_ReadNode(1, 1, r), 1);
  EXPECT_EQ(r.x, 500);
  EXPECT_EQ(r.y, 400);
  NodeRecord kept;
  kept.x = 77;
  EXPECT_EQ(N_ReadNode(2, 1, kept), 0);
  EXPECT_EQ(N_ReadNode(1, 0, kept), 0);
  EXPECT_EQ(kept.x, 77);
  // A pin beyond the package reads (0, 0).
  ASSERT_EQ(N_CreateNode(1, 0, 0, 0, 1, 9), 2);
  N_SetNodeView(1);
  ASSERT_EQ(N_ReadNode(1, 2, r), 1);
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 0);
}

TEST_F(Nodes, PinSwapsThroughAMomentOfSharedPins) {
  ASSERT_EQ(N_CreateNode(1, 0, 1, 1, 1, 1), 1);
  ASSERT_EQ(N_CreateNode(2, 0, 1, 2, 1, 2), 2);
  for (int32_t view : {1, 0}) {
    SCOPED_TRACE(view);
    N_SetNodeView(view);
    int32_t net = -1;
    ASSERT_EQ(N_FindCompEntry(1, 1, net), 1);
    EXPECT_EQ(net, 1);
    // Node 2 moves onto pin 1 first: both share it, the lower id answers.
    ASSERT_EQ(N_ChangeNode(2, 2, 1, 1), 1);
    EXPECT_EQ(N_FindCompEntry(1, 1, net), 1);
    EXPECT_EQ(N_FindCompEntry(1, 2, net), 0);
    EXPECT_EQ(net, 0);
    ASSERT_EQ(N_ChangeNode(1, 1, 1, 2), 1);
    EXPECT_EQ(N_FindCompEntry(1, 1, net), 2);
    EXPECT_EQ(net, 2);
    EXPECT_EQ(N_FindCompEntry(1, 2, net), 1);
    EXPECT_EQ(net, 1);
    // The other view did not move.
    N_SetNodeView(1 - view);
    EXPECT_EQ(N_FindCompEntry(1, 1, net), view == 1 ? 1 : 2);
  }
  EXPECT_EQ(N_ChangeNode(1, 2, 1, 1), 0);  // node 2 is no node of net 1
  EXPECT_EQ(N_ChangeNode(1, 1, 9, 1), 0);  // no component 9
  ASSERT_EQ(N_ChangeNode(1, 1, 0, 0), 1);  // clears the side
  int32_t net = -1;
  N_SetNodeView(0);
  EXPECT_EQ(N_FindCompEntry(1, 1, net), 2);
}

TEST_F(Nodes, MaskingByPinMarksNetsWithTheFirstPairAndNodesWithTheSecond) {
  ASSERT_EQ(N_CreateNode(1, 0, 0, 0, 1, 1), 1);
  ASSERT_EQ(N_CreateNode(2, 0, 0, 0, 1, 2), 2);
  ASSERT_EQ(N_CreateNode(2, 0, 0, 0, 0, 0), 3);
  N_SetNodeView(1);
  ASSERT_EQ(N_MaskCompNodes(1, 1, 256, 256, 512, 512), 1);
  EXPECT_EQ(O_GetStatus(N_Net(1)), 4 | 256);
  EXPECT_EQ(O_GetStatus(N_Net(2)), 4);
  EXPECT_EQ(Status(1, 1), 512);
  EXPECT_EQ(Status(2, 2), 0);
  ASSERT_EQ(N_MaskCompNodes(1, 0, 1024, 1024, 2048, 2048), 1);  // every pin of U1
  EXPECT_EQ(O_GetStatus(N_Net(2)), 4 | 1024);
  EXPECT_EQ(Status(2, 2), 2048);
  EXPECT_EQ(Status(2, 3), 0);
  ASSERT_EQ(N_MaskAllNodes(0, -1), 1);
  EXPECT_EQ(Status(1, 1), 0);
  // The net record reports the class bits only.
  NetRecord n;
  ASSERT_EQ(N_ReadNet(1, n), 1);
  EXPECT_EQ(n.status, 4);
}

TEST_F(Nodes, BitFourFollowsTheTraceRecordsOnTheNode) {
  ASSERT_EQ(N_CreateNode(1, 0, 0, 0, 1, 1), 1);
  ASSERT_EQ(N_CreateNode(1, 0, 0, 0, 1, 2), 2);
  const int32_t bend = T_CreateBendPoint(0, 1, 0, 0);
  const int32_t t = T_CreateTrace(0, 1, 1);
  struct Step {
    const char* what;
    std::function<int32_t()> action;
    int32_t node1, node2;  // bit 4 expected afterwards
  };
  const std::vector<Step> steps = {
      {"insert a node record", [&] { return T_InsertRecord(t, 0, 3, 1, 2, 100); }, 4, 0},
      {"the caller clears the bit", [&] { return O_Mask(N_Node(1, 1), 0, 4); }, 0, 0},
      {"another record sets it again", [&] { return T_InsertRecord(t, 0, 3, 1, 2, 100); }, 4, 0},
      {"one of two records goes", [&] { return T_DeleteRecord(t, 2); }, 4, 0},
      {"the record becomes a bend point", [&] { return T_MaskRecord(t, 1, 4, 14); }, 0, 0},
      {"and a node record again", [&] { return T_MaskRecord(t, 1, 2, 14); }, 4, 0},
      {"re-pointed at the other node", [&] { return T_ChangeRecordRef(t, 1, 2); }, 0, 4},
      {"a bend point record added", [&] { return T_InsertRecord(t, 0, 5, bend, 2, 100); }, 0, 4},
      {"the trace is deleted", [&] { return OM_Delete(DB_TraceMap(), t); }, 0, 0},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_NE(s.action(), 0);
    EXPECT_EQ(Status(1, 1) & 4, s.node1);
    EXPECT_EQ(Status(1, 2) & 4, s.node2);
  }
}

TEST_F(Nodes, BitFourSurvivesMovingATraceAndItsNodeToAnotherNet) {
  ASSERT_EQ(N_CreateNode(1, 0, 0, 0, 1, 1), 1);
  const int32_t t = T_CreateTrace(0, 1, 1);
  ASSERT_EQ(T_InsertRecord(t, 0, 3, 1, 2, 100), 1);
  ASSERT_EQ(O_Mask(N_Node(1, 1), 512, 512), 1);
  // Merge net 1 into net 2: the traces first, then each node under its own number.
  ASSERT_EQ(T_ChangeTraceNet(t, 2), 1);
  EXPECT_EQ(Status(1, 1), 4 | 512);
  NodeRecord r;
  ASSERT_EQ(N_ReadNode(1, 1, r), 1);
  ASSERT_EQ(OM_Delete(N_NodeMap(1), 1), 1);
  TraceVertexRecord rec;
  ASSERT_EQ(T_ReadRecord(t, 1, rec), 1);
  EXPECT_EQ(rec.ref, 1);
  EXPECT_EQ(rec.x, 10000);  // the pin's last position
  ASSERT_EQ(N_CreateNode(2, 1, r.schComponentId, r.schEntry, r.layoutComponentId, r.layoutEntry), 1);
  EXPECT_EQ(Status(2, 1), 4);  // records already end on it
  ASSERT_EQ(O_Mask(N_Node(2, 1), r.status, -1), 1);
  EXPECT_EQ(Status(2, 1), 4 | 512);
  ASSERT_EQ(T_ReadRecord(t, 1, rec), 1);
  EXPECT_EQ(rec.x, 10000);
  // A node the records do not name starts at 0.
  ASSERT_EQ(N_CreateNode(2, 0, 0, 0, 1, 2), 2);
  EXPECT_EQ(Status(2, 2), 0);
  // Deleting the net leaves the record pointing at a node that is gone.
  ASSERT_EQ(OM_Delete(DB_NetMap(), 2), 1);
  ASSERT_EQ(T_ReadRecord(t, 1, rec), 1);
  EXPECT_EQ(rec.x, 10000);
  EXPECT_EQ(N_CreateNode(1, 1, 0, 0, 1, 1), 1);  // the pin is free again
}

TEST_F(Nodes, Buses) {
  LoadFixture();
  // Bus 1 "DATA" holds nets 1 and 2.
  BusRecord b;
  ASSERT_EQ(N_ReadBus(1, b), 1);
  EXPECT_STREQ(b.name, "DATA");
  EXPECT_EQ(b.memberCount, 2);
  EXPECT_EQ(N_ReadBusMember(1, 0), 1);
  EXPECT_EQ(N_ReadBusMember(1, 1), 2);
  EXPECT_EQ(N_ReadBusMember(1, 2), 0);
  int32_t index = -1;
  EXPECT_EQ(N_FindBusMember(2, index), 1);
  EXPECT_EQ(index, 1);
  ASSERT_EQ(N_DeleteBusMember(1, 0), 1);
  EXPECT_EQ(N_ReadBusMember(1, 0), 2);
  EXPECT_EQ(N_DeleteBusMember(1, 1), 0);
  index = -1;
  EXPECT_EQ(N_FindBusMember(1, index), 0);
  EXPECT_EQ(index, -1);
}

}  // namespace

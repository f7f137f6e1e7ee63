// Net split on a small schematic: chosen nodes, the branch's traces and the
// voted wires go to the new net; no junction is shared afterwards.
#include "layout/data/net_split.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "layout/data/net_text.h"
#include "tests/layout/data/data_fixture.h"
#include "tests/layout/verify/net_test_board.h"
#include "tests/router/saved_design_check.h"

namespace {

using layedtest::DataTest;

// An entry of the net test's trace list as the split reads it.
std::vector<uint8_t> Entry(int32_t branch, int32_t trace) {
  std::vector<uint8_t> e(48, 0);
  std::memcpy(e.data(), &branch, 4);
  std::memcpy(e.data() + 12, &trace, 4);
  return e;
}

// Net 2 "SIG": nodes 11, 12, 13 (gate pins) and 14, 15 (layout pads);
// wires 1: 11-J1, 2: J1-12, 3: 13-J2, 4: 12-13, 5: J1-J2.
class NetSplit : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("tests/fixtures/layout/net_split.json");
  }
  static int32_t WireNet(int32_t wire) {
    BranchRecord b;
    return B_ReadBranch(wire, b) != 0 ? b.netId : 0;
  }
  // Junction -> the nets whose wires end on it.
  static std::map<int32_t, std::set<int32_t>> JunctionNets() {
    std::map<int32_t, std::set<int32_t>> nets;
    for (int32_t w = 1; w <= 5; ++w) {
      BranchRecord b;
      if (B_ReadBranch(w, b) == 0) continue;
      for (int32_t v = 1; v <= b.recordCount; ++v) {
        BranchVertexRecord r;
        if (B_ReadRecord(w, v, r) != 0 && (r.status & 6) == 4) nets[r.refId].insert(b.netId);
      }
    }
    return nets;
  }
};

TEST_F(NetSplit, ChosenNodesBranchTracesAndVotedWiresMove) {
  for (int32_t node : {13, 14}) ASSERT_NE(O_Mask(N_Node(2, node), 0x80, 0x80), 0);
  layed::NetEdit().flags = 5;
  const std::vector<std::vector<uint8_t>> traces = {{}, Entry(1, 1), Entry(2, 99)};
  int32_t error = 0, newNet = 0;
  layed::SplitNet(error, 2, newNet, "SIG2", 1, traces);
  ASSERT_GT(newNet, 0);
  EXPECT_EQ(std::string(O_GetName(N_Net(newNet))), "SIG2");
  NetRecord net;
  ASSERT_NE(N_ReadNet(newNet, net), 0);
  EXPECT_EQ(net.status, 5);
  EXPECT_EQ(net.nodeCount, 2);
  NodeRecord n;
  EXPECT_NE(N_ReadNode(newNet, 13, n), 0);  // the same numbers
  EXPECT_EQ(n.status & 0x80, 0);
  EXPECT_NE(n.status & 2, 0);  // wire 3 ends on it
  EXPECT_NE(N_ReadNode(newNet, 14, n), 0);
  for (int32_t node : {11, 12, 15}) EXPECT_NE(N_ReadNode(2, node, n), 0) << node;
  EXPECT_EQ(N_ReadNode(2, 13, n), 0);
  TraceRecord t;
  ASSERT_NE(T_ReadTrace(1, t), 0);
  EXPECT_EQ(t.netId, newNet);

  EXPECT_EQ(WireNet(3), newNet);
  for (int32_t w : {1, 2, 4, 5}) EXPECT_EQ(WireNet(w), 2) << w;
  // Wire 4 (one chosen and one other node: a tie) stays and leaves node 13
  // for a junction of its own at the same point.
  BranchVertexRecord r;
  ASSERT_NE(B_ReadRecord(4, 3, r), 0);
  EXPECT_EQ(r.status & 6, 4);
  EXPECT_EQ(r.x, 3000);
  for (const auto& [junction, nets] : JunctionNets()) EXPECT_EQ(nets.size(), 1u) << junction;
  EXPECT_EQ(O_GetStatus(J_Junction(2)) & 8, 0);
  EXPECT_EQ(O_GetStatus(B_Branch(5)) & (256 | 512 | 1024), 0);
}

TEST_F(NetSplit, NothingMovesWithoutAChoiceOrWithEverythingChosen) {
  int32_t error = 0, newNet = 0;
  layed::SplitNet(error, 2, newNet, "SIG2", 1, {{}, Entry(1, 1)});
  EXPECT_EQ(newNet, 0);
  for (int32_t node : {11, 12, 13, 14, 15}) O_Mask(N_Node(2, node), 0x80, 0x80);
  layed::SplitNet(error, 2, newNet, "SIG2", 1, {{}, Entry(1, 1)});
  EXPECT_EQ(newNet, 0);
  EXPECT_EQ(OM_FindName(DB_NetMap(), "SIG2"), 0);
  TraceRecord t;
  ASSERT_NE(T_ReadTrace(1, t), 0);
  EXPECT_EQ(t.netId, 2);
}

TEST_F(NetSplit, ANodeTheNewNetRefusesStaysInTheOldOne) {
  for (int32_t node : {13, 14}) ASSERT_NE(O_Mask(N_Node(2, node), 0x80, 0x80), 0);
  layedtest::Refuse().nodeCall = 1;
  int32_t error = 0, newNet = 0;
  layed::SplitNet(error, 2, newNet, "SIG2", 1, {{}, Entry(1, 1)});
  ASSERT_GT(newNet, 0);
  NodeRecord n;
  int32_t moved = 0;
  for (int32_t node : {11, 12, 13, 14, 15}) {
    const bool inOld = N_ReadNode(2, node, n) != 0, inNew = N_ReadNode(newNet, node, n) != 0;
    EXPECT_NE(inOld, inNew) << node;
    if (inNew) ++moved;
  }
  EXPECT_EQ(moved, 1);
  ASSERT_EQ(Boxes(), std::vector<std::string>{"Can't create node: SIG2"});
}

// A net of one drilled part whose pins 1 and 2 a trace joins, while pin 3
// has a branch of its own through a via, every pad and the via with its
// tear drops: the split of pin 3's branch takes the tear drops of its pin
// and via into the new net, so that no copper of one net touches the other.
class TearDropSplit : public layedtest::NetTestBoard {};

TEST_F(TearDropSplit, TheBranchsTearDropsGoToTheNewNet) {
  const int32_t u = Component("U1", Package("DIP3", 3, 80000), 0, 0);
  const int32_t net = Net("N");
  const int32_t pins[] = {Node(net, u, 1), Node(net, u, 2), Node(net, u, 3)};
  const int32_t joined = Trace(net, 2, {Pin(pins[0]), Pin(pins[1])});
  const int32_t via = Via(2 * kPitch, 700000);
  const int32_t branch = Trace(net, 2, {Pin(pins[2]), ViaAt(via), At(2 * kPitch, 1400000)});
  constexpr int32_t kTip = 120000;
  TearDrop(net, pins[0], 0, 0, kTip, 0);
  TearDrop(net, pins[1], kPitch, 0, -kTip, 0);
  TearDrop(net, pins[2], 2 * kPitch, 0, 0, kTip);
  TearDrop(net, -via, 2 * kPitch, 700000, 0, -kTip - 100000);
  TearDrop(net, -via, 2 * kPitch, 700000, 0, kTip + 100000);
  ASSERT_NE(O_Mask(N_Node(net, pins[2]), 0x80, 0x80), 0);
  layed::NetEdit().flags = 1;
  int32_t error = 0, newNet = 0;
  layed::SplitNet(error, net, newNet, "N2", 2, {{}, Entry(1, joined), Entry(2, branch)});
  ASSERT_GT(newNet, 0);
  const saved_design::Report report = saved_design::CheckSavedDesign(1000);
  EXPECT_TRUE(report.violations.empty()) << report.Describe();
  EXPECT_EQ(report.joined, report.connections);
  EXPECT_EQ(TearDropNets(),
            (std::map<int32_t, int32_t>{{pins[0], net}, {pins[1], net}, {pins[2], newNet}, {-via, newNet}}));
}

}  // namespace

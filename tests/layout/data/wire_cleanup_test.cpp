// Junctions of bus member wires: a junction a bus wire still uses survives the
// member wire and is reset once only the bus wire is left; one no bus wire
// uses is released; a pin taken off its net takes its net's trace off its
// pad.
#include "layout/data/wire_cleanup.h"

#include "layout/data/net_deletion.h"
#include "tests/layout/data/data_fixture.h"

namespace layedtest {
namespace {

// Net A1's wire 3 and bus ADDR's wire 5 share junction 2; net A2's wire 4
// alone ends on junction 3; a trace runs from A0's pin (node 6) to a bend
// point.
class BusJunctions : public DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    Open("tests/fixtures/layout/bus_junctions.json");
  }
  static int32_t JunctionStatus(int32_t id) {
    JunctionRecord j;
    return J_ReadJunction(id, j) == 1 ? j.status : -1;
  }
};

TEST_F(BusJunctions, AJunctionSharedWithABusWireSurvivesTheMemberWire) {
  layed::UpdateBusJunctions(2);
  EXPECT_EQ(JunctionStatus(2), 2);  // two wires still use it
  ASSERT_TRUE(layed::DeleteBranch(3));
  EXPECT_NE(J_Junction(2), 0);
  EXPECT_EQ(JunctionStatus(2), 4);  // only the bus wire is left on it
  ASSERT_TRUE(layed::DeleteBranch(4));
  EXPECT_EQ(J_Junction(3), 0);
  EXPECT_EQ(OM_FindMask(DB_BranchMap(), 64, 64), 0);
}

TEST_F(BusJunctions, APinTakenOffItsNetTakesItsNetsTraceOffItsPad) {
  NodeRecord node;
  ASSERT_EQ(N_ReadNode(3, 6, node), 1);
  layed::DeletePinNode(1, node);
  EXPECT_EQ(N_Node(3, 6), 0);
  EXPECT_NE(N_Net(3), 0);  // its wire keeps the net
  // The trace's one segment started on the pad: it goes with its bend point.
  EXPECT_EQ(T_Trace(2), 0);
  EXPECT_EQ(T_BendPoint(5), 0);
}

}  // namespace
}  // namespace layedtest

// Direct traces: pins joined in nearest-neighbour order on the current layer,
// a pin off that layer left out with message 54, a trace of fewer than two
// pins not kept, and the delete-only run.
#include "layout/data/net_connect.h"

#include <gtest/gtest.h>

#include "frame/startup_defaults.h"
#include "layout/data/nets.h"
#include "layout/data/view_state.h"
#include "tests/layout/data/example_fixture.h"

namespace {

using layedtest::ExampleTest;

class NetConnect : public ExampleTest {
 protected:
  void SetUp() override {
    ExampleTest::SetUp();
    frame::Startup().currentLayers = {2, 29};
    layed::View().layerSide = 1;  // solder side: surface pads do not reach it
    net_ = N_CreateNet(0, 4, "DIRECT");
    ASSERT_GT(net_, 0);
  }
  // A component of `like`'s package at (x, y) mm with a node on its pad 1.
  int32_t Pin(const char* name, const char* like, int32_t x, int32_t y) {
    LayoutComponentRecord r;
    EXPECT_NE(L_ReadComponent(OM_FindName(DB_LayCompMap(), like), r), 0);
    const int32_t id = L_CreateComponent(0, name, 1, r.partId, r.packageId, 1, x * 100000, y * 100000, 0);
    const int32_t node = N_CreateNode(net_, layed::NewNodeId(), 0, 0, id, 1);
    EXPECT_NE(node, 0);
    return node;
  }
  std::vector<int32_t> TraceNodes() {
    std::vector<int32_t> refs;
    const int32_t trace = T_FindNet(net_);
    TraceRecord t;
    if (trace <= 0 || T_ReadTrace(trace, t) == 0) return refs;
    for (int32_t i = 1; i <= t.recordCount; ++i) {
      TraceVertexRecord v;
      if (T_ReadRecord(trace, i, v) != 0) refs.push_back(v.ref);
    }
    return refs;
  }
  int32_t net_ = 0;
};

TEST_F(NetConnect, PinsJoinInNearestNeighbourOrderLeavingOutAPinOffTheLayer) {
  const int32_t a = Pin("XA", "R1", 0, 0);
  const int32_t b = Pin("XB", "R1", 30, 0);
  const int32_t c = Pin("XC", "R1", 10, 0);
  const int32_t d = Pin("XD", "R1", -10, 0);  // as near to XA as XC: the earlier wins
  Pin("XE", "C4", 90, 70);                    // a surface pad on the component side
  layed::ConnectNetByTrace(net_, 0);
  EXPECT_EQ(TraceNodes(), (std::vector<int32_t>{a, c, b, d}));
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].rfind("Can't connect XE,1 on ", 0), 0u);
  NodeRecord n;
  ASSERT_NE(N_ReadNode(net_, b, n), 0);
  EXPECT_NE(n.status & KRN_NODE_TRACE_END, 0);

  // Delete-only takes every net's traces and makes none.
  layed::ConnectAllNets(1);
  EXPECT_LE(T_FindNet(net_), 0);
}

TEST_F(NetConnect, ATraceReachingOnePinIsNotKept) {
  Pin("XA", "R1", 0, 0);
  Pin("XE", "C4", 20, 0);
  layed::ConnectNetByTrace(net_, 0);
  EXPECT_LE(T_FindNet(net_), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

}  // namespace

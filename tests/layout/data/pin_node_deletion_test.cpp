// A pin's node deleted from its net takes the net's copper off the pin's
// pad: the steps of the net's traces that touch the pad go, a trace cut in
// the middle goes on in two, and copper elsewhere stays. The design is then
// measured by the checker written apart from the editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/net_deletion.h"
#include "tests/layout/verify/net_test_board.h"
#include "tests/router/saved_design_check.h"

namespace {

using Points = std::vector<std::pair<int32_t, int32_t>>;

class PinNodeDeletion : public layedtest::NetTestBoard {
 protected:
  // The net's traces, each as the points of its records, in order.
  static std::vector<Points> NetTraces(int32_t net) {
    std::vector<Points> traces;
    int32_t cursor = OM_GetFirst(DB_TraceMap());
    for (int32_t t = T_SearchNet(cursor, net); t > 0; t = T_SearchNet(cursor, net)) {
      Points points;
      TraceVertexRecord r;
      for (int32_t i = 1; T_ReadRecord(t, i, r) == 1; ++i) points.emplace_back(r.x, r.y);
      traces.push_back(points);
    }
    std::sort(traces.begin(), traces.end());
    return traces;
  }
};

TEST_F(PinNodeDeletion, TheNetsCopperLeavesThePadOfTheDeletedPin) {
  const int32_t smd = Package("SMD3", 3, 0);
  constexpr int32_t kUp = 400000, kDown = -400000, k2 = kPitch, k3 = 2 * kPitch;
  struct Case {
    const char* what;
    // Traces as (layer, vertices) with pin k as {k, 0, 0}, bend points as {0, x, y}
    // and vias (400,000 across) as {-1, x, y} (y from the part's row).
    std::vector<std::pair<int32_t, std::vector<std::vector<int32_t>>>> traces;
    std::vector<Points> left;  // y from the part's row
  };
  const std::vector<Case> cases = {
      {"the pin at the ends of two traces",
       {{2, {{1, 0, 0}, {0, 0, kUp}, {0, k2, kUp}, {2, 0, 0}}},
        {2, {{3, 0, 0}, {0, k3, kDown}, {0, k2, kDown}, {2, 0, 0}}}},
       {{{0, 0}, {0, kUp}, {k2, kUp}}, {{k3, 0}, {k3, kDown}, {k2, kDown}}}},
      {"the pin inside a trace",
       {{2, {{1, 0, 0}, {0, 0, kUp}, {0, k2, kUp}, {2, 0, 0}, {0, k2, kDown}, {0, k3, kDown}, {3, 0, 0}}}},
       {{{0, 0}, {0, kUp}, {k2, kUp}}, {{k2, kDown}, {k3, kDown}, {k3, 0}}}},
      {"a trace ending on the pad off its centre",
       {{2, {{1, 0, 0}, {0, 0, kUp}, {0, k2 + 50000, kUp}, {0, k2 + 50000, 20000}}}},
       {{{0, 0}, {0, kUp}, {k2 + 50000, kUp}}}},
      {"a trace running over the pad",
       {{2, {{3, 0, 0}, {0, k3, 60000}, {0, -300000, 60000}}}},
       {{{k3, 0}, {k3, 60000}}}},
      {"a trace on the other side of the surface pad",
       {{29, {{0, k2, kUp}, {0, k2, 0}}}},
       {{{k2, kUp}, {k2, 0}}}},
      {"a trace ending at a via whose pad reaches over the pin's",
       {{2, {{1, 0, 0}, {0, 0, kUp}, {0, k2, kUp}, {-1, k2, 250000}}}},
       {{{0, 0}, {0, kUp}, {k2, kUp}}}},
  };
  int32_t y = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    y += 2000000;
    const std::string suffix = std::to_string(y);
    const int32_t net = Net(("N" + suffix).c_str());
    const int32_t u = Component(("U" + suffix).c_str(), smd, 0, y);
    const int32_t pins[] = {Node(net, u, 1), Node(net, u, 2), Node(net, u, 3)};
    for (const auto& [layer, vertices] : c.traces) {
      std::vector<Vertex> path;
      for (const auto& v : vertices)
        path.push_back(v[0] > 0   ? Pin(pins[v[0] - 1])
                       : v[0] < 0 ? ViaAt(Via(v[1], y + v[2]))
                                  : At(v[1], y + v[2]));
      Trace(net, layer, path);
    }
    NodeRecord node;
    N_SetNodeView(1);
    ASSERT_EQ(N_ReadNode(net, pins[1], node), 1);
    layed::DeletePinNode(1, node);
    EXPECT_EQ(N_Node(net, pins[1]), 0);
    std::vector<Points> left = c.left;
    for (Points& points : left)
      for (auto& p : points) p.second += y;
    std::sort(left.begin(), left.end());
    EXPECT_EQ(NetTraces(net), left);
  }
  // No copper of a net touches a pad it does not hold, and no via is left.
  const saved_design::Report report = saved_design::CheckSavedDesign(1000);
  EXPECT_TRUE(report.violations.empty()) << report.Describe();
  EXPECT_EQ(OM_GetCount(DB_ViaMap()), 0);
}

// The tear drops on the pad of the deleted pin (tagged with its node) go
// with the net's traces; those of the other pins stay.
TEST_F(PinNodeDeletion, ThePadsTearDropsGoWithTheNetsCopper) {
  const int32_t u = Component("U1", Package("DIP3", 3, 80000), 0, 0);
  const int32_t net = Net("N");
  const int32_t pins[] = {Node(net, u, 1), Node(net, u, 2), Node(net, u, 3)};
  Trace(net, 2, {Pin(pins[0]), Pin(pins[1]), Pin(pins[2])});
  constexpr int32_t kTip = 120000;
  TearDrop(net, pins[0], 0, 0, kTip, 0);
  TearDrop(net, pins[1], kPitch, 0, -kTip, 0);
  TearDrop(net, pins[1], kPitch, 0, kTip, 0);
  TearDrop(net, pins[2], 2 * kPitch, 0, -kTip, 0);
  NodeRecord node;
  N_SetNodeView(1);
  ASSERT_EQ(N_ReadNode(net, pins[1], node), 1);
  layed::DeletePinNode(1, node);
  const saved_design::Report report = saved_design::CheckSavedDesign(1000);
  EXPECT_TRUE(report.violations.empty()) << report.Describe();
  EXPECT_EQ(TearDropNets(), (std::map<int32_t, int32_t>{{pins[0], net}, {pins[2], net}}));
}

}  // namespace

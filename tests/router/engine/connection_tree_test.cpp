// The last step of a net's connection tree: connections between copper
// groups that are already joined are dropped, copper connections never.
#include <gtest/gtest.h>

#include <vector>

#include "router/engine/connection_tree.h"
#include "tests/router/engine/engine_state.h"

namespace {

using lrt::Ctx;

// Adds a net table to the shared engine state, so that a test can chain hand-made nodes into a net
// without loading a board.
class HardLinkCleanUp : public lrt_test::EngineState {
 protected:
  void SetUp() override {
    EngineState::SetUp();
    // Two entries make index 1 usable, the one net that the cases fill.
    ASSERT_EQ(Ctx().nets.Allocate(2), 0u);
  }
};

struct Pin {
  int32_t x, y;
  // Pins with the same nonzero value count as already joined; 0 is a pin of no group.
  int32_t link;     // hard link
  // A connection is held at one of its two ends only, so a dropped one shows as 0 at that pin.
  int32_t partner;  // node index or 0
  bool copper;      // a routed path of existing copper to the partner
};

TEST_F(HardLinkCleanUp, DropsConnectionsOfJoinedGroupsAndKeepsCopper) {
  // In the loop of pins at 0, 100 and 150 the connections are 100 and 50 long: the 100 goes,
  // unless it is copper, when the 50 goes instead. In the loop closed by another pair, two
  // connections are 100 long, and the one held by pin 2 goes while pin 4 keeps its own.
  const struct {
    const char* name;
    std::vector<Pin> pins;  // nodes 1.. in chain order
    // The partners expected afterwards, one per pin in the same order, with 0 where nothing is
    // left.
    std::vector<int32_t> partners;
  } cases[] = {
      {"two pins of one group", {{0, 0, 1, 2, false}, {10, 0, 1, 0, false}}, {0, 0}},
      {"two pins of one group joined by copper", {{0, 0, 1, 2, true}, {10, 0, 1, 0, false}}, {2, 0}},
      {"a loop through a pin of no group: the longer goes",
       {{0, 0, 1, 2, false}, {100, 0, 0, 3, false}, {150, 0, 1, 0, false}},
       {0, 3, 0}},
      {"the same loop with the longer made of copper",
       {{0, 0, 1, 2, true}, {100, 0, 0, 3, false}, {150, 0, 1, 0, false}},
       {2, 0, 0}},
      {"a loop closed by another pair of the two groups",
       {{0, 0, 1, 2, false},
        {50, 0, 0, 3, false},
        {150, 0, 2, 0, false},
        {0, 500, 2, 5, false},
        {0, 600, 1, 0, false}},
       {2, 0, 0, 5, 0}},
      {"no loop: a pin of no group between two unjoined groups",
       {{0, 0, 1, 2, false}, {100, 0, 0, 3, false}, {150, 0, 2, 0, false}},
       {2, 3, 0}},
      {"two pins of a group to one free pin: the nearer keeps it",
       {{0, 0, 1, 3, false}, {60, 0, 1, 3, false}, {100, 0, 0, 0, false}},
       {0, 3, 0}},
      {"two pins of a group to one free pin: copper keeps it",
       {{0, 0, 1, 3, true}, {60, 0, 1, 3, false}, {100, 0, 0, 0, false}},
       {3, 0, 0}},
      {"two connections between two groups: the shorter stays",
       {{0, 0, 1, 2, false}, {100, 0, 2, 0, false}, {0, 50, 2, 4, false}, {50, 50, 1, 0, false}},
       {0, 0, 4, 0}},
      {"two connections between two groups: a later longer one goes",
       {{0, 0, 1, 2, false}, {10, 0, 2, 0, false}, {0, 50, 1, 4, false}, {50, 50, 2, 0, false}},
       {2, 0, 0, 0}},
      {"two copper connections between two groups both stay",
       {{0, 0, 1, 2, true}, {10, 0, 2, 0, false}, {0, 50, 1, 4, true}, {50, 50, 2, 0, false}},
       {2, 0, 4, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one test body, so the state is torn down and set up by hand; otherwise nodes
    // and paths of the previous case would remain.
    TearDown();
    SetUp();
    const int32_t count = static_cast<int32_t>(c.pins.size());
    Ctx().nets[1].firstPin = 1;
    // Nodes count from 1 and the pins of a case from 0, so node n takes pin n - 1.
    for (int32_t n = 1; n <= count; ++n) {
      const Pin& p = c.pins[n - 1];
      lrt::NodeEntry& node = Node(n);
      node.x = p.x;
      node.y = p.y;
      node.net = 1;
      node.hardLink = p.link;
      node.partner = p.partner;
      node.nextInNet = n < count ? n + 1 : 0;
      if (p.copper) MakePath(n, {{p.x, p.y}, {Node(p.partner).x, Node(p.partner).y}});
    }
    lrt::CleanHardLinkPartners(Ctx(), 1);
    std::vector<int32_t> partners;
    for (int32_t n = 1; n <= count; ++n) partners.push_back(Node(n).partner);
    // Comparing whole lists also catches a connection that was added or moved to another pin.
    EXPECT_EQ(partners, c.partners);
  }
}

}  // namespace

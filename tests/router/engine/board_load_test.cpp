// Loading a board built through the kernel: pins placed with the kernel's
// arithmetic, pins found by their number, groups, copper texts, and the
// refusals of bad input, which leave the design as it was.
#include <gtest/gtest.h>

#include <functional>

#include "router/engine/exports.h"
#include "router/engine/pad_boxes.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt::Ctx;
using lrt_test::EngineBoard;

class BoardLoad : public EngineBoard {};

TEST_F(BoardLoad, PinsArePlacedAsTheKernelPlacesThemAndFoundByTheirNumber) {
  Outline(0, 0, 5000000, 5000000);
  const int32_t pad = RoundPadStack(50000, {2, 29}, 30000);
  const int32_t silk = RoundPadStack(0, {0}, 30000);  // no copper
  // The second entry has no copper: it gets no node, and later pins keep
  // their own nets.
  Package(1, {{0, 0}, {254000, 0}, {508000, 0}}, {pad, silk}, {1, 2, 1});
  // Rotation is in thousandths of a degree: 90000 here comes back as angle 90 on the engine's
  // node. Turned and mirrored together, this component tests both steps of the pin arithmetic,
  // while component 2 is plain.
  Component(1, 1, 1000000, 1000000, 90000, true);
  Component(2, 1, 3000000, 1000000);
  Component(3, 1, 3000000, 3000000, 0, false, false);  // not placed
  Net(1, "A", {{1, 3}, {2, 3}, {3, 1}});
  Net(2, "B", {{1, 1}, {2, 1}});
  ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;

  N_SetNodeView(KRN_VIEW_LAYOUT);
  for (int32_t net : {1, 2}) {
    const int32_t map = N_NodeMap(net);
    int32_t cursor = OM_GetFirst(map);
    // Nothing else in the loop moves the cursor, so the search itself has to advance it; id 0 ends
    // the walk.
    for (int32_t id; (id = OM_SearchMask(map, cursor, 0, 0)) != 0;) {
      NodeRecord r;
      ASSERT_EQ(N_ReadNode(net, id, r), 1);
      // Component 3 is not placed and has no engine node, so the lookup below would run off the
      // end for its pin.
      if (r.layoutComponentId == 3) continue;
      // A linear search: a pin that is not found leaves node at nodeCount + 1, which the assertion
      // stops before it is used as an index.
      int32_t node = 1;
      while (node <= E().nodeCount &&
             (E().nodes[node].component != r.layoutComponentId || E().nodes[node].pinNumber != r.layoutEntry))
        ++node;
      ASSERT_LE(node, E().nodeCount) << r.layoutComponentId << "," << r.layoutEntry;
      const lrt::NodeEntry& n = E().nodes[node];
      EXPECT_EQ(std::make_pair(n.x, n.y), std::make_pair(r.x, r.y)) << "component " << r.layoutComponentId;
      EXPECT_EQ(n.net, net);
      EXPECT_EQ(n.pinNumber, r.layoutEntry);
    }
  }
  // Two pads per placed component and the outline node.
  EXPECT_EQ(E().nodeCount, 5);
  // The whole flag word is compared, so any further flag on the node fails the test too.
  EXPECT_EQ(E().nodes[1].flags, lrt::kNodeMirrored);
  EXPECT_EQ(E().nodes[1].angle, 90);
  EXPECT_EQ(E().nodes[5].flags, lrt::kNodeOutline);
  EXPECT_EQ(E().netCount, 2);
  EXPECT_EQ(E().nets[1].pinCount, 2);  // the unplaced pin is not chained
  EXPECT_FALSE(E().comps.Allocated());
  // One group per component: the pads 508000 apart are farther than the
  // pitch window of the closest pair.
  EXPECT_EQ(E().groups.count, 2);
}

TEST_F(BoardLoad, CopperTextsKeepTheirCopperOnEveryLayer) {
  Outline(0, 0, 5000000, 5000000);
  Package(1, {{0, 0}}, {RoundPadStack(0, {2}, 30000)});
  Component(1, 1, 1000000, 1000000);
  E().params.loadCopper = 1;
  for (int32_t layer : {2, 20, 29}) {
    // The layer also spreads the texts up the board: y is 200000 for layer 2, 2000000 for 20 and
    // 2900000 for 29, all inside the outline.
    const int32_t text = I_MakeText(2000000, 500000 * layer / 5, 0, 20000, 20000, "T", 1,
                                    static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer), 5000);
    ASSERT_NE(OA_Add(DB_LayoutTextArray(), text), 0);
  }
  ASSERT_TRUE(Load()) << Codes().first << "/" << Codes().second;
  // The copper nodes run from copperFirst up to but not including copperEnd, and the loop below
  // expects them in the order the texts were added.
  ASSERT_EQ(E().copperEnd - E().copperFirst, 3);
  const int32_t layers[] = {2, 20, 29};
  for (int32_t i = 0; i < 3; ++i) {
    const lrt::NodeEntry& n = E().nodes[E().copperFirst + i];
    SCOPED_TRACE(layers[i]);
    EXPECT_EQ((n.flags & lrt::kNodeMirrored) != 0, layers[i] > 15);
    // A mirrored node must still show its copper on the text's own layer, not on the opposite one.
    EXPECT_NE(lrt::PadItemsOnLayer(E().padStacks, n, layers[i]), 0);
  }
}

// Each defect stops the load with its codes; the design is unchanged and
// closing frees what was built.
TEST_F(BoardLoad, BadInputStopsTheLoadWithItsCodes) {
  struct Case {
    const char* name;
    // The build is kept as a function because the kernel is reset before each case; anything made
    // while the table is filled would be lost.
    std::function<void()> build;
    int32_t location;
    uint32_t reason;
  };
  const auto pads = [] { return std::vector<int32_t>{RoundPadStack(50000, {2, 29}, 30000)}; };
  const std::vector<Case> cases = {
      {"component id above 5999",
       [&] {
         Package(1, {{0, 0}}, pads()), Component(6000, 1, 100000, 100000);
       },
       316, 303},
      {"footprint id 1000",
       [&] {
         Package(1000, {{0, 0}}, pads()), Component(1, 1000, 100000, 100000);
       },
       305, 314},
      {"net id above 3999",
       [&] {
         Package(1, {{0, 0}, {254000, 0}}, pads());
         Component(1, 1, 1000000, 1000000);
         Net(4000, "N", {{1, 1}, {1, 2}});
       },
       300, 306},
      {"nothing placed",
       [&] {
         Package(1, {{0, 0}}, pads()), Component(1, 1, 100000, 100000, 0, false, false);
       },
       316, 402},
      {"a pin in two nets",
       [&] {
         Package(1, {{0, 0}, {254000, 0}, {508000, 0}}, pads());
         Component(1, 1, 1000000, 1000000);
         Net(1, "A", {{1, 1}, {1, 2}});
         Net(2, "B", {{1, 3}});
         // The kernel lets a node take a pin that another node holds.
         const int32_t node = N_CreateNode(2, 0, 0, 0, 0, 0);
         N_SetNodeView(KRN_VIEW_LAYOUT);
         // The node was made without a pin and now takes pin 2 of component 1, which net 1 already
         // holds; pin 3 gives net 2 a proper pin of its own.
         ASSERT_EQ(N_ChangeNode(2, node, 1, 2), 1);
       },
       300, 404},
      {"a pad off the board",
       [&] {
         // The pad's radius is 30000, so with its centre at x = 10000 it reaches to x = -20000,
         // past the outline's edge at 0.
         Package(1, {{0, 0}}, pads()), Component(1, 1, 10000, 1000000);
       },
       401, 406},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KRN_ResetForTests();
    ASSERT_TRUE(NewDesign("Board"));
    Outline(0, 0, 5000000, 5000000);
    c.build();
    // Taken after the build and before the load, so that the comparison below shows only what the
    // load changed.
    const std::string before = Saved();
    EXPECT_FALSE(Load());
    EXPECT_EQ(Codes(), std::make_pair(c.location, c.reason));
    EXPECT_EQ(Saved(), before);
    if (c.reason == 406) {
      EXPECT_STREQ(E().error.detail, "U1 pin 1");
    }
    if (c.reason == 404) {
      int32_t net1 = 0, net2 = 0;
      EXPECT_EQ(LRT_GetMergeNetName(&net1, &net2), 2);
      EXPECT_EQ(std::make_pair(net1, net2), std::make_pair(1, 2));
    }
    Ctx().CloseBoard(false);
    // Starting from -1 makes a call that fills in neither value fail the check, as the sum would
    // be -2.
    int32_t count = -1, bytes = -1;
    LRT_DBaseGetNode(&count, &bytes);
    EXPECT_EQ(count + bytes, 0);
    EXPECT_FALSE(E().grid.PoolsAllocated());
    EXPECT_EQ(E().groups.count, 0);
  }
}

TEST_F(BoardLoad, MoreThan250000CellsStopTheGrid) {
  Package(1, {{0, 0}}, {RoundPadStack(50000, {2, 29}, 30000)});
  Component(1, 1, 100000, 100000);
  // A side of 499000 takes 499000 / 1000 + 1 = 500 cells, 250000 in all; with cells of 998 it
  // takes 501, or 251001 in all.
  Outline(0, 0, 499000, 499000);
  // 500 x 500 cells fit; 501 x 501 do not.
  for (auto [cell, ok] : {std::pair{1000, true}, std::pair{998, false}}) {
    SCOPED_TRACE(cell);
    E().params.board.cellSize = cell;
    // The first two steps must succeed on their own, which pins the refusal to PrepareBoxes.
    ASSERT_TRUE(LoadComponents(E()) && LoadNets(E()));
    EXPECT_EQ(PrepareBoxes(E()), ok);
    if (!ok) {
      EXPECT_EQ(Codes(), std::make_pair(8, 302u));
    }
    Ctx().CloseBoard(false);
  }
}

TEST_F(BoardLoad, AFailedFootprintRestoresTheComponentsDisplay) {
  Outline(0, 0, 5000000, 5000000);
  // Package gives every pad the number 1 when no numbers are passed, so one pad stack serves all
  // 1999.
  std::vector<lrt::Point> many(1999, lrt::Point{0, 0});
  Package(1, many, {RoundPadStack(50000, {2, 29}, 30000)});
  // A component neither turned nor mirrored would look the same whether or not its display was
  // restored, so this one is both.
  Component(1, 1, 1000000, 1000000, 90000, true);
  const std::string before = Saved();
  EXPECT_FALSE(LoadComponents(E()));
  EXPECT_EQ(Codes(), std::make_pair(305, 304u));
  LayoutComponentRecord r;
  ASSERT_EQ(L_ReadComponent(1, r), 1);
  EXPECT_EQ(r.rotation, 90000);
  EXPECT_EQ(r.status & KRN_COMP_SOLDER_SIDE, KRN_COMP_SOLDER_SIDE);
  EXPECT_EQ(Saved(), before);
}

}  // namespace

// Counted arrays, the error classification and closing a loaded board.
#include <gtest/gtest.h>

#include <vector>

#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;

// Copies the counted items into a vector so that whole arrays compare with one ==; a count of 0
// gives an empty vector.
std::vector<int32_t> Values(const CountedArray<int32_t>& a) { return {a.items, a.items + a.count}; }

// Positions count from 1, so 9 at position 3 of {1, 2, 3} lands before the 3. Position 0 and
// positions past the new count both append. A value already present still returns 1, so the result
// alone does not tell whether anything was inserted.
TEST(EngineTables, InsertValueOnceAndAddPairOnce) {
  struct Case {
    std::vector<int32_t> start;
    int32_t value, position;
    std::vector<int32_t> expected;
  };
  const Case cases[] = {
      {{1, 2, 3}, 9, 1, {9, 1, 2, 3}},
      {{1, 2, 3}, 9, 3, {1, 2, 9, 3}},
      {{1, 2, 3}, 9, 4, {1, 2, 3, 9}},  // the new count: its last place
      {{1, 2, 3}, 9, 5, {1, 2, 3, 9}},  // beyond: at the end
      {{1, 2, 3}, 9, 0, {1, 2, 3, 9}},
      {{1, 2, 3}, 2, 1, {1, 2, 3}},  // present: unchanged
      {{}, 9, 1, {9}},
  };
  for (const Case& c : cases) {
    CountedArray<int32_t> a{};
    for (int32_t v : c.start) ASSERT_EQ(Append(a, v), 1);
    EXPECT_EQ(InsertValueOnce(a, c.value, c.position), 1);
    EXPECT_EQ(Values(a), c.expected);
    Destroy(a);
  }
  CountedArray<PairEntry> pairs{};
  // The order within a pair matters: (1, 2) and (2, 1) are two entries. The repeated (1, 2)
  // returns 1 but adds nothing, which leaves a count of 2.
  EXPECT_EQ(AddPairOnce(pairs, 1, 2), 1);
  EXPECT_EQ(AddPairOnce(pairs, 2, 1), 1);
  EXPECT_EQ(AddPairOnce(pairs, 1, 2), 1);
  EXPECT_EQ(pairs.count, 2);
  Destroy(pairs);
}

class ErrorStateTest : public lrt_test::EngineState {};

// Being fatal and refusing to be cleared are separate properties: 203 is fatal yet cleared, while
// 300 and 301 are fatal and stay. The cases share one error state, so 301 also has to replace the
// 300 left standing before it.
TEST_F(ErrorStateTest, FatalReasonsAndClearingRefusals) {
  struct Case {
    uint32_t reason;
    int32_t fatal;
    int32_t cleared;  // ClearNonFatalError result
  };
  const Case cases[] = {{0, 1, 1},   {106, 0, 1}, {203, 1, 1}, {204, 0, 1}, {209, 0, 1},
                        {214, 0, 1}, {215, 1, 1}, {300, 1, 0}, {301, 1, 0}, {5000, 1, 1}};
  for (const Case& c : cases) {
    Ctx().error.Fail(411, c.reason);
    EXPECT_EQ(Ctx().error.IsFatalReason(), c.fatal) << c.reason;
    EXPECT_EQ(Ctx().error.ClearNonFatalError(), c.cleared) << c.reason;
    // A refused clearing must leave location and reason both as they were; a granted one zeroes
    // both.
    const bool kept = c.cleared == 0;
    EXPECT_EQ(Ctx().error.location, kept ? 411 : 0) << c.reason;
    EXPECT_EQ(Ctx().error.reason, kept ? c.reason : 0u) << c.reason;
  }
}

TEST_F(ErrorStateTest, TheFirstFailureIsTheOneReported) {
  // A growth that fails deep inside an edit: the callers return 0 without
  // touching the codes, and both error exports report them, each in its order.
  SetVertexBlocks(kVertexMaxBlocks);
  // With the block count at its maximum the store cannot grow, so the loop ends when the current
  // block is used up and the path below finds no vertex.
  while (Store().AllocVertex()) {}
  EXPECT_EQ(Store().StartPinPath(Node(1), 0, 0, 0, 1, 2), 0);
  Ctx().error.FailReason(kReasonGrow);  // a step that sets only the reason keeps the location
  int32_t location = 0, reason = 0;
  // The two exports take their pointers in opposite order, location first here and reason first in
  // the other; both return the location.
  EXPECT_EQ(LRT_GetError(&location, &reason), 210);
  EXPECT_EQ(location, 210);
  EXPECT_EQ(reason, 3);
  // Zeroed so that the second export cannot pass on values left by the first.
  location = reason = 0;
  EXPECT_EQ(LRT_GetNumberErrors(&reason, &location), 210);
  EXPECT_EQ(location, 210);
  EXPECT_EQ(reason, 3);
  // Reading does not clear; closing does.
  EXPECT_EQ(LRT_GetError(nullptr, nullptr), 210);
  LRT_DBaseClose(0);
  EXPECT_EQ(LRT_GetError(&location, &reason), 0);
}

TEST_F(ErrorStateTest, QueriesOfTheLoadedTables) {
  Engine& e = Ctx();
  // Allocate returns 0 on success, whereas Append returns 1.
  ASSERT_EQ(e.nets.Allocate(4), 0u);
  e.netCount = 2;
  e.netPins = 5;
  ASSERT_EQ(e.comps.Allocate(7), 0u);
  e.compCount = 3;
  e.nodeCount = kPins;
  int32_t count = 0, pins = 0, bytes = 0;
  // The byte size covers the allocated entries, not the used ones: 7 * 28 = 196 although the count
  // is 3. The nets below likewise report 4 entries for a count of 2.
  EXPECT_EQ(LRT_DBaseGetComp(&count, &bytes), 7 * 28);
  EXPECT_EQ(count, 3);
  LRT_DBaseGetNet(&count, &pins, &bytes);
  EXPECT_EQ(std::vector<int32_t>({count, pins, bytes}),
            std::vector<int32_t>({2, 5, static_cast<int32_t>(4 * sizeof(NetEntry))}));
  LRT_DBaseGetNode(&count, &bytes);
  EXPECT_EQ(count, kPins);
  EXPECT_EQ(bytes, (kPins + 1) * 64);
  // The pad-stack and footprint queries report nothing even while loaded.
  for (auto query : {LRT_DBaseGetPadStack, LRT_DBaseGetPadStackItem, LRT_DBaseGetSEntry, LRT_DBaseGetSymb}) {
    // Starting from -1 shows that zeros are really written, not just left in place.
    count = bytes = -1;
    query(&count, &bytes);
    EXPECT_EQ(count + bytes, 0);
  }

  // The node where the preload's last copper search started names the
  // connection that was not found; none, or an index beyond the table, names
  // nothing.
  Node(3) = NodeEntry{};
  Node(3).net = 12;
  Node(3).component = 40;
  Node(3).pinNumber = 6;
  int32_t net = -1, comp = -1, pin = -1;
  // Valid nodes run from 1 to kPins, so these are no node, the first index past the table and a
  // negative one. The outputs start at -1, so the first round proves that they are set to 0.
  for (int32_t start : {0, kPins + 1, -2}) {
    e.searchStart = start;
    EXPECT_EQ(LRT_GetNetName(&net), 0);
    EXPECT_EQ(LRT_GetCompName(&comp), 0);
    LRT_GetPinNum(&pin);
    EXPECT_EQ(std::vector<int32_t>({net, comp, pin}), std::vector<int32_t>({0, 0, 0})) << start;
  }
  e.searchStart = 3;
  EXPECT_NE(LRT_GetNetName(&net), 0);
  EXPECT_NE(LRT_GetCompName(&comp), 0);
  LRT_GetPinNum(&pin);
  EXPECT_EQ(std::vector<int32_t>({net, comp, pin}), std::vector<int32_t>({12, 40, 6}));

  e.mergeNet1 = 8;
  e.mergeNet2 = 9;
  int32_t first = 0, second = 0;
  // The second net is the return value; the first comes back through the pointer.
  EXPECT_EQ(LRT_GetMergeNetName(&first, &second), 9);
  EXPECT_EQ(first, 8);
}

TEST_F(ErrorStateTest, CloseFreesEveryTableAndKeepsNetRowsOnRequest) {
  Engine& e = Ctx();
  ASSERT_EQ(e.nets.Allocate(5), 0u);
  e.netCount = 1;
  // The area and the group are heap objects held by pointer, each with an array of its own. The
  // test never deletes them, so closing has to. The area hangs on entry 3 while netCount is 1,
  // beyond the counted nets.
  auto* area = new CopperArea{};
  ASSERT_EQ(Append(area->edges, AreaEdge{1, 2}), 1);
  ASSERT_EQ(Append(e.nets[3].copperAreas, area), 1);
  auto* group = new PinGroup{};
  ASSERT_EQ(Append(group->nodes, 4), 1);
  ASSERT_EQ(Append(e.groups, group), 1);
  ASSERT_EQ(e.netRows.Allocate(64), 0u);
  ASSERT_EQ(Ctx().work.AllocRouteWorkBuffers(), 1);
  ASSERT_EQ(e.viaTypes.Allocate(kViaTypeEntries), 0u);

  // An argument of 1 keeps the net rows alone; the other tables go, including the nodes and
  // vertices that the fixture set up.
  EXPECT_EQ(LRT_DBaseClose(1), 1);
  EXPECT_TRUE(e.netRows.Allocated());
  for (bool allocated : {e.nets.Allocated(), e.nodes.Allocated(), e.viaTypes.Allocated(),
                         e.vertices.Allocated(), e.work.PointLists()[0].Allocated()})
    EXPECT_FALSE(allocated);
  EXPECT_EQ(e.groups.count, 0);
  EXPECT_EQ(e.netCount, 0);
  // A free head left nonzero would point into vertices that no longer exist.
  EXPECT_EQ(e.vertices.FreeHead(), 0);

  // The kept rows are still freed by a later close with 0, though the board is already closed. One
  // more close, with nothing left to free, succeeds too.
  EXPECT_EQ(LRT_DBaseClose(0), 1);
  EXPECT_FALSE(e.netRows.Allocated());
  EXPECT_EQ(LRT_DBaseClose(0), 1);
}

}  // namespace

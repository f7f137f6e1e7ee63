// Counted arrays, the error classification and closing a loaded board.
#include <gtest/gtest.h>

#include <vector>

#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;

std::vector<int32_t> Values(const CountedArray<int32_t>& a) { return {a.items, a.items + a.count}; }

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
      {{1, 2, 3}, 2, 1, {1, 2, 3}},     // present: unchanged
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
  EXPECT_EQ(AddPairOnce(pairs, 1, 2), 1);
  EXPECT_EQ(AddPairOnce(pairs, 2, 1), 1);
  EXPECT_EQ(AddPairOnce(pairs, 1, 2), 1);
  EXPECT_EQ(pairs.count, 2);
  Destroy(pairs);
}

class ErrorStateTest : public lrt_test::EngineState {};

TEST_F(ErrorStateTest, FatalReasonsAndClearingRefusals) {
  struct Case {
    uint32_t reason;
    int32_t fatal;
    int32_t cleared;  // ClearNonFatalError result
  };
  const Case cases[] = {{0, 1, 1},   {106, 0, 1}, {203, 1, 1}, {204, 0, 1}, {209, 0, 1},
                        {214, 0, 1}, {215, 1, 1}, {300, 1, 0}, {301, 1, 0}, {5000, 1, 1}};
  for (const Case& c : cases) {
    Fail(411, c.reason);
    EXPECT_EQ(IsFatalReason(), c.fatal) << c.reason;
    EXPECT_EQ(ClearNonFatalError(), c.cleared) << c.reason;
    const bool kept = c.cleared == 0;
    EXPECT_EQ(Ctx().error.location, kept ? 411 : 0) << c.reason;
    EXPECT_EQ(Ctx().error.reason, kept ? c.reason : 0u) << c.reason;
  }
}

TEST_F(ErrorStateTest, TheFirstFailureIsTheOneReported) {
  // A growth that fails deep inside an edit: the callers return 0 without
  // touching the codes, and both error exports report them, each in its order.
  Ctx().vertices.blocks = kVertexMaxBlocks;
  while (AllocVertex()) {
  }
  EXPECT_EQ(StartPinPath(1, 0, 0, 0, 1, 2), 0);
  FailReason(kReasonGrow);  // a step that sets only the reason keeps the location
  int32_t location = 0, reason = 0;
  EXPECT_EQ(LRT_GetError(&location, &reason), 210);
  EXPECT_EQ(location, 210);
  EXPECT_EQ(reason, 3);
  location = reason = 0;
  EXPECT_EQ(LRT_GetNumberErrors(&reason, &location), 210);
  EXPECT_EQ(location, 210);
  EXPECT_EQ(reason, 3);
  // Reading does not clear; closing does.
  EXPECT_EQ(LRT_GetError(nullptr, nullptr), 210);
  LRT_DBaseClose(0);
  EXPECT_EQ(LRT_GetError(&location, &reason), 0);
}

TEST_F(ErrorStateTest, CloseFreesEveryTableAndKeepsNetRowsOnRequest) {
  Engine& e = Ctx();
  ASSERT_EQ(e.nets.Allocate(5), 0u);
  e.netCount = 1;
  auto* area = new CopperArea{};
  ASSERT_EQ(Append(area->edges, AreaEdge{1, 2}), 1);
  ASSERT_EQ(Append(e.nets[3].copperAreas, area), 1);
  auto* group = new PinGroup{};
  ASSERT_EQ(Append(group->nodes, 4), 1);
  ASSERT_EQ(Append(e.groups, group), 1);
  ASSERT_EQ(e.netRows.Allocate(64), 0u);
  ASSERT_EQ(AllocRouteWorkBuffers(), 1);
  ASSERT_EQ(e.viaTypes.Allocate(kViaTypeEntries), 0u);

  EXPECT_EQ(LRT_DBaseClose(1), 1);
  EXPECT_TRUE(e.netRows.Allocated());
  for (bool allocated : {e.nets.Allocated(), e.nodes.Allocated(), e.viaTypes.Allocated(),
                         e.vertices.table.Allocated(), e.work.pointLists[0].Allocated()})
    EXPECT_FALSE(allocated);
  EXPECT_EQ(e.groups.count, 0);
  EXPECT_EQ(e.netCount, 0);
  EXPECT_EQ(e.vertices.freeHead, 0);

  EXPECT_EQ(LRT_DBaseClose(0), 1);
  EXPECT_FALSE(e.netRows.Allocated());
  EXPECT_EQ(LRT_DBaseClose(0), 1);
}

}  // namespace

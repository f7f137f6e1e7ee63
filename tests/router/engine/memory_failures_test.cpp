// Blocks that cannot be allocated, locked or grown: each step reports its
// location with reason 1, 2 or 3 and keeps what it already had.
#include <gtest/gtest.h>

#include "platform/runtime/win32/win32.h"
#include "router/engine/engine.h"
#include "router/engine/exports.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;
using rt::testing::Fixture;

class MemoryFailuresTest : public lrt_test::EngineState {
 protected:
  static void ExpectError(int32_t location, uint32_t reason) {
    EXPECT_EQ(Ctx().error.location, location);
    EXPECT_EQ(Ctx().error.reason, reason);
  }
  // Takes every free vertex of the first block.
  static void UseFirstBlock() {
    while (Store().FreeHead()) ASSERT_NE(Store().AllocVertex(), 0);
  }
};

TEST_F(MemoryFailuresTest, VertexStoreAllocation) {
  struct Case {
    void (*inject)(int32_t);
    uint32_t reason;
  };
  for (const Case& c : {Case{Fixture::FailGlobalAlloc, 1}, Case{Fixture::FailGlobalLock, 2}}) {
    Ctx().error = ErrorState{};
    c.inject(1);
    EXPECT_EQ(Store().AllocVertexStore(), 0);
    ExpectError(9, c.reason);
    EXPECT_EQ(Store().AllocVertex(), 0);
  }
  ASSERT_EQ(Store().AllocVertexStore(), 1);
  EXPECT_EQ(Store().AllocVertex(), 1);
}

TEST_F(MemoryFailuresTest, AGrowthThatFailsLosesNothing) {
  MakePath(1, {{0, 0}, {50, 0}, {50, 50}});
  UseFirstBlock();
  Fixture::FailGlobalReAlloc(1);
  EXPECT_EQ(Store().InsertVertexAfter(Node(1).routedPath, 25, 0, 0, 10, 2), 0);
  ExpectError(210, 3);
  EXPECT_EQ(Store().Blocks(), 1);
  EXPECT_EQ(Points(Node(1).routedPath), (lrt_test::Path{{0, 0}, {50, 0}, {50, 50}}));
  // The next request grows the store as if nothing had happened.
  EXPECT_EQ(Store().AllocVertex(), kVertexBlock);
  EXPECT_EQ(Store().Blocks(), 2);
}

TEST_F(MemoryFailuresTest, AGrownBlockThatCannotBeLockedIsLockedAtTheNextRequest) {
  MakePath(1, {{0, 0}, {50, 0}});
  UseFirstBlock();
  Fixture::FailGlobalLock(1);
  EXPECT_EQ(Store().AllocVertex(), 0);
  ExpectError(210, 2);
  EXPECT_EQ(Store().Capacity(), 0);  // the store's size is recorded as 0
  EXPECT_EQ(Store().AllocVertex(), kVertexBlock);
  EXPECT_EQ(Points(Node(1).routedPath), (lrt_test::Path{{0, 0}, {50, 0}}));
}

TEST_F(MemoryFailuresTest, ShrinkingAFilledTable) {
  Table<CompEntry> comps;
  ASSERT_EQ(comps.Allocate(kCompCapacity), 0u);
  comps[17].x = 1234;
  Fixture::FailGlobalReAlloc(1);
  EXPECT_EQ(comps.ShrinkTo(17), 3u);
  EXPECT_EQ(comps.Capacity(), kCompCapacity);  // as it was, still locked
  EXPECT_EQ(comps[17].x, 1234);
  EXPECT_EQ(comps.ShrinkTo(17), 0u);
  EXPECT_EQ(comps.Capacity(), 18);
  EXPECT_EQ(comps[17].x, 1234);
  Fixture::FailGlobalLock(1);
  EXPECT_EQ(comps.ShrinkTo(10), 2u);
  EXPECT_FALSE(comps.Locked());
  comps.Release();
}

TEST_F(MemoryFailuresTest, WorkBuffers) {
  // The fifth list cannot be allocated: the four before it stay for the
  // next free; a second call completes the set.
  Fixture::FailGlobalAlloc(5);
  EXPECT_EQ(Ctx().work.AllocRouteWorkBuffers(), 0);
  ExpectError(11, 1);
  EXPECT_TRUE(Ctx().work.SegmentLists()[0].Allocated());
  EXPECT_FALSE(Ctx().work.SegmentLists()[1].Allocated());
  Fixture::FailGlobalLock(2);
  EXPECT_EQ(Ctx().work.AllocRouteWorkBuffers(), 0);
  ExpectError(11, 2);
  EXPECT_EQ(Ctx().work.AllocRouteWorkBuffers(), 1);
  EXPECT_EQ(static_cast<int32_t*>(Ctx().work.SegmentLists()[1].Data())[0], 500);
  EXPECT_EQ(LRT_CloseTempBuffer(), 1);
  Ctx().CloseBoard(false);
  EXPECT_EQ(win::GlobalBlocksAlive(), 0u);
}

}  // namespace

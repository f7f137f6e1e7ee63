// The vertex store: growth by blocks, provisional edits committed and
// reverted, whole paths freed, and the moved-path list.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "router/engine/engine.h"
#include "tests/router/engine/engine_state.h"

namespace {

using namespace lrt;
using lrt_test::Path;

class VertexStoreTest : public lrt_test::EngineState {};

TEST_F(VertexStoreTest, GrowsByBlocksAndStartsAgainAfterAReload) {
  for (int32_t round = 0; round < 2; ++round) {
    int32_t last = 0;
    for (int32_t i = 1; i <= 3999; ++i) last = Store().AllocVertex();
    EXPECT_EQ(last, 3999);
    EXPECT_EQ(Store().Capacity(), 4000);
    EXPECT_EQ(Store().AllocVertex(), 4000);
    EXPECT_EQ(Store().Capacity(), 8000);
    EXPECT_EQ(Store().Blocks(), 2);
    // A reload allocates the store anew with one block.
    Ctx().CloseBoard(false);
    ASSERT_EQ(Ctx().nodes.Allocate(kPins + 1), 0u);
    ASSERT_EQ(Store().AllocVertexStore(), 1);
  }
}

TEST_F(VertexStoreTest, AFullStoreFailsWithoutLosingWhatItHolds) {
  SetVertexBlocks(kVertexMaxBlocks);  // as if 100 blocks were in use
  MakePath(1, {{0, 0}, {10, 0}});
  for (int32_t i = 0; i < 3997; ++i) ASSERT_NE(Store().AllocVertex(), 0);
  EXPECT_EQ(Store().InsertVertexAfter(Node(1).routedPath, 5, 0, 0, 10, 2), 0);
  EXPECT_EQ(Ctx().error.location, 210);
  EXPECT_EQ(Ctx().error.reason, 300u);
  EXPECT_EQ(Points(Node(1).routedPath), (Path{{0, 0}, {10, 0}}));
}

TEST_F(VertexStoreTest, RevertRestoresTheOldChainExactly) {
  MakePath(1, {{0, 0}, {100, 0}, {100, 100}, {200, 100}});
  const Path before = Points(Node(1).routedPath);
  const int32_t first = Node(1).routedPath;
  const int32_t second = V(first).next;
  // Three new vertices after the second, the two middle old ones marked deleted.
  int32_t v = second;
  for (int32_t i = 1; i <= 3; ++i) {
    v = Store().InsertVertexAfter(v, 100 + i, 50, 0, 10, 2);
    V(v).flags = kVertexNew;
  }
  V(second).flags |= kVertexDeleted;
  V(V(v).next).flags |= kVertexDeleted;
  EXPECT_EQ(Store().RevertPinPaths(Node(1)), 1);
  EXPECT_EQ(Points(Node(1).routedPath), before);
  ExpectLinked(Node(1).routedPath);
  for (int32_t w = Node(1).routedPath; w; w = V(w).next) EXPECT_EQ(V(w).flags, 0);
}

// Copper laid at a clearance, new or moved in place, keeps only that much
// from the copper laid before it: every vertex laid at a larger one is
// lowered to it. Copper taken over as drawn carries none; a save's splits
// lower nothing; copies come back no higher; a later step at a larger
// clearance leaves the rest where it was.
TEST_F(VertexStoreTest, CopperLaidAtASmallerClearanceLowersWhatWasLaidBefore) {
  const auto clearances = [](int32_t pin) {
    std::vector<int32_t> out;
    for (int32_t v = Node(pin).routedPath; v; v = V(v).next) out.push_back(V(v).clearance);
    return out;
  };
  for (const bool inPlace : {false, true}) {
    SCOPED_TRACE(inPlace ? "moved in place" : "a new vertex");
    Ctx().params.clearance = 30;
    MakePath(1, {{0, 0}, {100, 0}, {100, 100}});
    {
      const LayingNoCopper drawn(Store());
      MakePath(2, {{0, 200}, {100, 200}});
    }
    const std::vector<Vertex> copy = Store().LiveValues(Node(1).routedPath);
    Ctx().params.clearance = 20;
    {
      const LayingNoCopper saving(Store());
      ASSERT_NE(Store().InsertVertexAfter(Node(1).routedPath, 50, 0, 0, 10, 2), 0);
    }
    EXPECT_EQ(clearances(1), (std::vector<int32_t>{30, 0, 30, 30}));
    if (inPlace) {
      V(V(Node(1).routedPath).next).y = 10;
      Store().LaidInPlace();
    } else {
      ASSERT_NE(Store().AllocVertex(), 0);
    }
    EXPECT_EQ(clearances(1), (std::vector<int32_t>{20, 0, 20, 20}));
    EXPECT_EQ(clearances(2), (std::vector<int32_t>{0, 0}));
    const int32_t back = Store().NewChain(copy);
    ASSERT_NE(back, 0);
    EXPECT_EQ(V(back).clearance, 20);
    Ctx().params.clearance = 40;
    EXPECT_EQ(V(Store().AllocVertex()).clearance, 40);
    EXPECT_EQ(clearances(1), (std::vector<int32_t>{20, 0, 20, 20}));
    Ctx().CloseBoard(false);
    ASSERT_EQ(Ctx().nodes.Allocate(kPins + 1), 0u);
    ASSERT_EQ(Store().AllocVertexStore(), 1);
  }
}

TEST_F(VertexStoreTest, CommitRemovesDeletedAndKeepsNewVertices) {
  MakePath(1, {{0, 0}, {100, 0}, {200, 0}});
  const int32_t first = Node(1).routedPath;
  const int32_t added = Store().InsertVertexAfter(first, 50, 0, 0, 10, 2);
  V(added).flags = kVertexNew;
  V(first).flags |= kVertexDeleted;  // the head goes: the path starts at its successor
  EXPECT_EQ(Store().CommitPinPaths(Node(1)), 1);
  EXPECT_EQ(Points(Node(1).routedPath), (Path{{50, 0}, {100, 0}, {200, 0}}));
  EXPECT_EQ(V(Node(1).routedPath).prev, 0);
  EXPECT_EQ(V(Node(1).routedPath).flags, 0);
  ExpectLinked(Node(1).routedPath);

  // Every vertex deleted: no path is left.
  for (int32_t v = Node(1).routedPath; v; v = V(v).next) V(v).flags |= kVertexDeleted;
  EXPECT_EQ(Store().CommitPinPaths(Node(1)), 1);
  EXPECT_EQ(Node(1).routedPath, 0);
  EXPECT_EQ(Store().CommitPinPaths(Node(1)), 0);
  EXPECT_EQ(Store().RevertPinPaths(Node(1)), 0);
}

TEST_F(VertexStoreTest, RemovingTheFirstVertexMovesTheRightHead) {
  MakePath(1, {{0, 0}, {10, 0}});
  const int32_t fan = Store().AllocVertex();
  const int32_t fanNext = Store().InsertVertexAfter(fan, 5, 5, 1, 10, 2);
  Node(1).fanoutPath = fan;
  const int32_t routed = Node(1).routedPath;
  Store().RemoveVertex(fan, Node(1));
  EXPECT_EQ(Node(1).fanoutPath, fanNext);
  EXPECT_EQ(Node(1).routedPath, routed);
  EXPECT_EQ(V(fanNext).prev, 0);
  Store().RemoveVertex(routed, Node(1));
  EXPECT_EQ(Points(Node(1).routedPath), (Path{{10, 0}}));
}

TEST_F(VertexStoreTest, FreedPathsAreReusedCleanAndFixedPinsKeepTheirs) {
  MakePath(1, {{0, 0}, {10, 0}, {20, 0}});
  MakePath(2, {{0, 5}, {10, 5}});
  Node(2).flags |= kNodeFixed;
  for (int32_t v = Node(1).routedPath; v; v = V(v).next) V(v).linkPiece = 77;
  const int32_t head = Node(1).routedPath;
  Store().FreePinPath(Node(1));
  Store().FreePinPath(Node(2));
  EXPECT_EQ(Node(1).routedPath, 0);
  EXPECT_NE(Node(2).routedPath, 0);
  EXPECT_EQ(Store().FreeHead(), head);
  // The spliced vertices come back first, without the links they carried.
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t v = Store().AllocVertex();
    EXPECT_EQ(V(v).linkPiece, 0);
    EXPECT_EQ(V(v).next, 0);
  }
}

TEST_F(VertexStoreTest, WalksSkipMarkedVertices) {
  MakePath(1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  int32_t v[6] = {};
  v[1] = Node(1).routedPath;
  for (int32_t i = 2; i <= 5; ++i) v[i] = V(v[i - 1]).next;
  V(v[2]).flags = kVertexDeleted;
  V(v[3]).flags = kVertexNew | kVertexDeleted;
  V(v[4]).flags = kVertexNew;
  EXPECT_EQ(Store().NextLiveVertex(v[1]), v[4]);
  EXPECT_EQ(Store().PrevLiveVertex(v[4]), v[1]);
  EXPECT_EQ(Store().NextOldVertex(v[1]), v[2]);
  EXPECT_EQ(Store().NextOldVertex(v[2]), v[5]);
  EXPECT_EQ(Store().KeptVertexAtOrBefore(v[3]), v[1]);
  EXPECT_EQ(Store().KeptVertexAtOrBefore(v[4]), v[4]);
  V(v[1]).flags = kVertexDeleted;
  EXPECT_EQ(Store().KeptVertexAtOrBefore(v[3]), 0);
  V(v[5]).flags = kVertexDeleted;
  Store().UnmarkPathEnds(Node(1));
  EXPECT_EQ(V(v[1]).flags, 0);
  EXPECT_EQ(V(v[5]).flags, 0);
}

TEST_F(VertexStoreTest, SegmentLengthCountsDiagonalsOnce) {
  EXPECT_EQ(SegmentLength(0, 0, 30, 0), 30);
  EXPECT_EQ(SegmentLength(0, 40, 0, 0), 40);
  EXPECT_EQ(SegmentLength(0, 0, -30, 30), 30);
  EXPECT_EQ(SegmentLength(-2000000000, 0, 2000000000, 0), 4000000000LL);
}

TEST_F(VertexStoreTest, MovedPathList) {
  EXPECT_EQ(Store().AddMovedPin(3), 1);
  EXPECT_EQ(Store().AddMovedPin(3), 1);
  EXPECT_EQ(Store().MovedCount(), 1);
  for (int32_t pin = 4; Store().MovedCount() < kMovedPinsCapacity; ++pin)
    ASSERT_EQ(Store().AddMovedPin(pin), 1);
  EXPECT_EQ(Store().AddMovedPin(100000), 0);
  EXPECT_EQ(Ctx().error.location, 224);
  EXPECT_EQ(Ctx().error.reason, 113u);
  EXPECT_EQ(Store().MovedCount(), kMovedPinsCapacity);
  Store().ClearMovedPins();
  EXPECT_EQ(Store().RevertMovedPins(Ctx().nodes), 0);
}

TEST_F(VertexStoreTest, MovedPathsAreRevertedTogetherAndChecked) {
  Ctx().params.board = BoardFrame{0, 0, 1000, 1000, 100};
  Ctx().params.clearance = 20;
  MakePath(1, {{100, 100}, {500, 100}});  // width 10: the box is 30..970
  MakePath(2, {{200, 200}, {200, 600}});
  MakePath(3, {{300, 300}, {300, 900}});
  ASSERT_EQ(Store().AddMovedPin(-2), 1);  // entries are used by absolute value
  ASSERT_EQ(Store().AddMovedPin(3), 1);
  EXPECT_EQ(Store().MovedPathsInsideBoard(Ctx().nodes, 1, Ctx().params.board, Ctx().params.clearance), 1);
  EXPECT_EQ(Store().MovedPathsOrthogonal(Ctx().nodes, 1), 1);

  // A pushed vertex of pin 3 leaves the box and makes a diagonal.
  const int32_t pushed = Store().InsertVertexAfter(Node(3).routedPath, 310, 975, 0, 10, 2);
  V(pushed).flags = kVertexNew;
  EXPECT_EQ(Store().MovedPathsInsideBoard(Ctx().nodes, 1, Ctx().params.board, Ctx().params.clearance), 0);
  EXPECT_EQ(Store().MovedPathsOrthogonal(Ctx().nodes, 1), 0);
  EXPECT_EQ(Ctx().error.location, 106);
  EXPECT_EQ(Ctx().error.reason, 100u);
  // Only live vertices count: deleted, the vertex no longer matters.
  V(pushed).flags |= kVertexDeleted;
  EXPECT_EQ(Store().MovedPathsInsideBoard(Ctx().nodes, 1, Ctx().params.board, Ctx().params.clearance), 1);
  EXPECT_EQ(Store().MovedPathsOrthogonal(Ctx().nodes, 1), 1);
  V(pushed).flags = kVertexNew;

  EXPECT_EQ(Store().RevertMovedPins(Ctx().nodes), 2);
  EXPECT_EQ(Points(Node(3).routedPath), (Path{{300, 300}, {300, 900}}));
}

}  // namespace

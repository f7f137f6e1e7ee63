// Routing one component's connections step by step: the count of connection
// ends on the component (two for a connection with both ends on it), one
// step per connection, and a step without a current connection.
#include <gtest/gtest.h>

#include "router/engine/exports.h"
#include "router/engine/preload.h"
#include "router/engine/routing_order.h"
#include "tests/router/engine/board_fixture.h"

namespace {

using lrt_test::EngineBoard;

class SingleObjects : public EngineBoard {};

TEST_F(SingleObjects, ComponentConnectionsAreCountedAndSteppedOnce) {
  Outline(0, 0, 3000000, 3000000);
  Package(1, {{0, 0}, {254000, 0}, {508000, 0}}, {RoundPadStack(80000, {2, 29}, 30000)});
  Component(1, 1, 1000000, 1000000);
  Component(2, 1, 1000000, 2000000);
  Net(1, "A", {{1, 1}, {2, 1}});
  Net(2, "B", {{1, 2}, {1, 3}});
  EnableLayers({2, 29});
  ASSERT_TRUE(Load());
  ASSERT_TRUE(lrt::PreloadingTraces(E()));
  ASSERT_TRUE(lrt::BuildSortTree(E()));

  int32_t routed = -1, done = 0;
  EXPECT_EQ(LRT_RouteOneConnectFromComponent(&routed, &done), 1);  // nothing current
  EXPECT_EQ(done, 1);
  EXPECT_EQ(routed, -1);

  EXPECT_EQ(LRT_InitForComponentRouting(3000000 - 1, 100), 0);  // no pad there
  LRT_CloseTempBuffer();
  ASSERT_EQ(LRT_InitForComponentRouting(1000000, 1000000), 3);
  int32_t steps = 0;
  for (done = 0; done == 0 && steps < 10; ++steps)
    ASSERT_EQ(LRT_RouteOneConnectFromComponent(&routed, &done), 1);
  EXPECT_EQ(steps, 2);
  LRT_CloseTempBuffer();
  int32_t pairs = 0, routedPairs = 0;
  LRT_GetNumberOfPairsAndRouted(&pairs, &routedPairs);
  EXPECT_EQ(pairs, 2);
}

}  // namespace

// The heat-relief ring of round and rectangular pads.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/kernel.h"
#include "post/services/heat_relief_items.h"
#include "tests/platform/kernel/pad_package.h"
#include "tests/post/post_test_design.h"

namespace layps {
namespace {

TEST(HeatReliefItems, RoundPadGetsFourArcsOpenOnTheDiagonals) {
  int32_t gap = 0;
  const std::vector<ItemRecord> arcs = MakeHeatReliefItems(1000000, 0, 0, 0, 254000, gap);
  ASSERT_EQ(arcs.size(), 4u);
  EXPECT_EQ(gap, 0);  // a round pad never fixes the run's gap
  const double sweep = 90 - (254000.0 + 250000) * 180 / (M_PI * 627000);
  const int32_t starts[] = {360000, 90000, 180000, 270000};
  for (size_t k = 0; k < 4; ++k) {
    EXPECT_EQ(arcs[k].kind, KRN_ITEM_ARC);
    EXPECT_EQ(arcs[k].layerByte, kReliefLayerByte);
    EXPECT_EQ(arcs[k].status, 0);
    EXPECT_EQ(arcs[k].width, 254000);
    EXPECT_EQ(arcs[k].shape1, 627000);
    EXPECT_NEAR(arcs[k].shape3, 43940, 10);
    EXPECT_NEAR(arcs[k].shape3, sweep * 1000, 1);
    EXPECT_EQ(arcs[k].shape2, std::lround((starts[k] - sweep * 500)) % 360000);
  }
  // Spokes wider than the ring leaves room for: no arcs.
  int32_t none = 0;
  EXPECT_TRUE(MakeHeatReliefItems(100000, 0, 0, 0, 254000, none).empty());
}

TEST(HeatReliefItems, RectangularPadsOpenAtTheCornersOfTheirLongSides) {
  struct Line {
    int32_t x, y, dx, dy;
  };
  struct Case {
    double width, height, cx, cy;
    int32_t spoke, gapIn, gapOut;
    std::vector<Line> lines;
  };
  const Case cases[] = {
      {2000000,
       1000000,
       0,
       0,
       100000,
       0,
       500000,
       {{-1050000, -450000, 0, 900000},
        {1050000, -450000, 0, 900000},
        {-450000, -550000, 900000, 0},
        {-450000, 550000, 900000, 0}}},
      {1000000,
       2000000,
       10,
       20,
       100000,
       0,
       500000,
       {{-449990, -1049980, 900000, 0},
        {-449990, 1050020, 900000, 0},
        {-549990, -449980, 0, 900000},
        {550010, -449980, 0, 900000}}},
      // The short side so small that the gap drops to 2,540: the short-side lines only.
      {5000, 1000, 0, 0, 1000, 0, 1250, {{-3000, 0, 0, 0}, {3000, 0, 0, 0}}},
      // A gap fixed by an earlier pad, lowered for this one without being written back.
      {2000000,
       1000000,
       0,
       0,
       100000,
       990000,
       990000,
       {{-1050000, -450000, 0, 900000},
        {1050000, -450000, 0, 900000},
        {-1, -550000, 2, 0},
        {-1, 550000, 2, 0}}},
  };
  for (const Case& c : cases) {
    int32_t gap = c.gapIn;
    const std::vector<ItemRecord> items = MakeHeatReliefItems(c.width, c.height, c.cx, c.cy, c.spoke, gap);
    EXPECT_EQ(gap, c.gapOut);
    ASSERT_EQ(items.size(), c.lines.size()) << c.width;
    for (size_t k = 0; k < items.size(); ++k) {
      EXPECT_EQ(items[k].kind, KRN_ITEM_LINE);
      EXPECT_EQ(items[k].x, c.lines[k].x) << c.width << " line " << k;
      EXPECT_EQ(items[k].y, c.lines[k].y) << c.width << " line " << k;
      EXPECT_EQ(items[k].shape1, c.lines[k].dx) << c.width << " line " << k;
      EXPECT_EQ(items[k].shape2, c.lines[k].dy) << c.width << " line " << k;
    }
  }
}

// The generator over a package whose drilled pad is a 1,000,000 square:
// measured equal on both sides about its centre, it gets the round pad's
// four arcs of radius 627,000 sweeping 43.94 degrees; a second run adds none.
using HeatReliefGenerator = testing::PostDesign;

TEST_F(HeatReliefGenerator, SquarePadGetsTheRoundPadsArcsOnce) {
  const int32_t stack =
      MakeDrilledPadPackage(1, "SQ", 300000, {}, KRN_ITEM_RECTANGLE, 1000000, 1000000).stack;
  ASSERT_NE(stack, 0);
  for (int32_t run = 0; run < 2; ++run) {
    int32_t gap = 0;
    GenerateHeatReliefItems(false, 254000, gap);
    const int32_t items = S_PadStackItemArray(stack);
    ASSERT_EQ(OA_GetCount(items), 5) << run;
    for (int32_t i = 2; i <= 5; ++i) {
      ItemRecord r;
      ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
      EXPECT_EQ(r.kind, KRN_ITEM_ARC);
      EXPECT_EQ(r.shape1, 627000);
      EXPECT_NEAR(r.shape3, 43940, 10);
    }
  }
}

}  // namespace
}  // namespace layps

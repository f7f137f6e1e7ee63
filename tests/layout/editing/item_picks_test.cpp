// Item pick points: the end or corner meant by a pick, the item rewritten so
// that a drag moves the picked point, and the two arc constructions.
#include "layout/editing/item_picks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/item_groups.h"
#include "layout/data/items.h"
#include "layout/editing/item_arcs.h"
#include "tests/layout/data/data_fixture.h"

namespace {

using layed::ItemPick;
using Pt = std::array<int32_t, 2>;

ItemRecord Item(int32_t kind, int32_t x, int32_t y, int32_t s1, int32_t s2, int32_t s3 = 0, int32_t s4 = 0,
                int32_t rotation = 0) {
  ItemRecord r;
  r.kind = kind;
  r.x = x;
  r.y = y;
  r.shape1 = s1;
  r.shape2 = s2;
  r.shape3 = s3;
  r.shape4 = s4;
  r.rotation = rotation;
  r.layerByte = 0x62;
  r.width = 100;
  return r;
}

class ItemPicks : public layedtest::DataTest {
 protected:
  void SetUp() override {
    DataTest::SetUp();
    symbol_ = S_CreateSymbol(0, "@COPPAR");
    ASSERT_NE(symbol_, 0);
    layed::ItemEdit() = {};
    ItemPick() = {};
  }
  // The item made in the symbol and read as the current item.
  int32_t Make(const ItemRecord& r) {
    int32_t error = 1, index = 0;
    layed::CreateItemInOwner(error, layed::kOwnerSymbol, symbol_, r, "", index);
    EXPECT_EQ(error, 0);
    std::string text;
    layed::ReadCurrentItem(error, symbol_, index, text);
    EXPECT_EQ(error, 0);
    return index;
  }
  Pt Picked() const { return ItemPick().PickPoint; }
  int32_t symbol_ = 0;
};

struct PickCase {
  const char* what;
  ItemRecord item;
  Pt at;
  int32_t index;
  Pt point, opposite;
  double angle;
};

TEST_F(ItemPicks, PicksTheEndOrCornerMeantInTheItemsOwnFrame) {
  const double diagonal = std::atan2(1000, 2000) * 180 / std::numbers::pi;
  const PickCase cases[] = {
      {"a line picked halfway takes its end", Item(1, 0, 0, 2000, 0), {1000, 50}, 1, {2000, 0}, {0, 0}, 0},
      {"a line picked near its start", Item(1, 0, 0, 2000, 0), {900, 0}, 0, {0, 0}, {2000, 0}, 0},
      // Turned a quarter: its own x axis points up, so the visual upper
      // left corner is C, the upper right D.
      {"turned rectangle, upper left is C",
       Item(3, 0, 0, 2000, 1000, 0, 0, 90000),
       {-900, 1900},
       2,
       {-1000, 2000},
       {0, 0},
       diagonal},
      {"turned rectangle, upper right is D",
       Item(3, 0, 0, 2000, 1000, 0, 0, 90000),
       {100, 1900},
       3,
       {0, 2000},
       {-1000, 0},
       0},
      {"turned rectangle, lower left is B",
       Item(3, 0, 0, 2000, 1000, 0, 0, 90000),
       {-1000, 0},
       1,
       {-1000, 0},
       {0, 2000},
       90},
      {"an arc's end", Item(5, 0, 0, 1000, 0, 90000), {0, 900}, 1, {0, 1000}, {1000, 0}, 90},
      {"an arc's start", Item(5, 0, 0, 1000, 0, 90000), {900, 0}, 0, {1000, 0}, {0, 1000}, 0},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.what);
    Make(c.item);
    layed::ComputeItemPickPoints(c.at[0], c.at[1]);
    EXPECT_EQ(ItemPick().PickIndex, c.index);
    EXPECT_EQ(Picked(), c.point);
    EXPECT_EQ(ItemPick().OppositePoint, c.opposite);
    EXPECT_NEAR(ItemPick().PickAngle, c.angle, 1e-9);
    EXPECT_EQ(ItemPick().PickOffset, (Pt{c.point[0] - c.item.x, c.point[1] - c.item.y}));
  }
}

TEST_F(ItemPicks, CentresOfTrianglesCirclesAndTexts) {
  Make(Item(2, 0, 0, 3000, 0, 0, 3000));
  layed::ComputeItemPickPoints(2900, 100);
  EXPECT_EQ(ItemPick().ItemCentre, (Pt{1000, 1000}));
  EXPECT_EQ(ItemPick().PickIndex, 1);
  EXPECT_EQ(Picked(), (Pt{3000, 0}));

  // All corners on one line: the centre is the origin.
  Make(Item(2, 500, 700, 1000, 1000, 2000, 2000));
  layed::ComputeItemPickPoints(0, 0);
  EXPECT_EQ(ItemPick().ItemCentre, (Pt{500, 700}));

  // A circle's pick point lies on it towards the pick; its offset is zero.
  Make(Item(4, 100, 100, 500, 0));
  layed::ComputeItemPickPoints(5000, 100);
  EXPECT_EQ(Picked(), (Pt{600, 100}));
  EXPECT_EQ(ItemPick().PickOffset, (Pt{0, 0}));
  EXPECT_EQ(ItemPick().PickRadius, 0);

  // A text above layer 15 extends to the negative side of its own x axis.
  ItemRecord text = Item(6, 0, 0, 100, 200);
  text.layerByte = 0x60 | 20;
  layed::CurrentItem() = text;
  layed::ItemEdit().currentText = text;
  layed::ItemEdit().currentItemText = "AB";
  layed::ComputeItemPickPoints(-1100, 0);
  EXPECT_EQ(ItemPick().PickIndex, 3);
  EXPECT_EQ(Picked(), (Pt{-1200, 0}));
  EXPECT_EQ(ItemPick().ItemCentre, (Pt{-600, 600}));
}

TEST_F(ItemPicks, APolylinePickFindsItsVertex) {
  std::vector<layed::PolygonVertexRecord> points;
  for (auto [x, y] : {std::pair{0, 0}, {4000, 0}, {4000, 3000}, {0, 0}})
    points.push_back({0, 1.0 * x, 1.0 * y});
  ItemRecord run = Item(1, 0, 0, 0, 0);
  run.status = layed::kPolylineLine | layed::kPolylineFirst;
  int32_t error = 1, first = 0, last = 0;
  layed::CreatePolylineItems(error, symbol_, run, points, first, last);
  ASSERT_EQ(error, 0);
  std::string text;
  layed::ReadCurrentItem(error, symbol_, first + 1, text);
  ASSERT_EQ(error, 0);
  ASSERT_TRUE(layed::ItemEdit().polylineSelected);
  layed::ComputeItemPickPoints(3900, 2900);
  EXPECT_EQ(Picked(), (Pt{4000, 3000}));
  EXPECT_EQ(ItemPick().PickedVertex, 2);
}

// After the preparation the point a drag moves (origin + first vector, a
// rectangle's corner origin + (w, h)) is the picked one, and the item covers
// the same points.
TEST_F(ItemPicks, PreparationMakesThePickedPointTheMovingOne) {
  struct Case {
    const char* what;
    ItemRecord item;
    Pt at;
  };
  const Case cases[] = {
      {"line start", Item(1, 100, 200, 3000, 1000), {100, 200}},
      {"line end", Item(1, 100, 200, 3000, 1000), {3100, 1200}},
      {"triangle A", Item(2, 0, 0, 3000, 0, 0, 2000), {0, 0}},
      {"triangle B", Item(2, 0, 0, 3000, 0, 0, 2000), {3000, 0}},
      {"triangle C", Item(2, 0, 0, 3000, 0, 0, 2000), {0, 2000}},
      {"rectangle A", Item(3, 0, 0, 3000, 2000), {0, 0}},
      {"rectangle B", Item(3, 0, 0, 3000, 2000), {0, 2000}},
      {"rectangle C", Item(3, 0, 0, 3000, 2000), {3000, 2000}},
      {"rectangle D", Item(3, 0, 0, 3000, 2000), {3000, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t index = Make(c.item);
    layed::ComputeItemPickPoints(c.at[0], c.at[1]);
    ASSERT_EQ(Picked(), c.at);
    layed::PrepareItemForDrag(symbol_, index);
    std::string text;
    int32_t error = 1;
    layed::ReadCurrentItem(error, symbol_, index, text);
    ASSERT_EQ(error, 0);
    const ItemRecord& r = layed::CurrentItem();
    EXPECT_EQ((Pt{r.x + r.shape1, r.y + r.shape2}), c.at);
    // The same corners as before, in any order.
    std::vector<Pt> before, after;
    const auto corners = [](const ItemRecord& i) {
      std::vector<Pt> v{{i.x, i.y}, {i.x + i.shape1, i.y + i.shape2}};
      if (i.kind == 2) v.push_back({i.x + i.shape3, i.y + i.shape4});
      if (i.kind == 3)
        v = {{i.x, i.y}, {i.x + i.shape1, i.y}, {i.x, i.y + i.shape2}, {i.x + i.shape1, i.y + i.shape2}};
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(corners(r), corners(c.item));
  }
}

TEST(ItemArcs, OverAChordWithASweep) {
  layed::ArcConstruction arc;
  // Half a turn: the centre on the chord's midpoint.
  ASSERT_TRUE(layed::ArcFromChordAndSweep({0, 0}, {2000, 0}, 180, 1, arc));
  EXPECT_NEAR(arc.centreX, 1000, 1e-6);
  EXPECT_NEAR(arc.centreY, 0, 1e-6);
  EXPECT_NEAR(arc.radius, 1000, 1e-6);
  // A quarter and three quarters put the centre on opposite sides.
  ASSERT_TRUE(layed::ArcFromChordAndSweep({0, 0}, {2000, 0}, 90, 1, arc));
  EXPECT_NEAR(arc.centreX, 1000, 1e-6);
  EXPECT_NEAR(arc.centreY, 1000, 1e-6);
  EXPECT_NEAR(arc.start, 225, 1e-9);
  ASSERT_TRUE(layed::ArcFromChordAndSweep({0, 0}, {2000, 0}, 270, 1, arc));
  EXPECT_NEAR(arc.centreY, -1000, 1e-6);
  // The start moving: the arc starts at Q.
  ASSERT_TRUE(layed::ArcFromChordAndSweep({2000, 0}, {0, 0}, 90, 0, arc));
  EXPECT_NEAR(arc.start, 225, 1e-9);
  // No chord, and a radius of the plane's limit, fail.
  EXPECT_FALSE(layed::ArcFromChordAndSweep({5, 5}, {5, 5}, 90, 1, arc));
  EXPECT_FALSE(layed::ArcFromChordAndSweep({-220000000, 0}, {220000000, 0}, 180, 1, arc));
}

TEST(ItemArcs, ThroughThreePoints) {
  layed::ArcConstruction arc;
  ASSERT_TRUE(layed::ArcThroughThreePoints({1000, 0}, {0, 1000}, {600, 800}, arc));
  EXPECT_NEAR(arc.centreX, 0, 1e-6);
  EXPECT_NEAR(arc.centreY, 0, 1e-6);
  EXPECT_NEAR(arc.radius, 1000, 1e-6);
  EXPECT_NEAR(arc.start, 0, 1e-9);
  EXPECT_NEAR(arc.sweep, 90, 1e-9);
  // P3 outside the ends' range: the complementary arc from the larger angle.
  ASSERT_TRUE(layed::ArcThroughThreePoints({1000, 0}, {0, 1000}, {-600, -800}, arc));
  EXPECT_NEAR(arc.start, 90, 1e-9);
  EXPECT_NEAR(arc.sweep, 270, 1e-9);
  // A radius of exactly the limit is allowed here.
  ASSERT_TRUE(layed::ArcThroughThreePoints({220000000, 0}, {-220000000, 0}, {0, 220000000}, arc));
  EXPECT_EQ(arc.radius, 220000000);
  // Collinear points fail.
  EXPECT_FALSE(layed::ArcThroughThreePoints({0, 0}, {2000, 2000}, {1000, 1000}, arc));
}

}  // namespace

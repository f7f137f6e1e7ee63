// The pour outline tables of one layer, the point-in-area test against an
// exact integer oracle on random outlines (their corners and edge points
// included), and the extent of a pad stack with its margins.
#include "layout/automation/copper_areas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "layout/automation/pad_stack_measure.h"
#include "platform/kernel.h"
#include "tests/layout/automation/fanout_board.h"

namespace {

using Point = std::array<int64_t, 2>;

// Inside or on the outline (closed, without its repeated first point), by
// exact integer arithmetic: on an edge, else an odd count of edges crossing
// the ray to the right under the half-open rule.
bool OracleInside(const std::vector<Point>& outline, int64_t x, int64_t y) {
  bool inside = false;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Point& a = outline[i];
    const Point& b = outline[(i + 1) % outline.size()];
    const int64_t cross = (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    if (cross == 0 && x >= std::min(a[0], b[0]) && x <= std::max(a[0], b[0]) && y >= std::min(a[1], b[1]) &&
        y <= std::max(a[1], b[1]))
      return true;
    if ((a[1] > y) != (b[1] > y)) {
      // x < the crossing's x, with the division moved across.
      const int64_t lhs = (x - a[0]) * (b[1] - a[1]);
      const int64_t rhs = (y - a[1]) * (b[0] - a[0]);
      if (b[1] > a[1] ? lhs < rhs : lhs > rhs) inside = !inside;
    }
  }
  return inside;
}

void AddArea(layed::CopperAreaTables& t, int32_t net, const std::vector<Point>& outline) {
  layed::CopperAreaRecord a;
  a.first = static_cast<int32_t>(t.vertices.size());
  a.net = net;
  a.minX = a.maxX = static_cast<double>(outline[0][0]);
  a.minY = a.maxY = static_cast<double>(outline[0][1]);
  for (size_t k = 0; k <= outline.size(); ++k) {
    const auto x = static_cast<double>(outline[k % outline.size()][0]);
    const auto y = static_cast<double>(outline[k % outline.size()][1]);
    t.vertices.push_back({0, x, y});
    a.minX = std::min(a.minX, x);
    a.maxX = std::max(a.maxX, x);
    a.minY = std::min(a.minY, y);
    a.maxY = std::max(a.maxY, y);
  }
  a.last = static_cast<int32_t>(t.vertices.size()) - 1;
  t.areas.push_back(a);
}

// A simple outline: corners about the origin sorted by angle, on a coarse
// grid so that corners share rows and columns and edges run flat.
std::vector<Point> RandomOutline(std::mt19937& random) {
  std::uniform_int_distribution<int> count(3, 11), coordinate(-12, 12);
  for (;;) {
    std::vector<Point> corners;
    const int n = count(random);
    for (int i = 0; i < n; ++i) corners.push_back({coordinate(random) * 10, coordinate(random) * 10});
    const auto angle = [](const Point& p) {
      return std::atan2(static_cast<double>(p[1]), static_cast<double>(p[0]));
    };
    std::sort(corners.begin(), corners.end(),
              [&](const Point& a, const Point& b) { return angle(a) < angle(b); });
    bool fine = true;
    for (size_t i = 0; i < corners.size() && fine; ++i) {
      const Point& a = corners[i];
      const Point& b = corners[(i + 1) % corners.size()];
      double gap = angle(b) - angle(a);
      if (i + 1 == corners.size()) gap += 2 * std::acos(-1.0);
      // Distinct directions less than half a turn apart keep it simple.
      fine = (a[0] != 0 || a[1] != 0) && gap > 1e-9 && gap < std::acos(-1.0) - 1e-9;
    }
    if (fine) return corners;
  }
}

TEST(CopperAreaPoints, RandomOutlinesAgreeWithAnExactOracle) {
  std::mt19937 random(55);
  for (int round = 0; round < 200; ++round) {
    const std::vector<Point> outline = RandomOutline(random);
    layed::CopperAreaTables t;
    AddArea(t, 7, outline);
    // Every lattice point around it: its corners, its edge points and rays
    // through corners and along flat edges come up as a matter of course.
    for (int64_t y = -130; y <= 130; y += 5) {
      for (int64_t x = -130; x <= 130; x += 5) {
        const bool want = OracleInside(outline, x, y);
        ASSERT_EQ(layed::IsPointInNetCopperArea(static_cast<int32_t>(x), static_cast<int32_t>(y), 7, t), want)
            << "round " << round << " at " << x << "," << y;
      }
    }
  }
}

TEST(CopperAreaPoints, PointsBesideAnEdgeAndRunsOfCornersOnTheRay) {
  layed::CopperAreaTables t;
  // A steep edge passes a fraction of a unit left of (1, 1).
  AddArea(t, 1, {{0, 0}, {2, 3}, {-5, 3}, {-5, 0}});
  EXPECT_FALSE(layed::IsPointInNetCopperArea(1, 1, 1, t));
  EXPECT_TRUE(layed::IsPointInNetCopperArea(0, 1, 1, t));
  // Three corners in a row on the ray from (0, 10): the outline passes it.
  layed::CopperAreaTables u;
  AddArea(u, 1, {{-10, 0}, {20, 0}, {20, 10}, {30, 10}, {40, 10}, {40, 20}, {-10, 20}});
  EXPECT_TRUE(layed::IsPointInNetCopperArea(0, 10, 1, u));
  EXPECT_FALSE(layed::IsPointInNetCopperArea(0, 10, 2, u));
  // The same row as the outline's first edge.
  layed::CopperAreaTables w;
  AddArea(w, 1, {{20, 10}, {30, 10}, {40, 10}, {40, 20}, {-10, 20}, {-10, 0}, {20, 0}});
  EXPECT_TRUE(layed::IsPointInNetCopperArea(0, 10, 1, w));
  EXPECT_FALSE(layed::IsPointInNetCopperArea(50, 10, 1, w));
}

class CopperAreaTables : public layedtest::FanoutBoard {};

TEST_F(CopperAreaTables, OnlyTheLayersPoursAreCollected) {
  Pour(3, 2, {{0, 0}, {1000, 0}, {1000, 500}, {0, 500}});
  Pour(4, 29, {{0, 0}, {100, 0}, {100, 100}});
  layed::CopperAreaTables t;
  layed::CollectCopperAreaOutlines(t, 5);
  EXPECT_EQ(t.areas.size(), 1u);  // only the unused element 0
  EXPECT_EQ(t.vertices.size(), 1u);
  EXPECT_FALSE(layed::IsPointInNetCopperArea(500, 250, 0, t));
  layed::CollectCopperAreaOutlines(t, 2);
  ASSERT_EQ(t.areas.size(), 2u);
  const layed::CopperAreaRecord& a = t.areas[1];
  EXPECT_EQ(a.net, 3);
  EXPECT_EQ(a.last - a.first, 4);
  EXPECT_EQ(a.maxX, 1000);
  EXPECT_EQ(a.maxY, 500);
  EXPECT_TRUE(layed::IsPointInNetCopperArea(500, 250, 3, t));
  EXPECT_FALSE(layed::IsPointInNetCopperArea(500, 250, 4, t));
}

TEST_F(CopperAreaTables, PadStackExtentsAddHalfTheLineWidthAndTheGrownGap) {
  const int32_t stack = S_MakePadStack();
  const auto add = [&](int32_t layer, int32_t status, int32_t width, int32_t gap, uint8_t style) {
    ItemRecord r;
    r.kind = KRN_ITEM_RECTANGLE;
    r.status = status;
    r.layerByte = static_cast<uint8_t>(KRN_LAYOUT_LAYER_BYTE + layer);
    r.style = style;
    r.x = -75000;
    r.y = -20000;
    r.shape1 = 150000;
    r.shape2 = 40000;
    r.width = width;
    r.gap = gap;
    ASSERT_NE(OA_Add(S_PadStackItemArray(stack), I_MakeItem(r)), 0);
  };
  add(2, KRN_PAD_ITEM, 0, 20000, 0);
  add(29, KRN_PAD_ITEM, 10000, 0, 0);
  add(29, 0, 0, 0, 0);  // not electrical: framed only with others
  struct Case {
    int32_t grow, first, last;
    int32_t x1, x2;
    double width;
  };
  const Case cases[] = {
      {1, 2, 2, -95000, 95000, 190000},    // 150,000 framed, grown by the gap each side
      {0, 2, 2, -75000, 75000, 150000},    //
      {0, 29, 29, -80000, 80000, 160000},  // half the 10,000 line width each side
      {1, 3, 28, 7, 9, 0},                 // nothing on those layers: kept as passed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first * 100 + c.grow);
    layed::PadStackMeasure m;
    m.growFactor = c.grow;
    m.firstLayer = c.first;
    m.lastLayer = c.last;
    m.padStack = stack;
    m.x1 = 7;
    m.x2 = 9;
    S_SetCompLocation(0, 0, 0, 0);
    S_SetPadLocation(0, 0, 0);
    layed::MeasurePadStackOnLayers(m);
    EXPECT_EQ(m.x1, c.x1);
    EXPECT_EQ(m.x2, c.x2);
    EXPECT_EQ(m.width, c.width);
  }
}

}  // namespace

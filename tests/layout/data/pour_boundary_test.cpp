// Pour outlines: collinear corners dropped, simple polygons taken, crossing,
// repeated, too short and overlapping outlines refused with message 15518.
#include "layout/data/pour_boundary.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/layout/data/data_fixture.h"

namespace {

using layedtest::DataTest;
using Corners = std::vector<std::pair<int32_t, int32_t>>;

// The closed outline: the corners and the first again.
layed::PointArray Outline(const Corners& corners) {
  // Entry 0 is a placeholder and the corners start at 1. With the closing point an outline holds
  // corners + 2 entries, so a triangle has 5.
  layed::PointArray points(1);
  for (const auto& [x, y] : corners) points.push_back({0, double(x), double(y), 98, 0, 7, 100});
  // Without corners there is no points[1] to repeat.
  if (!corners.empty()) points.push_back(points[1]);
  return points;
}

class PourBoundary : public DataTest {};

// pointsAfter is the array size after the check, with the placeholder and the closing point
// counted.
struct Case {
  const char* what;
  Corners corners;
  bool valid;
  size_t pointsAfter;
};

TEST_F(PourBoundary, OutlinesAreTakenOrRefused) {
  // The square's five corners make 7 entries and lose the one at 500,0, leaving 6. Two corners
  // make 4 entries; out and back on one line the far corner is collinear too, so 3 remain and the
  // outline is refused. The other refused outlines keep their size, such as 4 + 2 = 6 for the
  // bow-tie.
  const std::vector<Case> cases = {
      {"square with a corner mid-side", {{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, true, 6},
      {"triangle", {{0, 0}, {1000, 0}, {0, 1000}}, true, 5},
      {"two corners", {{0, 0}, {1000, 0}}, false, 3},
      {"bow-tie", {{0, 0}, {1000, 1000}, {1000, 0}, {0, 1000}}, false, 6},
      {"repeated corner", {{0, 0}, {2000, 0}, {1000, 1000}, {2000, 2000}, {0, 2000}, {1000, 1000}}, false, 8},
      // The side 2000,0-2000,600 runs back over 2000,300-2000,900.
      {"overlapping collinear sides",
       {{0, 0}, {2000, 0}, {2000, 600}, {1000, 600}, {1000, 300}, {2000, 300}, {2000, 900}, {0, 900}},
       false,
       10},
      {"a corner touching a far side", {{0, 0}, {2000, 0}, {2000, 1000}, {1000, 0}, {0, 1000}}, false, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layed::PointArray points = Outline(c.corners);
    EXPECT_EQ(layed::CheckPourBoundary(points), c.valid);
    EXPECT_EQ(points.size(), c.pointsAfter);
    const std::vector<std::string> boxes = Boxes();
    if (c.valid) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_NE(boxes[0].find("Intersecting or Invalid boundaries of Copper Pour Area"), std::string::npos);
    }
    // Boxes pile up over the loop, so they are cleared for the next case to count its own.
    rt::TheUser().Boxes().Clear();
  }
}

TEST_F(PourBoundary, AMidSideCornerIsRemoved) {
  layed::PointArray points = Outline({{0, 0}, {500, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
  ASSERT_TRUE(layed::CheckPourBoundary(points));
  for (size_t i = 1; i < points.size(); ++i) EXPECT_FALSE(points[i].x == 500 && points[i].y == 0);
}

TEST_F(PourBoundary, InsertedPointsTakeTheFieldsOfThePointTheyPrecede) {
  layed::PointArray points = Outline({{0, 0}, {1000, 0}, {0, 1000}});
  layed::InsertPointAt(points, 1, -5, -5);
  // The triangle's 5 entries become 6. The new point stands at 1 with layer byte 98 and link 7
  // copied from the corner 0,0, which has moved to 2.
  ASSERT_EQ(points.size(), 6u);
  EXPECT_EQ(points[1].x, -5);
  EXPECT_EQ(points[1].layerByte, 98);
  EXPECT_EQ(points[1].link, 7);
  EXPECT_EQ(points[2].x, 0);
  layed::InsertPointAt(points, 6, 9, 9);  // one past the end appends a bare point
  // No point follows the appended one, so there is nothing to copy the layer byte from.
  EXPECT_EQ(points[6].layerByte, 0);
  layed::RemovePointAt(points, 1);
  EXPECT_EQ(points[1].x, 0);
  EXPECT_EQ(points.size(), 6u);
}

}  // namespace

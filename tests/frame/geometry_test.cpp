// Turn direction, vector angle and length, projection onto a segment;
// lengths shown in the display unit.
#include <gtest/gtest.h>

#include <array>

#include "frame/geometry.h"
#include "frame/startup_defaults.h"

namespace {

TEST(Geometry, TurnDirection) {
  struct Case {
    double x1, y1, x2, y2, x3, y3;
    int32_t expected;
  };
  const Case cases[] = {
      {0, 0, 10, 0, 5, 5, 1},
      {0, 0, 10, 0, 5, -5, -1},
      {0, 0, 10, 0, 20, 0, 0},
      // Whole units near the edge of the world: the sign stays exact where
      // plain double sums would round the products away.
      {-220000000, -220000000, 220000000, 219999999, 219999999, 219999998, -1},
      {-220000000, -220000000, 220000000, 220000000, 219999999, 219999999, 0},
      {-220000000, -220000000, 219999996, 219999999, 73333331, 73333333, -1},
      {-220000000, -220000000, 73333331, 73333333, 219999996, 219999999, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame::GetTurnDirection(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3), c.expected)
        << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " " << c.x3 << "," << c.y3;
  }
}

TEST(Geometry, VectorAngleAndLength) {
  struct Case {
    double dx, dy, angle;
  };
  const Case cases[] = {{0, 0, 90}, {-1, 0, 180},  {1, -1, 315}, {0, -3, 270},
                        {1, 1, 45}, {-1, -1, 225}, {1, 0, 0},    {-1, 1, 135}};
  for (const Case& c : cases)
    EXPECT_NEAR(frame::GetVectorAngle(c.dx, c.dy), c.angle, 1e-9) << c.dx << "," << c.dy;
  EXPECT_EQ(frame::GetVectorLength(3, -4), 5);
}

TEST(Geometry, ProjectPointOnSegment) {
  struct Case {
    int32_t x, y, x1, y1, x2, y2, ex, ey;
  };
  const Case cases[] = {
      {5, 7, 0, 0, 10, 0, 5, 0},
      {-3, 4, 0, 0, 10, 0, -3, 4},                   // foot before the start
      {13, 4, 0, 0, 10, 0, 13, 4},                   // foot beyond the end
      {5, 7, 3, 3, 3, 3, 5, 7},                      // a segment of length 0
      {1, 0, 0, 0, 4, 4, 0, 0},                      // foot at (0.5, 0.5): halves to even
      {3, 0, 0, 0, 4, 4, 2, 2},                      // foot at (1.5, 1.5)
      {0, 10, -2000000000, 0, 2000000000, 0, 0, 0},  // no overflow in the products
  };
  for (const Case& c : cases) {
    int32_t x = c.x, y = c.y;
    frame::ProjectPointOnSegment(x, y, c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(x, c.ex) << c.x << "," << c.y;
    EXPECT_EQ(y, c.ey) << c.x << "," << c.y;
  }
}

}  // namespace

namespace {

TEST(StartupDefaults, LengthsInTheDisplayUnit) {
  frame::InitStartupDefaults();
  frame::InitDefaultSettings();
  // The number alone (lists, rubber bands) and with the label (fields).
  struct Case {
    int32_t unit;
    double value;
    const char* number;
    const char* shown;
  };
  const Case cases[] = {
      {0, 1270000, "0.5000", "0.5000\""},
      {0, 127, "0.00005", "0.00005\""},  // the fifth inch place only when needed
      {0, 6, "0.0000", "0.0000\""},
      {1, 1270000, "12.700", "12.700mm"},
      {1, -25400, "-0.254", "-0.254mm"},
      {1, 123456, "1.235", "1.235mm"},
      {2, 100000, "1.000", "1.000mm"},  // any unit but inch shows millimetres
  };
  for (const Case& c : cases) {
    frame::Startup().displayUnit = c.unit;
    EXPECT_EQ(frame::LengthNumber(c.value), c.number) << c.unit << " " << c.value;
    EXPECT_EQ(frame::FormatLength(c.value), c.shown) << c.unit << " " << c.value;
  }
  frame::Startup().displayUnit = 0;
  EXPECT_EQ(frame::Startup().currentLayers, (std::array<int32_t, 2>{2, 29}));
  // A dialog's change is undone by the next initialisation.
  frame::Defaults().arcRadiusList[0] = 1;
  frame::Defaults().placementGridPresets[1] = 1;
  frame::InitDefaultSettings();
  EXPECT_EQ(frame::Defaults().arcRadiusList[0], 157480);
  EXPECT_EQ(frame::Defaults().placementGridPresets[1], 1270000);
}

}  // namespace

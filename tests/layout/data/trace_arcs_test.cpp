// Corner arcs: the worked corners, the tangent length against the segment
// lengths, and tangency on random corners.
#include "layout/data/trace_arcs.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

struct Corner {
  std::array<int32_t, 6> in;   // ax, ay, bx, by, cx, cy
  std::array<int32_t, 7> out;  // the same after the fit, and the direction
};

std::array<int32_t, 7> Fit(int32_t radius, std::array<int32_t, 6> p, int32_t& error) {
  int32_t direction = -1;
  layed::FitCornerArc(error, radius, p[0], p[1], p[2], p[3], p[4], p[5], direction);
  return {p[0], p[1], p[2], p[3], p[4], p[5], direction};
}

TEST(FitCornerArc, TheWorkedCornersGiveTangentPointsCentreOffsetAndDirection) {
  for (const Corner& c :
       {Corner{{0, 0, 1000000, 0, 1000000, 1000000}, {746000, 0, 0, 254000, 1000000, 254000, 0}},
        Corner{{0, 0, 1000000, 0, 1000000, -1000000}, {746000, 0, 0, -254000, 1000000, -254000, 0x20}}}) {
    int32_t error = -1;
    EXPECT_EQ(Fit(254000, c.in, error), c.out);
    EXPECT_EQ(error, 0);
  }
}

TEST(FitCornerArc, RefusedCornersLeaveEverythingAsItWas) {
  struct Refused {
    int32_t radius;
    std::array<int32_t, 6> p;
  };
  for (const Refused& r :
       {Refused{254000, {0, 0, 100000, 0, 100000, 100000}},  // segments too short
        Refused{1000, {0, 0, 1000, 0, 1000, 5000}},          // tangent length = segment
        Refused{1000, {0, 0, 1000, 0, 1000, 1000}}, Refused{0, {0, 0, 1000, 0, 1000, 5000}},  // radius 0
        Refused{100, {0, 0, 1000, 0, 2000, 0}},                                               // straight
        Refused{100, {0, 0, 1000, 0, 500, 0}},                                                // doubled back
        Refused{100, {1000, 0, 1000, 0, 500, 0}}}) {                                          // no segment
    int32_t error = 0;
    const auto out = Fit(r.radius, r.p, error);
    EXPECT_EQ(error, 1);
    EXPECT_EQ((std::array<int32_t, 6>{out[0], out[1], out[2], out[3], out[4], out[5]}), r.p);
    EXPECT_EQ(out[6], -1);
  }
  int32_t error = 1;
  Fit(1000, {-1, 0, 1000, 0, 1000, 5000}, error);  // one unit longer
  EXPECT_EQ(error, 0);
}

TEST(FitCornerArc, OnRandomCornersTheArcTouchesBothSegments) {
  std::mt19937 random(17);
  std::uniform_int_distribution<int32_t> coordinate(-2000000, 2000000);
  std::uniform_int_distribution<int32_t> radius(1000, 200000);
  int fitted = 0;
  for (int n = 0; n < 500; ++n) {
    const std::array<int32_t, 6> p{coordinate(random), coordinate(random), coordinate(random),
                                   coordinate(random), coordinate(random), coordinate(random)};
    const int32_t r = radius(random);
    int32_t error = 1;
    const auto out = Fit(r, p, error);
    if (error != 0) continue;
    ++fitted;
    const double centreX = out[0] + out[2], centreY = out[1] + out[3];
    // Distance of the centre from the lines B-A and B-C, and from the tangent points.
    const auto distance = [&](int32_t x, int32_t y) {
      const double dx = x - p[2], dy = y - p[3];
      return std::fabs(dx * (centreY - p[3]) - dy * (centreX - p[2])) / std::hypot(dx, dy);
    };
    EXPECT_NEAR(distance(p[0], p[1]), r, 1.0);
    EXPECT_NEAR(distance(p[4], p[5]), r, 1.0);
    // Both ends of these radii are rounded points.
    EXPECT_NEAR(std::hypot(out[2], out[3]), r, 1.5);
    EXPECT_NEAR(std::hypot(centreX - out[4], centreY - out[5]), r, 1.5);
    // Clockwise (y up) exactly when A, B, C turn right.
    const double cross =
        static_cast<double>(p[2] - p[0]) * (p[5] - p[3]) - static_cast<double>(p[3] - p[1]) * (p[4] - p[2]);
    EXPECT_EQ(out[6], cross < 0 ? 0x20 : 0);
  }
  EXPECT_GT(fitted, 100);
}

}  // namespace

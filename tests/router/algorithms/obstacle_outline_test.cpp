// Outline traces round grown copper boxes: which way each side goes, where
// the trace keeps 1 unit off pads and segments, and an outline that closes
// on itself before the exit.
#include "router/algorithms/obstacle_outline.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using lrt::Point;

// Boxes as the outline holds them: already grown by the 1 unit.
lrt::ObstacleOutline Outline(std::vector<lrt::BoundingBox> boxes) {
  lrt::ObstacleOutline o;
  o.boxes = std::move(boxes);
  return o;
}

TEST(OutlineTrace, EachSideRunsRoundTheCopperFromEntryToExit) {
  const lrt::BoundingBox pad{99, 99, 201, 201};        // pad 100..200
  const lrt::BoundingBox segment{149, 119, 151, 301};  // segment x 150, y 120..300
  const struct {
    const char* what;
    std::vector<lrt::BoundingBox> boxes;
    Point entry, exit;
    int32_t side;
    std::vector<Point> points;
  } cases[] = {
      {"pad, side 2 below", {pad}, {99, 150}, {201, 150}, 2, {{99, 150}, {99, 99}, {201, 99}, {201, 150}}},
      {"pad, side 6 above", {pad}, {99, 150}, {201, 150}, 6, {{99, 150}, {99, 201}, {201, 201}, {201, 150}}},
      {"pad, travel -x", {pad}, {201, 150}, {99, 150}, 2, {{201, 150}, {201, 201}, {99, 201}, {99, 150}}},
      {"pad, travel +y", {pad}, {150, 99}, {150, 201}, 2, {{150, 99}, {201, 99}, {201, 201}, {150, 201}}},
      {"segment end passed by 1",
       {segment},
       {149, 200},
       {151, 200},
       6,
       {{149, 200}, {149, 301}, {151, 301}, {151, 200}}},
      // Pad with the segment leaving its top: side 6 climbs the pad, steps
      // in to the segment and passes its end.
      {"pad and segment",
       {pad, {149, 199, 151, 301}},
       {99, 150},
       {201, 150},
       6,
       {{99, 150}, {99, 201}, {149, 201}, {149, 301}, {151, 301}, {151, 201}, {201, 201}, {201, 150}}},
      // An entry inside the copper first steps back out of it.
      {"entry inside",
       {{97, 97, 203, 203}},
       {99, 150},
       {201, 150},
       2,
       {{99, 150}, {97, 150}, {97, 97}, {203, 97}, {203, 150}, {201, 150}}},
  };
  for (const auto& c : cases) {
    std::vector<Point> points;
    ASSERT_TRUE(lrt::TraceOutlineSide(Outline(c.boxes), c.entry, c.exit, c.side, points)) << c.what;
    EXPECT_EQ(points, c.points) << c.what;
  }
}

TEST(OutlineTrace, AnExitOffTheTracedCopperIsNeverReached) {
  const struct {
    const char* what;
    std::vector<lrt::BoundingBox> boxes;
    Point exit;
  } cases[] = {
      // Two apart pads: the trace round the first comes back to the entry.
      {"closes before the exit", {{99, 99, 201, 201}, {299, 99, 401, 201}}, {401, 150}},
      {"exit on no copper", {{99, 99, 201, 201}}, {401, 150}},
      // The exit on the inner edge of a ring: the outer edge closes first.
      {"exit in a hole",
       {{99, 99, 401, 121}, {99, 279, 401, 301}, {99, 99, 121, 301}, {379, 99, 401, 301}},
       {121, 200}},
  };
  for (const auto& c : cases)
    for (const int32_t side : {2, 6}) {
      std::vector<Point> points;
      EXPECT_FALSE(lrt::TraceOutlineSide(Outline(c.boxes), {99, 150}, c.exit, side, points)) << c.what;
    }
}

}  // namespace

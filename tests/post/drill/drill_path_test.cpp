// The drilling order: nearest neighbour and the serpentine coordinate sort.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "post/drill/drill_path.h"
#include "tests/post/drill/drill_test_board.h"

namespace layps {
namespace {

using DrillPath = testing::DrillBoard;
using Points = std::vector<std::pair<int32_t, int32_t>>;

std::vector<DrillHoleRecord> Holes(const Points& points) {
  std::vector<DrillHoleRecord> holes(1);
  for (const auto& [x, y] : points) holes.push_back(DrillHoleRecord{0, 0, 1000, x, y});
  return holes;
}

Points Order(const std::vector<DrillHoleRecord>& holes) {
  Points p;
  for (size_t i = 1; i < holes.size(); ++i) p.emplace_back(holes[i].X, holes[i].Y);
  return p;
}

TEST_F(DrillPath, NearestNeighbour) {
  struct Case {
    const char* what;
    Points in, out;
  };
  const Case cases[] = {
      {"one hole", {{5, 5}}, {{5, 5}}},
      {"nearest first", {{0, 0}, {10, 0}, {5, 0}}, {{0, 0}, {5, 0}, {10, 0}}},
      {"a tie keeps the earlier", {{0, 0}, {0, 4}, {4, 0}, {9, 9}}, {{0, 0}, {0, 4}, {4, 0}, {9, 9}}},
      // Farther apart than the layout's range: still the nearest one.
      {"beyond 220,000,000",
       {{-200000000, 0}, {200000000, 100000000}, {200000000, 0}},
       {{-200000000, 0}, {200000000, 0}, {200000000, 100000000}}},
  };
  for (const Case& c : cases) {
    std::vector<DrillHoleRecord> holes = Holes(c.in);
    OrderHolesNearestNeighbour(holes, 1, static_cast<int32_t>(holes.size()) - 1);
    EXPECT_EQ(Order(holes), c.out) << c.what;
  }
}

TEST_F(DrillPath, SerpentineOnEitherAxis) {
  std::vector<DrillHoleRecord> holes = Holes({{1, 5}, {1, 1}, {2, 1}, {2, 5}, {3, 3}});
  SortHolesSerpentine(holes, 0, 1, 5);
  EXPECT_EQ(Order(holes), (Points{{1, 1}, {1, 5}, {2, 5}, {2, 1}, {3, 3}}));
  holes = Holes({{5, 1}, {1, 1}, {1, 2}, {5, 2}, {3, 3}});
  SortHolesSerpentine(holes, 1, 1, 5);
  EXPECT_EQ(Order(holes), (Points{{1, 1}, {5, 1}, {5, 2}, {1, 2}, {3, 3}}));
}

TEST_F(DrillPath, TheSettingsChooseTheMethodAndCancelStops) {
  DrillDatabase().holes = Holes({{0, 0}, {10, 0}, {5, 0}});
  OutputSettings().drill.OptType = 0;
  OptimiseDrillPath();
  EXPECT_EQ(Order(DrillDatabase().holes), (Points{{0, 0}, {10, 0}, {5, 0}}));
  CancelRequested() = true;
  OutputSettings().drill.OptType = 1;
  OptimiseDrillPath();
  EXPECT_EQ(Order(DrillDatabase().holes), (Points{{0, 0}, {10, 0}, {5, 0}}));
  CancelRequested() = false;
  OptimiseDrillPath();
  EXPECT_EQ(Order(DrillDatabase().holes), (Points{{0, 0}, {5, 0}, {10, 0}}));
}

}  // namespace
}  // namespace layps

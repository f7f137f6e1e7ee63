// The drilling order: nearest neighbour and the serpentine coordinate sort.
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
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

// The order as first written: a scan of the whole rest of the list per
// step, the first of equally near holes taken, the choice swapped into place.
void ScanOrder(std::vector<DrillHoleRecord>& holes) {
  for (size_t i = 1; i + 1 < holes.size(); ++i) {
    int64_t best = std::numeric_limits<int64_t>::max();
    size_t chosen = i + 1;
    for (size_t k = i + 1; k < holes.size(); ++k) {
      const int64_t d = std::llabs(static_cast<int64_t>(holes[k].Y) - holes[i].Y) +
                        std::llabs(static_cast<int64_t>(holes[k].X) - holes[i].X);
      if (d < best) {
        best = d;
        chosen = k;
      }
    }
    std::swap(holes[i + 1], holes[chosen]);
  }
}

// Random hole sets with repeated points, rows and columns of holes on one
// line (many equal distances) and a few far outliers: the indexed search
// visits the holes in exactly the scan's order.
TEST_F(DrillPath, NearestNeighbourVisitsInTheScansOrder) {
  std::mt19937 random(7);
  for (int32_t n : {1, 2, 3, 10, 57, 400, 1500, 5000}) {
    for (int32_t spread : {3, 200, 5000000}) {
      std::uniform_int_distribution<int32_t> coordinate(-spread, spread), kind(0, 9);
      std::vector<DrillHoleRecord> holes(1);
      while (static_cast<int32_t>(holes.size()) <= n) {
        const int32_t k = kind(random);
        DrillHoleRecord h{0, 0, 1000, coordinate(random), coordinate(random)};
        if (k == 0 && holes.size() > 1) h = holes[1 + static_cast<size_t>(random()) % (holes.size() - 1)];
        if (k == 1) h.Y = 0;                                 // a row
        if (k == 2) h.X = spread / 2;                        // a column
        if (k == 3 && random() % 50 == 0) h.X = 2100000000;  // far away
        holes.push_back(h);
      }
      std::vector<DrillHoleRecord> expected = holes;
      ScanOrder(expected);
      OrderHolesNearestNeighbour(holes, 1, n);
      ASSERT_EQ(holes, expected) << n << " holes within " << spread;
    }
  }
}

// Every hole at one point: each is drilled once, in list order.
TEST_F(DrillPath, NearestNeighbourOnOnePoint) {
  std::vector<DrillHoleRecord> holes(1);
  for (int32_t i = 0; i < 3000; ++i) holes.push_back(DrillHoleRecord{0, i, 1000, 42, -42});
  const std::vector<DrillHoleRecord> expected = holes;
  OrderHolesNearestNeighbour(holes, 1, 3000);
  EXPECT_EQ(holes, expected);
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

// The other-net copper a pour check keeps: shapes found among many
// openings of very different sizes.
#include "layout/verify/pour_copper_shapes.h"

#include <gtest/gtest.h>

#include <vector>

namespace layedtest {
namespace {

using layed::PourShape;

// A row of 200 small pad openings (gap 1,000) beside one trace opening
// 4,000,000 long (width 25,400, gap 40,000, so 52,700 from its centreline):
// the trace's opening is found wherever a shape lies along it, and holds a
// round stub whose copper grown by its clearance keeps inside it, but not
// one a unit wider.
TEST(PourCopperShapes, AShapeAlongALongOpeningAmongManySmallOnesIsFound) {
  std::vector<PourShape> openings;
  for (int32_t k = 0; k < 200; ++k)
    openings.push_back({true, 2000, k + 2, 10000 * k, -500000, 10000 * k, -500000, 1000, 0});
  openings.push_back({false, 25400, 1, 0, 0, 4000000, 0, 40000, 0});
  struct Case {
    int32_t x, width;
    size_t kept;
  };
  // A stub of gap 0 and clearance 20,320: its copper grown reaches
  // width / 2 + 20,320 from its centreline, 52,700 at width 64,760.
  for (const Case& c :
       {Case{2000000, 64760, 0}, {2000000, 64762, 1}, {3990000, 64760, 0}, {1000, 64760, 0}}) {
    SCOPED_TRACE(c.x);
    const PourShape stub{false, c.width, 9, c.x - 1000, 0, c.x + 1000, 0, 0, 20320};
    EXPECT_EQ(layed::NotHeldInOpenings({stub}, openings).size(), c.kept);
  }
}

}  // namespace
}  // namespace layedtest

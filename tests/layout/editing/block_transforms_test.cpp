// The block and item transforms: points of a block file and of a block
// move, their object angles with the turn sign, and graphic items mirrored,
// turned and scaled about the pivot.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "layout/data/items.h"
#include "layout/editing/block_transforms.h"
#include "layout/editing/command_state.h"

namespace {

using layed::Transform;

// Transform(), Command() and CurrentItem() hand out references to state shared by the whole
// process. Resetting it on both sides of a test keeps an angle, anchor or mirror flag from leaking
// into the next one, whatever the order of the tests.
class BlockTransforms : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Transform() = layed::BlockTransform{};
    layed::Command() = layed::CommandFlags{};
    layed::CurrentItem() = ItemRecord{};
  }
};

struct PointCase {
  const char* what;
  // In degrees, while objectAngle and wantAngle are in thousandths of a degree: 90 here adds 90000
  // there.
  double angle;
  // The sign affects the object angle alone. The point turns the same way for 1 and -1, as the two
  // quarter-turn rows show by both ending at (5000, 8000).
  int32_t sign, x, y, objectAngle;
  int32_t wantX, wantY, wantAngle;
};

TEST_F(BlockTransforms, FilePointsTurnAboutTheFileOriginAndMoveToTheInsertionPoint) {
  // In the second row (1000, 0) turns to (0, 1000), and the insertion point (5000, 7000) brings it
  // to (5000, 8000). With sign -1 the angle is 30000 - 90000 = -60000, plus 360000 = 300000. In
  // the last row 16777217 does not fit a float and becomes 16777216, whose share at 45 degrees is
  // 11863283.2; a double length would give 11863283.9 and round one unit higher.
  const PointCase cases[] = {
      {"no turn: only moved, even with sign -1", 0, -1, 1000, 0, 30000, 6000, 7000, 30000},
      {"a quarter turn of a point and a component side", 90, 1, 1000, 0, 30000, 5000, 8000, 120000},
      {"solder side turns the other way, brought above 0", 90, -1, 1000, 0, 30000, 5000, 8000, 300000},
      {"a sum of a full turn or more loses 360", 90, 1, 0, -2000, 300000, 7000, 7000, 30000},
      {"a single-precision length", 45, 1, 16777217, 0, 0, 11868283, 11870283, 45000},
  };
  for (const PointCase& c : cases) {
    Transform().TransformAngle = c.angle;
    Transform().InsertionPoint = {5000, 7000};
    // The transform overwrites its arguments, so each case works on copies.
    int32_t x = c.x, y = c.y, angle = c.objectAngle;
    layed::TransformBlockFilePoint(x, y, angle, c.sign);
    EXPECT_EQ(x, c.wantX) << c.what;
    EXPECT_EQ(y, c.wantY) << c.what;
    EXPECT_EQ(angle, c.wantAngle) << c.what;
  }
}

TEST_F(BlockTransforms, MovePointsTurnAboutTheAnchorAndMoveByTheVector) {
  // The offset from the anchor is turned, then anchor and vector are added. In the second row
  // (1000, 0) becomes (0, 1000), and (2000, 3000) moved by (100, -200) is (2100, 2800). In the
  // last row 270000 + 180000 loses 360000 and leaves 90000.
  const PointCase cases[] = {
      {"no turn: only moved", 0, -1, 3000, 2000, 30000, 3100, 1800, 30000},
      {"a quarter turn about the anchor", 90, 1, 3000, 2000, 30000, 2100, 2800, 120000},
      {"solder side: -60 degrees adjusted by the kernel", 90, -1, 3000, 2000, 30000, 2100, 2800, 300000},
      {"a half turn of the anchor itself", 180, 1, 2000, 2000, 270000, 2100, 1800, 90000},
  };
  layed::Command().AnchorPoint = {2000, 2000};
  for (const PointCase& c : cases) {
    Transform().TransformAngle = c.angle;
    Transform().MoveVector = {100, -200};
    int32_t x = c.x, y = c.y, angle = c.objectAngle;
    layed::TransformBlockMovePoint(x, y, angle, c.sign);
    EXPECT_EQ(x, c.wantX) << c.what;
    EXPECT_EQ(y, c.wantY) << c.what;
    EXPECT_EQ(angle, c.wantAngle) << c.what;
  }
}

TEST_F(BlockTransforms, ArcOffsetsTurnWithTheBlock) {
  // An offset is relative to its arc, so neither a pivot nor a move vector enters; only the angle
  // counts.
  int32_t dx = 1000, dy = 0;
  layed::TurnArcOffset(dx, dy, 90);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 1000);
  dx = -500, dy = 500;
  layed::TurnArcOffset(dx, dy, 270);
  EXPECT_EQ(dx, 500);
  EXPECT_EQ(dy, 500);
}

// The shape numbers depend on the kind: dx and dy for a line, two such pairs for a triangle, width
// and height for a rectangle, the radius for a circle, and radius, start and sweep for an arc.
ItemRecord Item(int32_t kind, int32_t x, int32_t y, int32_t s1, int32_t s2, int32_t s3 = 0, int32_t s4 = 0,
                int32_t rotation = 0, uint8_t layer = 2) {
  ItemRecord r;
  r.kind = kind;
  r.x = x;
  r.y = y;
  r.shape1 = s1;
  r.shape2 = s2;
  r.shape3 = s3;
  r.shape4 = s4;
  r.rotation = rotation;
  r.layerByte = layer;
  return r;
}

struct ItemCase {
  const char* what;
  ItemRecord item;
  // -1 switches a mirror on and 0 leaves it off; these are flags, not factors.
  int32_t mirrorX, mirrorY;
  double angle, scale;
  ItemRecord want;
};

// Pivot (1000, 0), move vector (10, 20).
TEST_F(BlockTransforms, ItemsMirrorTurnAndScaleAboutThePivot) {
  // Mirroring x = 0 about the pivot gives 2000, and the move makes it 2010. Doubling takes the
  // offset -1000 to -2000, so x is -1000 + 10 = -990. An arc from 0 sweeping 90000 and mirrored in
  // x starts at 180000 - 0 - 90000 = 90000, because the sweep keeps its direction and the ends
  // trade places.
  const ItemCase cases[] = {
      {"nothing but the move", Item(1, 0, 0, 300, 400), 0, 0, 0, 1, Item(1, 10, 20, 300, 400)},
      {"a line mirrored in x", Item(1, 0, 0, 300, 400), -1, 0, 0, 1, Item(1, 2010, 20, -300, 400)},
      {"a triangle mirrored in y", Item(2, 0, 100, 300, 400, 50, 60), 0, -1, 0, 1,
       Item(2, 10, -80, 300, -400, 50, -60)},
      {"a rectangle mirrored in x: 360 - rotation, width negated", Item(3, 0, 0, 300, 400, 0, 0, 30000), -1,
       0, 0, 1, Item(3, 2010, 20, -300, 400, 0, 0, 330000)},
      {"a line turned a quarter", Item(1, 0, 0, 300, 0), 0, 0, 90, 1, Item(1, 1010, -980, 0, 300)},
      {"a circle scaled, its radius doubled", Item(4, 0, 0, 500, 0), 0, 0, 0, 2, Item(4, -990, 20, 1000, 0)},
      {"a circle turned keeps its radius", Item(4, 0, 0, 500, 0), 0, 0, 90, 1, Item(4, 1010, -980, 500, 0)},
      {"an arc turned: its start follows", Item(5, 1000, 0, 500, 350000, 90000), 0, 0, 90, 1,
       Item(5, 1010, 20, 500, 80000, 90000)},
      {"an arc mirrored in x starts at the old end", Item(5, 1000, 0, 500, 0, 90000), -1, 0, 0, 1,
       Item(5, 1010, 20, 500, 90000, 90000)},
      {"an arc mirrored in x and y is a half turn", Item(5, 1000, 0, 500, 10000, 30000), -1, -1, 0, 1,
       Item(5, 1010, 20, 500, 190000, 30000)},
      {"a text on layer 2 turned gains the angle", Item(6, 1000, 0, 60, 80, 0, 0, 10000, 2), 0, 0, 90, 1,
       Item(6, 1010, 20, 60, 80, 0, 0, 100000, 2)},
      {"a text on layer 17 turned loses it", Item(6, 1000, 0, 60, 80, 0, 0, 10000, 17), 0, 0, 90, 1,
       Item(6, 1010, 20, 60, 80, 0, 0, 280000, 17)},
  };
  // The anchor point serves as the pivot for the mirror, turn and scale.
  layed::Command().AnchorPoint = {1000, 0};
  for (const ItemCase& c : cases) {
    Transform().MirrorX = c.mirrorX;
    Transform().MirrorY = c.mirrorY;
    Transform().TransformAngle = c.angle;
    Transform().TransformScale = c.scale;
    Transform().MoveVector = {10, 20};
    // The current item is both input and output. Replacing the whole record for each case keeps
    // the previous result out of the next one.
    layed::CurrentItem() = c.item;
    layed::TransformCurrentItem();
    const ItemRecord& r = layed::CurrentItem();
    const std::string what = c.what;
    EXPECT_EQ(r.x, c.want.x) << what;
    EXPECT_EQ(r.y, c.want.y) << what;
    EXPECT_EQ(r.shape1, c.want.shape1) << what;
    EXPECT_EQ(r.shape2, c.want.shape2) << what;
    EXPECT_EQ(r.shape3, c.want.shape3) << what;
    EXPECT_EQ(r.shape4, c.want.shape4) << what;
    EXPECT_EQ(r.rotation, c.want.rotation) << what;
  }
}

}  // namespace

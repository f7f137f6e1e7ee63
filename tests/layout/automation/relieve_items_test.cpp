// The rectangle test of the relieve items, turned about its corner.
#include "layout/automation/relieve_items.h"

#include <gtest/gtest.h>

namespace {

TEST(RelieveItems, RotatedRectangles) {
  EXPECT_TRUE(layed::IsPointInRotatedRect(50, 10, 0, 0, 0, 100, 20));
  EXPECT_FALSE(layed::IsPointInRotatedRect(50, 30, 0, 0, 0, 100, 20));
  EXPECT_TRUE(layed::IsPointInRotatedRect(-10, 50, 90000, 0, 0, 100, 20));
  EXPECT_FALSE(layed::IsPointInRotatedRect(10, 50, 90000, 0, 0, 100, 20));
}

}  // namespace

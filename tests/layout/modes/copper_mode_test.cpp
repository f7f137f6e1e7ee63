// The Copper mode's clicks on pour areas and items: a pour area relinked,
// never to no net; width refused on a pour area; "No" to a delete question.
#include "layout/modes/copper_mode.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/menu_profile.h"
#include "layout/editing/copper_items.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/editing/copper_fixture.h"

namespace {

rt::User& U() { return rt::TheUser(); }

class CopperMode : public layedtest::CopperTest {
 protected:
  void Click(int32_t function, int32_t x, int32_t y) {
    frame::ToolboxModes()[layed::kCopperMode].SelectedFunction = function;
    layed::CopperModeClick(x, y);
  }
};

TEST_F(CopperMode, APourAreaIsRelinkedButNeverToNoNet) {
  Run({{0, 0}, {40000, 0}, {40000, 40000}}, 0x49, 3);
  U().AnswerBox(1, "Copper Pour Areas must have net assignemnt ");
  Click(layed::kCopperLink, 20000, 0);
  EXPECT_TRUE(U().Boxes().size() >= 1);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Read(k).link, 3);

  layed::Options().selectedNet = {"SIG", 8};
  Click(layed::kCopperLink, 20000, 0);
  ASSERT_EQ(Count(), 3);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(Read(k).link, 8);
  EXPECT_EQ(Read(1).status & 0x10, 0x10);
  EXPECT_EQ(Read(3).status & 0x20, 0x20);
}

TEST_F(CopperMode, WidthIsRefusedOnAPourAreaAndNoKeepsAnItem) {
  Run({{0, 0}, {40000, 0}, {40000, 40000}}, 0x49, 3);
  U().AnswerBox(1, "Function not aplicable to Copper Pour Area");
  Click(layed::kCopperWidth, 20000, 0);
  EXPECT_EQ(Read(1).width, 0);

  const int32_t line = Add(KRN_ITEM_LINE, 100000, 100000, 50000, 0);
  Click(layed::kCopperWidth, 120000, 100000);
  EXPECT_EQ(Read(line).width, kWidth);
  yes_ = false;
  Click(layed::kCopperDelete, 120000, 100000);
  EXPECT_EQ(Count(), 4);
  yes_ = true;
  Click(layed::kCopperDelete, 120000, 100000);
  EXPECT_EQ(Count(), 3);
  // One line of the area takes the whole run.
  Click(layed::kCopperDelete, 40000, 20000);
  EXPECT_EQ(Count(), 0);
}

}  // namespace

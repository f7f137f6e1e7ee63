// Help context ids by position and the limit message.
#include <gtest/gtest.h>

#include "frame/help.h"

namespace {

// A position is numbered depth first: a tool spans 12 ids (itself and 11 subtools), a submenu 133,
// a menu 13301. So 3,2,5,0 gives 2*13301+1, plus 133*1+1, plus 12*4+1, which is 26786. A level set
// below a 0 gives id 0.
TEST(HelpContext, IdsByPosition) {
  struct Case {
    int32_t M, S, T, ST, id;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 1},     {1, 1, 0, 0, 2},     {1, 1, 1, 0, 3},         {1, 1, 1, 1, 4},
      {2, 0, 0, 0, 13302}, {3, 2, 5, 0, 26786}, {1, 100, 11, 11, 13301}, {11, 100, 11, 11, 146311},
      {0, 3, 0, 0, 0},     {1, 0, 2, 0, 0},     {1, 0, 0, 4, 0},         {1, 2, 0, 4, 0},
      {0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(frame::HelpContextId(c.M, c.S, c.T, c.ST), c.id)
        << c.M << "," << c.S << "," << c.T << "," << c.ST;
  }
}

// Values at the limits give an empty text, and the blanks between the parts belong to the result.
TEST(HelpContext, LimitText) {
  EXPECT_EQ(frame::HelpLimitsText(11, 100, 11, 11), "");
  EXPECT_EQ(frame::HelpLimitsText(12, 101, 0, 0), "Menu No: exceeds 11 SubMenu No. exceeds 100");
  EXPECT_EQ(frame::HelpLimitsText(1, 1, 12, 12), " Tool No: exceeds 11 SubTool No: exceeds 11");
}

}  // namespace

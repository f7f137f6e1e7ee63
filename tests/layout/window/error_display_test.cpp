// The View menu's error display as the user meets it in the view: the
// marks of the non-orthogonal trace segments.
#include <gtest/gtest.h>

#include <cstdint>

#include "layout/window/laymain.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "tests/layout/modes/traces_fixture.h"

namespace layedtest {
namespace {

using layed::LAYMAIN;
using ErrorDisplay = TracesTest;

using Pixels = decltype(rt::gdi::Image::pixels);

rt::User& U() { return rt::TheUser(); }

Pixels Redrawn(LAYMAIN& main) {
  U().Click(main.RedrawBtn);
  return rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels;
}

// The planted trace A-B-C has two diagonal segments. After the user
// straightens one of them, a repaint marks what a new search marks; once
// the trace is gone the entry loses its check mark.
TEST_F(ErrorDisplay, NonOrthogonalMarksFollowTheTracesAsTheyAreNow) {
  LAYMAIN& main = Start();
  const Pixels plain = Redrawn(main);
  U().ClickMenu(main.M_Derr(7));
  ASSERT_TRUE(main.M_Derr(7).Checked());
  EXPECT_NE(Redrawn(main), plain);

  Function(4);  // B onto A's x: A-B vertical, B-C still diagonal
  Click(kMiddle, kHigh);
  Move(kLeft, kHigh);
  Click(kLeft, kHigh);
  ASSERT_EQ(Record(trace_, 2).x, kLeft);
  const Pixels repainted = Redrawn(main);
  U().ClickMenu(main.M_Derr(7));
  U().ClickMenu(main.M_Derr(7));
  ASSERT_TRUE(main.M_Derr(7).Checked());
  EXPECT_EQ(Redrawn(main), repainted);

  Function(8);
  Option(0);  // the whole trace
  U().AnswerPopup("M_Yes", -1, "Delete whole Trace");
  Click((kLeft + kRight) / 2, (kHigh + kLow) / 2);
  ASSERT_EQ(RecordCount(trace_), 0);
  U().Click(main.RedrawBtn);
  EXPECT_FALSE(main.M_Derr(7).Checked());
}

// The seventh entry's check mark goes with its list: Shift+W and the host's
// "UP" empty the list and take the mark away, so that the next click
// searches again.
TEST_F(ErrorDisplay, TheNonOrthogonalMarkGoesWithItsList) {
  LAYMAIN& main = Start();
  U().ClickMenu(main.M_Derr(7));
  ASSERT_TRUE(main.M_Derr(7).Checked());
  main.ViewPicture.SetFocus();
  U().Key('W', 1);
  EXPECT_FALSE(main.M_Derr(7).Checked());
  U().ClickMenu(main.M_Derr(7));
  ASSERT_TRUE(main.M_Derr(7).Checked());
  std::string aname = "QRTLAYED", command = "QRTLAYED,UP";
  (*cls_)->NotifyMe(aname, command);
  EXPECT_FALSE(main.M_Derr(7).Checked());
  U().ClickMenu(main.M_Derr(7));
  EXPECT_TRUE(main.M_Derr(7).Checked());
}

}  // namespace
}  // namespace layedtest

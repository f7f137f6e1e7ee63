// The post-processor's menu entries that work as the layout editor's: Bury
// and Unbury Vias, the maps of buried-via sandwiches and of statistics, the
// copy of the screen and the help contents.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/help.h"
#include "frame/message_box.h"
#include "layout/dialogs/postdvia.h"
#include "layout/verify/laystat.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "tests/form_shown.h"
#include "tests/post/window/post_window.h"

namespace layps::testing {
namespace {

rt::User& U() { return rt::TheUser(); }

using SharedMenus = PostWindow;

// A via met by traces on inner 1 and inner 3 is buried to inner 1..3, the
// map names that sandwich with the post-processor's caption, and Unbury
// makes it a through via whose map then reports no sandwich.
TEST_F(SharedMenus, BuryShowsTheSandwichAndUnburyMakesTheViaThrough) {
  MakeOutline(2540000, 2540000);
  const int32_t via = V_CreateVia(0, 1, 1000000, 1000000, 1, KRN_VIA_THROUGH_MASK);
  ASSERT_GT(via, 0);
  for (const int32_t layer : {3, 5}) {
    const int32_t trace = T_CreateTrace(0, 1, 0);
    ASSERT_GT(trace, 0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, 500000, 1000000 + layer), layer,
                             10000),
              0);
    ASSERT_NE(T_InsertRecord(trace, 0, KRN_REC_VIA, via, layer, 10000), 0);
  }
  POSTMAIN& main = Start();
  const auto mask = [via] {
    ViaRecord r;
    EXPECT_NE(V_ReadVia(via, r), 0);
    return r.layerMask;
  };
  std::string caption;
  U().AnswerBox(frame::kAnswerYes, "Bury Vias?");
  formtest::ActWhenShown<layed::POSTDVIA>("POSTDVIA", main.M_Bvias, [&](layed::POSTDVIA& map) {
    EXPECT_FALSE(map.F_Accept.Visible());  // the map only shows
    U().GridClick(map.F_Layer, 1, 1);
    caption = map.F_Message.Caption();
    U().Click(map.F_Cancel);
  });
  EXPECT_EQ(mask(), (1 << 3) | (1 << 4) | (1 << 5));
  EXPECT_NE(caption.find("Sandwich #1"), std::string::npos) << caption;

  U().ClickMenu(main.M_Uvias);
  EXPECT_EQ(mask(), KRN_VIA_THROUGH_MASK);
  U().AnswerBox(1);
  U().ClickMenu(main.M_BVmap);
  ASSERT_FALSE(U().Boxes().empty());
  EXPECT_EQ(U().Boxes().back().prompt, "Buried Vias not found");
}

TEST_F(SharedMenus, StatisticsCountTheBoardsVias) {
  MakeOutline(2540000, 2540000);
  for (int32_t i = 1; i <= 3; ++i)
    ASSERT_GT(V_CreateVia(0, 1, i * 500000, 1000000, 1, KRN_VIA_THROUGH_MASK), 0);
  POSTMAIN& main = Start();
  std::string vias;
  formtest::ActWhenShown<layed::LAYSTAT>("LAYSTAT", main.M_Stat, [&](layed::LAYSTAT& d) {
    vias = d.F_Gstat(5).Caption();
    U().Click(d.F_Return);
  });
  EXPECT_EQ(vias, " 3 ");
}

// Ctrl+C puts the view, drawn whole, on the clipboard: the board outline
// shows on the background; the help entry opens the library's help file.
TEST_F(SharedMenus, CopyScreenAndHelpContents) {
  MakeOutline(2540000, 2540000);
  POSTMAIN& main = Start();
  rt::Clipboard().Clear();
  U().ClickMenu(main.M_Scopy);
  ASSERT_TRUE(rt::Clipboard().GetFormat(8));
  const rt::Picture copy = rt::Clipboard().GetData(8);
  EXPECT_EQ(copy.WidthPx(), rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().width);
  const std::vector<uint32_t>& pixels = copy.Pixels();
  ASSERT_FALSE(pixels.empty());
  EXPECT_TRUE(std::any_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p != pixels.front(); }));

  U().ClickMenu(main.M_Help);
  ASSERT_FALSE(U().HelpCalls().empty());
  EXPECT_EQ(U().HelpCalls().back().command, 3);
  EXPECT_EQ(U().HelpCalls().back().file, frame::Help().helpFilePath);
  EXPECT_NE(frame::Help().helpFilePath.find(".HLP"), std::string::npos);
}

}  // namespace
}  // namespace layps::testing

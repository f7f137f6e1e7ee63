// "Tear Drop" pads from the post-processor's Preferences: its own options
// shown with the ratio in two decimals and the length in the display unit,
// typed values taken or refused, and only Accept keeping them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/startup_defaults.h"
#include "layout/automation/dialogs/laytdrp.h"
#include "layout/automation/tear_drop_options.h"
#include "platform/runtime/user/user.h"
#include "tests/form_shown.h"
#include "tests/post/window/post_window.h"

namespace {

using layed::POSTTDRP;

rt::User& U() { return rt::TheUser(); }

class PostTearDropDialog : public layps::testing::PostWindow {
 protected:
  // The board, 100 x 50 mm at 100,000 units per mm, is made before the window starts on it.
  void SetUp() override {
    PostWindow::SetUp();
    MakeOutline(10000000, 5000000);
    main_ = &Start();
  }
  void Open(const std::function<void(POSTTDRP&)>& act) {
    formtest::ActWhenShown<POSTTDRP>("POSTTDRP", main_->M_TearDrop, act);
  }
  // Sets the text and then sends the key (~ is Enter in SendKeys notation), so that the dialog
  // takes or refuses the value.
  static void Type(rt::Control& field, const std::string& text) {
    U().SetText(field, text);
    U().Keys("~");
  }

  layps::POSTMAIN* main_ = nullptr;
};

TEST_F(PostTearDropDialog, ItsOwnOptionsInItsOwnFormats) {
  EXPECT_EQ(main_->M_TearDrop.Caption(), "\"Tear &Drop\" pads");
  // A copy, to be compared once both passes have ended in Cancel.
  const layed::TearDropOptionRecord before = layed::TearDropOptions();
  for (const int32_t unit : {0, 1}) {
    // Set before the dialog opens; 1 shows the length in millimetres, 0 in inches.
    frame::Startup().displayUnit = unit;
    Open([unit](POSTTDRP& d) {
      EXPECT_EQ(d.Caption(), "Tear Drop Autogeneration");
      EXPECT_TRUE(d.F_TdpOption(1).Value());
      EXPECT_EQ(d.F_OnPads.Value(), 1);
      EXPECT_EQ(d.F_OnPadsSMD.Value(), 0);
      EXPECT_EQ(d.F_OnVias.Value(), 0);
      EXPECT_TRUE(d.F_TdSOption(0).Value());
      EXPECT_EQ(d.F_Ratio.Text(), "1.00");
      // The rows build on each other: the comma counts as a decimal point and gives 2.50, and the
      // refused 3 and 0.5 each beep once and put that 2.50 back.
      const struct {
        const char* typed;
        bool beep;
        const char* shown;
      } ratios[] = {{"2,5", false, "2.50"}, {"3", true, "2.50"}, {"0.5", true, "2.50"}};
      for (const auto& c : ratios) {
        // The beeps add up over the rows, so each row counts only its own.
        const size_t beeps = U().Beeps().size();
        Type(d.F_Ratio, c.typed);
        EXPECT_EQ(U().Beeps().size() - beeps, c.beep ? 1u : 0u) << c.typed;
        EXPECT_EQ(d.F_Ratio.Text(), c.shown) << c.typed;
      }
      U().Click(d.F_TdSOption(1));
      // One length in both units: 0.1280 x 25.4 = 3.2512.
      EXPECT_EQ(d.F_Length.Text(), unit == 1 ? "3.251mm" : "0.1280\"");
      U().Click(d.F_Cancel);
    });
  }
  EXPECT_EQ(layed::TearDropOptions(), before);

  // The same kind of edits, now ended with Accept, have to reach the stored options; the click
  // turns vias from 0 to 1.
  Open([](POSTTDRP& d) {
    Type(d.F_Ratio, "2.5");
    U().Click(d.F_OnVias);
    U().Click(d.F_Accept);
  });
  EXPECT_EQ(layed::TearDropOptions().ratio, 2.5);
  EXPECT_EQ(layed::TearDropOptions().onVias, 1);
}

}  // namespace

// "Add Missing Hrf Items" from the post-processor's Edit menu: the dialog
// opens on the main window's airgap, typed sizes taken or refused, Cancel
// generates nothing, Accept generates the items and refuses sizes of 0.
#include "post/checks/postghrf.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>
#include <string>

#include "frame/startup_defaults.h"
#include "platform/kernel.h"
#include "platform/runtime/user/user.h"
#include "tests/form_shown.h"
#include "tests/platform/kernel/pad_package.h"
#include "tests/post/window/post_window.h"

namespace {

rt::User& U() { return rt::TheUser(); }

class HeatReliefDialog : public layps::testing::PostWindow {
 protected:
  void SetUp() override {
    PostWindow::SetUp();
    MakeOutline(10000000, 5000000);
    // A package of one drilled round pad.
    stack_ = MakeDrilledPadPackage(1, "DIP1", 80000, {}).stack;
    ASSERT_NE(stack_, 0);
    main_ = &Start();
    frame::Startup().displayUnit = 1;
  }
  void Open(int32_t airgap, const std::function<void(layps::POSTGHRF&)>& act) {
    main_->TraceGap = airgap;
    formtest::ActWhenShown<layps::POSTGHRF>("POSTGHRF", main_->M_AddHrf, act);
  }
  static void Type(rt::Control& field, const std::string& text) {
    U().SetText(field, text);
    U().Keys("~");
  }
  int32_t Items() const { return OA_GetCount(S_PadStackItemArray(stack_)); }

  layps::POSTMAIN* main_ = nullptr;
  int32_t stack_ = 0;
};

TEST_F(HeatReliefDialog, SizesTypedInRangeAndCancelGeneratesNothing) {
  Open(30000, [](layps::POSTGHRF& d) {
    EXPECT_EQ(d.F_Agap(0).Text(), "0.300mm");
    EXPECT_EQ(d.F_Agap(1).Text(), "0.600mm");
    EXPECT_TRUE(d.F_HrfOption(0).Value());
    const struct {
      int16_t field;
      const char* typed;
      bool beep;
      const char* shown;
    } cases[] = {{0, "0", true, "0.300mm"}, {0, "5,08", false, "5.080mm"}, {0, "5.09", true, "5.080mm"},
                 {1, "x", true, "0.600mm"}, {1, "-1", true, "0.600mm"},    {1, "0.25", false, "0.250mm"}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      const size_t beeps = U().Beeps().size();
      Type(d.F_Agap(c.field), c.typed);
      EXPECT_EQ(U().Beeps().size() - beeps, c.beep ? 1u : 0u);
      EXPECT_EQ(d.F_Agap(c.field).Text(), c.shown);
    }
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(Items(), 1);
  EXPECT_EQ(layps::HeatReliefDialogValues().airgap, 0);
}

TEST_F(HeatReliefDialog, AcceptGeneratesAndRefusesSizesOfNothing) {
  Open(0, [](layps::POSTGHRF& d) {
    EXPECT_EQ(d.F_Agap(0).Text(), "0.000mm");
    const size_t beeps = U().Beeps().size();
    U().Click(d.F_Accept);
    EXPECT_EQ(U().Beeps().size() - beeps, 1u);
    EXPECT_TRUE(d.Visible());
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(Items(), 1);
  Open(30000, [](layps::POSTGHRF& d) { U().Click(d.F_Accept); });
  EXPECT_GT(Items(), 1);
  EXPECT_EQ(layps::HeatReliefDialogValues().contactWidth, 60000);
}

// The typed airgap is the ring cut around the pad, the contact width the
// copper left to join it: on the 2 mm round pad the four arcs run from the
// pad's edge, as wide as the airgap, and the copper between two arcs' round
// ends, along the ring's middle, is the contact width.
TEST_F(HeatReliefDialog, AirgapIsTheRingAndContactWidthTheCopperBetween) {
  Open(30000, [](layps::POSTGHRF& d) {
    Type(d.F_Agap(0), "0.25");
    Type(d.F_Agap(1), "0.7");
    U().Click(d.F_Accept);
  });
  const int32_t items = S_PadStackItemArray(stack_);
  int arcs = 0;
  for (int32_t i = 1; i <= OA_GetCount(items); ++i) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
    if (r.status != 0) continue;
    ++arcs;
    ASSERT_EQ(r.kind, KRN_ITEM_ARC);
    EXPECT_EQ(r.width, 25000) << "the ring is the airgap wide";
    EXPECT_NEAR(r.shape1 - r.width / 2.0, 100000, 1) << "the ring starts at the pad's edge";
    const double between = r.shape1 * (90 - r.shape3 / 1000.0) * std::numbers::pi / 180 - r.width;
    EXPECT_NEAR(between, 70000, 100) << "the copper between two arcs is the contact width";
  }
  EXPECT_EQ(arcs, 4);
}

}  // namespace

// "Tear Drop Autogeneration" from the editor's menu: what it shows after the
// start, typed ratios and lengths taken or refused, Accept and Cancel.
#include "layout/automation/dialogs/laytdrp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "frame/startup_defaults.h"
#include "layout/automation/tear_drop_options.h"
#include "tests/form_shown.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layed::LAYTDRP;
using layed::TearDropOptionRecord;
using layedtest::U;

class TearDropDialog : public layedtest::EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
  }
  // The menu click shows the dialog and `act` runs while it is up, so each `act` must end with a
  // click on Accept or Cancel to close it.
  void Open(const std::function<void(LAYTDRP&)>& act) {
    formtest::ActWhenShown<LAYTDRP>("LAYTDRP", main_->M_TearDrop, act);
  }
  // The "~" stands for the Enter key, which is what makes the dialog judge the typed text; setting
  // the text alone is not enough here.
  static void TypeAndEnter(rt::Control& field, const std::string& text) {
    U().SetText(field, text);
    U().Keys("~");
  }
  // A running count, so the tests compare it before and after an entry instead of expecting a
  // fixed number.
  static size_t Beeps() { return U().Beeps().size(); }

  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(TearDropDialog, StartsWithTheDefaultsAndAcceptsValuesInRange) {
  Open([&](LAYTDRP& d) {
    EXPECT_EQ(d.Caption(), "Tear Drop Autogeneration");
    EXPECT_TRUE(d.F_TdpOption(1).Value());
    EXPECT_EQ(d.F_OnPads.Value(), 1);
    EXPECT_EQ(d.F_OnPadsSMD.Value(), 0);
    EXPECT_EQ(d.F_OnVias.Value(), 0);
    EXPECT_TRUE(d.F_TdSOption(0).Value());
    EXPECT_EQ(d.F_Ratio.Text(), "1.0000");
    EXPECT_TRUE(d.F_Ratio.Visible());
    EXPECT_FALSE(d.F_Length.Visible());
    struct Case {
      const char* typed;
      bool beep;
      const char* shown;
    };
    // The rows depend on their order: a refused entry puts back the last value taken. "0.5"
    // therefore shows 2.9900 from the row before, and "x" shows 0.5100. Both 0.5 and 3 are
    // themselves refused.
    const Case ratios[] = {{"3", true, "1.0000"},
                           {"2.99", false, "2.9900"},
                           {"0.5", true, "2.9900"},
                           {"0.51", false, "0.5100"},
                           {"x", true, "0.5100"}};
    for (const Case& c : ratios) {
      SCOPED_TRACE(c.typed);
      const size_t before = Beeps();
      TypeAndEnter(d.F_Ratio, c.typed);
      EXPECT_EQ(Beeps() - before, c.beep ? 1u : 0u);
      EXPECT_EQ(d.F_Ratio.Text(), c.shown);
    }
    U().Click(d.F_TdSOption(1));
    EXPECT_FALSE(d.F_Ratio.Visible());
    EXPECT_TRUE(d.F_Length.Visible());
    EXPECT_EQ(d.F_Length.Text(), frame::FormatLength(325120));
    U().Click(d.F_TdpOption(0));
    U().Click(d.F_OnVias);
    U().Click(d.F_Concave);
    U().Click(d.F_Accept);
  });
  // The ratio 0.51 is stored even though the length option was chosen last and hid its box; 325120
  // is the length the dialog offered, never typed.
  const TearDropOptionRecord want{0, 1, 0, 1, 1, 0.51, 325120, 1};
  EXPECT_EQ(layed::TearDropOptions(), want);

  // Lengths in mm; Cancel keeps the options as they were.
  U().ClickMenu(main_->M_Mm);
  Open([&](LAYTDRP& d) {
    EXPECT_TRUE(d.F_TdSOption(1).Value());
    EXPECT_TRUE(d.F_Length.Visible());
    struct Case {
      const char* typed;
      bool beep;
    };
    // One millimetre is 100,000 units, so "3,2512", with a comma as decimal sign, gives 325120
    // again, the length already held.
    for (const Case& c : {Case{"0", true}, Case{"51", true}, Case{"3,2512", false}}) {
      SCOPED_TRACE(c.typed);
      const size_t before = Beeps();
      TypeAndEnter(d.F_Length, c.typed);
      EXPECT_EQ(Beeps() - before, c.beep ? 1u : 0u);
    }
    EXPECT_EQ(d.F_Length.Text(), frame::FormatLength(325120));
    // A different length, 200,000 units, and a toggled box give Cancel something to discard.
    TypeAndEnter(d.F_Length, "2");
    EXPECT_EQ(d.F_Length.Text(), "2.000mm");
    U().Click(d.F_OnPads);
    U().Click(d.F_Cancel);
  });
  EXPECT_EQ(layed::TearDropOptions(), want);
  Open([&](LAYTDRP& d) {
    TypeAndEnter(d.F_Length, "3.2512");
    U().Click(d.F_Accept);
  });
  // The length shows only three decimals in mm; reading 3.251 back from the box would store 325100
  // instead.
  EXPECT_EQ(layed::TearDropOptions().fixedLength, 325120);
}

}  // namespace

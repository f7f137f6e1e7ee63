// The pattern generation parameters (PLCPARAM), opened by a click of the
// Placement Patterns mode with function 8: every opening starts "Automatic",
// 1 by 1; the counts are clamped to 1..999; the lengths are stored on Accept.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "layout/automation/dialogs/plcparam.h"
#include "layout/automation/placement_settings.h"
#include "layout/modes/patterns_mode.h"
#include "tests/form_shown.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;

class PatternGeneration : public layedtest::EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
  }
  // Opens the dialog by a click with function 8 of mode 7, checks that it
  // opens "Automatic", 1 by 1 with the counts locked, lets `act` work on it
  // and checks that function 7 is selected afterwards.
  void InDialog(const std::function<void(layed::PLCPARAM&)>& act) {
    frame::ToolboxModes()[7].SelectedFunction = 8;
    main_->F_FSI(0).SetValue(true);
    formtest::ActWhenShown<layed::PLCPARAM>(
        "PLCPARAM",
        [] {
          int32_t x = 0, y = 0;
          layed::PatternsModeClick(x, y);
        },
        [&](layed::PLCPARAM& d) {
          EXPECT_EQ(d.PlcParamGeneration.Text(), "Automatic");
          EXPECT_EQ(d.PlcParamColumns.Text(), " 1");
          EXPECT_EQ(d.PlcParamRows.Text(), " 1");
          EXPECT_FALSE(d.PlcParamColumns.Enabled());
          EXPECT_FALSE(d.PlcParamRowsLabel.Enabled());
          act(d);
        });
    EXPECT_TRUE(main_->F_FSI(7).Value());
  }
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(PatternGeneration, CountsAreClampedAndRoundedAndAcceptStoresTheSetup) {
  InDialog([&](layed::PLCPARAM& d) {
    U().SetText(d.F_GG[2](2), "0.05");
    U().Key(13);
    U().Choose(d.PlcParamGeneration, "As Setup");
    EXPECT_TRUE(d.PlcParamColumns.Enabled());
    EXPECT_TRUE(d.PlcParamRowsLabel.Enabled());
    struct Count {
      const char* typed;
      const char* shown;
    };
    for (const Count& c : std::vector<Count>{
             {"0", " 1"}, {"-4", " 1"}, {"1500", " 999"}, {"2,5", " 2"}, {"3,5", " 4"}, {"x", " 1"}}) {
      U().SetText(d.PlcParamColumns, c.typed);
      U().Key(13);
      EXPECT_EQ(d.PlcParamColumns.Text(), c.shown) << c.typed;
    }
    // Typed, then the other box clicked: the box typed into is rewritten.
    U().SetText(d.PlcParamColumns, "12.4");
    U().Click(d.PlcParamRows);
    EXPECT_EQ(d.PlcParamColumns.Text(), " 12");
    U().SetText(d.PlcParamRows, "7");
    U().Click(d.PlcParamAccept);
  });
  EXPECT_EQ(layed::PatternGeneration().asSetup, 1);
  EXPECT_EQ(layed::PatternGeneration().columns, 12);
  EXPECT_EQ(layed::PatternGeneration().rows, 7);
  EXPECT_EQ(frame::Defaults().patternSpacings[3], 127000);

  // The next opening starts over; Cancel keeps the reset.
  InDialog([&](layed::PLCPARAM& d) {
    EXPECT_EQ(d.F_GG[2](2).Text(), "0.0500\"");
    U().Click(d.PlcParamCancel);
  });
  EXPECT_EQ(layed::PatternGeneration().asSetup, 0);
  EXPECT_EQ(layed::PatternGeneration().columns, 1);
  EXPECT_EQ(layed::PatternGeneration().rows, 1);
}

TEST_F(PatternGeneration, AChangedLengthReturnsToAutomaticAndAnUnknownGenerationIsAsSetup) {
  InDialog([&](layed::PLCPARAM& d) {
    ASSERT_EQ(d.F_GG[0](0).ListCount(), 8);
    EXPECT_EQ(d.F_GG[0](0).List(0), "0.0010\"");
    EXPECT_EQ(d.F_GG[0](0).List(7), "0.2000\"");
    U().Choose(d.PlcParamGeneration, "As Setup");
    U().SetText(d.PlcParamRows, "5");
    U().Key(13);
    const size_t beeps = U().Beeps().size();
    U().SetText(d.F_GG[1](1), "2");  // more than one inch
    U().Key(13);
    EXPECT_EQ(U().Beeps().size(), beeps + 1);
    EXPECT_EQ(d.F_GG[1](1).Text(), "0.0250\"");
    EXPECT_EQ(d.PlcParamGeneration.Text(), "Automatic");
    EXPECT_EQ(d.PlcParamRows.Text(), " 1");
    EXPECT_FALSE(d.PlcParamRows.Enabled());
    U().Choose(d.F_GG[0](0), 7);
    U().SetText(d.PlcParamGeneration, "By hand");
    U().Click(d.PlcParamAccept);
  });
  EXPECT_EQ(layed::PatternGeneration().asSetup, 1);
  EXPECT_EQ(frame::Defaults().patternSpacings[1], 508000);
  EXPECT_EQ(frame::Defaults().patternSpacings[2], 63500);
}

}  // namespace

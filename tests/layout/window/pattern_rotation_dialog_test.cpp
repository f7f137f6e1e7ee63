// The Placement Patterns mode's rotation dialog, opened by a click with
// function 9, and the rotation flags it leaves for the placement engine.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "frame/menu_profile.h"
#include "layout/automation/dialogs/pllgpara.h"
#include "layout/automation/placement_settings.h"
#include "layout/modes/patterns_mode.h"
#include "tests/form_shown.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;
using Flags = std::array<int32_t, 8>;

class PatternRotation : public layedtest::EditorTools {
 protected:
  // Opens the dialog by a click with function 9 of mode 7 from `before`,
  // checks the buttons show it, picks the buttons (pattern slot 0..7, 0
  // "Rotate" or 1 "No rotate") and accepts or cancels; returns the flags.
  Flags Run(const Flags& before, const std::vector<std::pair<size_t, int32_t>>& picks, bool accept) {
    layed::PlacementNoRotateFlags() = before;
    frame::ToolboxModes()[7].SelectedFunction = 9;
    main_->F_FSI(0).SetValue(true);
    formtest::ActWhenShown<layed::PLLGPARA>(
        "PLLGPARA",
        [] {
          int32_t x = 0, y = 0;
          layed::PatternsModeClick(x, y);
        },
        [&](layed::PLLGPARA& d) {
          for (size_t k = 0; k < 8; ++k) EXPECT_EQ(d.O_Rotate[k](1).Value(), before[k] != 0) << k;
          for (const auto& [k, button] : picks) U().Click(d.O_Rotate[k](button));
          U().Click(accept ? d.Com_OK : d.Command2);
        });
    EXPECT_TRUE(main_->F_FSI(7).Value());  // back to the pattern by component
    return layed::PlacementNoRotateFlags();
  }
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(PatternRotation, AcceptStoresEachPatternsChoiceAndCancelNothing) {
  main_ = &Start(JobDir());
  // Component pattern 2 and solder pattern 4 fixed: record words 7 and 13.
  EXPECT_EQ(Run({}, {{1, 1}, {7, 1}}, true), (Flags{0, 1, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(
      Run({1, 1, 1, 1, 1, 1, 1, 1}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}, true),
      Flags{});
  EXPECT_EQ(Run({0, 0, 1, 0, 0, 1, 0, 0}, {{2, 0}, {0, 1}}, false), (Flags{0, 0, 1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(Run({0, 0, 1, 0, 0, 1, 0, 0}, {}, true), (Flags{0, 0, 1, 0, 0, 1, 0, 0}));
}

}  // namespace

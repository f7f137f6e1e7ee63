// The global placement parameters (PLLGLPAR) from the Auto menu: lengths
// typed in the display unit or chosen from the presets, taken from 1 unit to
// one inch, stored on Accept for the placement run and back at their
// defaults after "UP".
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/automation/dialogs/pllglpar.h"
#include "tests/form_shown.h"
#include "tests/layout/window/tools_fixture.h"

namespace {

using layedtest::U;
using Lengths = std::array<int32_t, 5>;  // by X, by Y, alignment, pad pitch, board edge

Lengths Stored() {
  const frame::DefaultSettings& d = frame::Defaults();
  return {d.placementClearanceX, d.placementClearanceY, d.placementAlignment, d.placementPadPitch,
          d.placementEdgeClearance};
}

constexpr Lengths kDefaults{63500, 63500, 63500, 254000, 127000};

class GlobalPlacement : public layedtest::EditorTools {
 protected:
  void SetUp() override {
    EditorTools::SetUp();
    main_ = &Start(JobDir());
  }
  void InDialog(const std::function<void(layed::PLLGLPAR&)>& act) {
    formtest::ActWhenShown<layed::PLLGLPAR>("PLLGLPAR", main_->M_GlbParam, act);
  }
  layed::LAYMAIN* main_ = nullptr;
};

TEST_F(GlobalPlacement, EntriesAreTakenFromOneUnitToOneInchAndRefusedOnesShowTheKeptValue) {
  struct Entry {
    int32_t unit;  // 0 inch, 1 mm
    int32_t box;
    const char* typed;
    int32_t value;  // kept or taken
    const char* shown;
    bool beeps;
  };
  const std::vector<Entry> entries = {
      {1, 0, "0,5", 50000, "0.500mm", false},
      {1, 1, "0.00001", 1, "0.000mm", false},
      {1, 1, "0.000004", 63500, "0.635mm", true},
      {0, 2, "1", 2540000, "1.0000\"", false},
      {0, 2, "1.0000004", 63500, "0.0250\"", true},
      {0, 3, "1.5", 254000, "0.1000\"", true},
      {0, 3, "0", 254000, "0.1000\"", true},
      {0, 4, "abc", 127000, "0.0500\"", true},
      {0, 4, "-0.01", 127000, "0.0500\"", true},
      {0, 4, "0.0300002", 76201, "0.0300\"", false},  // 76,200.508 units
  };
  for (const Entry& e : entries) {
    frame::Startup().displayUnit = e.unit;
    InDialog([&](layed::PLLGLPAR& d) {
      rt::ComboBox& box = d.F_CS[static_cast<size_t>(e.box)](e.box);
      const size_t beeps = U().Beeps().size();
      U().SetText(box, e.typed);
      U().Key(13);
      EXPECT_EQ(d.Working(e.box), e.value) << e.typed;
      EXPECT_EQ(box.Text(), e.shown) << e.typed;
      EXPECT_EQ(U().Beeps().size(), beeps + (e.beeps ? 1 : 0)) << e.typed;
      U().Click(d.Com_Cancel);
    });
    EXPECT_TRUE(U().Boxes().empty()) << e.typed;
  }
  EXPECT_EQ(Stored(), kDefaults);
}

// In millimetres the presets and the lengths show rounded (1 mil as
// 0.025mm): a chosen preset is taken as the list holds it, and a box
// confirmed as it shows keeps its length.
TEST_F(GlobalPlacement, ChosenPresetsAndBoxesLeftAsShownKeepTheirExactLengths) {
  frame::Startup().displayUnit = 1;
  InDialog([&](layed::PLLGLPAR& d) {
    U().Choose(d.F_CS[0](0), 9);  // 1 mil
    rt::ComboBox& typed = d.F_CS[1](1);
    U().SetText(typed, "0.0254");
    U().Key(13);
    ASSERT_EQ(typed.Text(), "0.025mm");
    U().SetText(typed, typed.Text());
    U().Key(13);
    U().Click(d.Com_OK);
  });
  EXPECT_EQ(Stored(), (Lengths{2540, 2540, 63500, 254000, 127000}));
}

TEST_F(GlobalPlacement, AcceptStoresTypedAndChosenValuesAndUPRestoresTheDefaults) {
  InDialog([&](layed::PLLGLPAR& d) {
    // Every box offers the ten presets, from 0.5 inch down to 1 mil.
    for (int32_t k = 0; k < 5; ++k) {
      rt::ComboBox& box = d.F_CS[static_cast<size_t>(k)](k);
      ASSERT_EQ(box.ListCount(), 10) << k;
      EXPECT_EQ(box.List(0), "0.5000\"");
      EXPECT_EQ(box.List(9), "0.0010\"");
      EXPECT_EQ(box.Text(), frame::FormatLength(kDefaults[static_cast<size_t>(k)])) << k;
    }
    U().Choose(d.F_CS[4](4), 4);        // 0.075 inch
    U().SetText(d.F_CS[1](1), "0,03");  // taken when another box is clicked
    U().Click(d.F_CS[3](3));
    EXPECT_EQ(d.Working(1), 76200);
    U().SetText(d.F_CS[0](0), "0.04");  // taken when Accept is clicked at once
    U().Click(d.Com_OK);
  });
  EXPECT_EQ(Stored(), (Lengths{101600, 76200, 63500, 254000, 190500}));

  InDialog([&](layed::PLLGLPAR& d) {
    EXPECT_EQ(d.F_CS[0](0).Text(), "0.0400\"");
    U().SetText(d.F_CS[2](2), "0.1");
    U().Key(13);
    U().Choose(d.F_CS[3](3), 0);
    U().Click(d.Com_Cancel);
  });
  EXPECT_EQ(Stored(), (Lengths{101600, 76200, 63500, 254000, 190500}));

  std::string aname = "QRTLAYED", command = "QRTLAYED,UP";
  (*cls_)->NotifyMe(aname, command);
  EXPECT_EQ(Stored(), kDefaults);
}

}  // namespace

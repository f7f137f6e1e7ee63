// The clearance check's dialogs on the editor: the setup LAYCHCKP (gaps in
// the display unit, the layer grid's toggles, Accept and Cancel), the error
// statistics LAYINFOE over planted markers with Clear, and the error list
// LAYERLST with the "Error" zoom.
#include <gtest/gtest.h>

#include <string>

#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/items.h"
#include "layout/data/view_state.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/clearance_setup.h"
#include "layout/verify/error_list.h"
#include "layout/verify/error_statistics.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "tests/layout/verify/check_editor_fixture.h"

namespace layedtest {
namespace {

// Drives the clearance check's dialogs through the running editor and compares what they show with
// the settings, markers and view behind them. Each test first hands OnShown a handler for the
// dialog's name and then opens the dialog from a menu or the zoom box, so the handler clicks and
// checks while the form is up. Results that must outlast the form are read after the opening call
// returns. Lengths are stored at 2,540,000 units to the inch, 100,000 to the millimetre.
class CheckDialogs : public CheckEditor {
 protected:
  // A clearance error marker of `type` on `layer` at (x, y).
  static void PlantMarker(int32_t type, int32_t layer, int32_t x, int32_t y) {
    int32_t error = 0, index = 0;
    layed::CreateItemInOwner(error, 3, 0, layed::MarkerRecord(type, x, y, layer), layed::MarkerText(type),
                             index);
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on with a
    // marker too few.
    ASSERT_EQ(error, 0);
  }
  // Opens the setup from the Auto menu and lets `act` work on it.
  void InSetup(const std::function<void(layed::LAYCHCKP&)>& act) {
    // The handler has to be registered before the menu click that opens the form. The cast is
    // unchecked and relies on the name LAYCHCKP belonging to that class.
    U().OnShown("LAYCHCKP", [&](rt::Form& f) { act(static_cast<layed::LAYCHCKP&>(f)); });
    U().ClickMenu(main_->M_Acheck);
  }
};

TEST_F(CheckDialogs, SetupTakesGapsInTheDisplayUnitAndTogglesDraggedLayers) {
  layed::ClearanceCheckSettings before = layed::ReadCheckSettings();
  // The tests are stored as -1, yet their boxes must show 1: a nonzero setting counts as ticked.
  before.PadToPadTest = before.PadToTraceTest = before.TraceToTraceTest = -1;
  layed::StoreCheckSettings(before);
  InSetup([&](layed::LAYCHCKP& d) {
    // Row r of the grid stands for layer r - 1. Rows 1 and 32, layers 0 and 31, show an empty cell
    // instead of Yes or No.
    EXPECT_EQ(d.F_Layer.TextMatrix(1, 2), "");
    EXPECT_EQ(d.F_Layer.TextMatrix(32, 2), "");
    for (int32_t r = 2; r <= 31; ++r) EXPECT_EQ(d.F_Layer.TextMatrix(r, 2), "No ") << r;
    for (int32_t i = 0; i <= 2; ++i) EXPECT_EQ(d.F_Test(i).Value(), 1);
    EXPECT_EQ(d.F_Gap(0).Text(), "0.0080\"");
    EXPECT_EQ(d.F_Gap(3).Text(), "0.0500\"");
    struct Typed {
      int32_t box;
      const char* text;
      const char* shown;
      bool beeps;
    };
    // The order of the rows matters, as a refused entry falls back to the value taken before it:
    // 0.51 returns to the 0.5 of the row above. Exactly 0.5 and 2 are still accepted in boxes 1
    // and 3, a decimal comma reads as a point, and a zero gap is refused.
    const Typed cases[] = {{0, "0,01", "0.0100\"", false}, {1, "0.5", "0.5000\"", false},
                           {1, "0.51", "0.5000\"", true},  {3, "2", "2.0000\"", false},
                           {3, "2.01", "2.0000\"", true},  {2, "0", "0.0080\"", true}};
    for (const Typed& c : cases) {
      // Beeps add up over the whole test, so each case compares with the count just before its own
      // entry.
      const size_t beeps = U().Beeps().size();
      U().SetText(d.F_Gap(c.box), c.text);
      U().Key(13);
      EXPECT_EQ(d.F_Gap(c.box).Text(), c.shown) << c.text;
      EXPECT_EQ(U().Beeps().size(), beeps + (c.beeps ? 1 : 0)) << c.text;
    }
    // The drag covers rows 3 to 6, layers 2 to 5, and the click takes row 30, layer 29. The stored
    // settings are checked for the same layers below.
    U().GridDrag(d.F_Layer, 3, 2, 6, 2);
    U().GridClick(d.F_Layer, 30, 2);
    for (int32_t r = 2; r <= 31; ++r)
      EXPECT_EQ(d.F_Layer.TextMatrix(r, 2), (r >= 3 && r <= 6) || r == 30 ? "Yes" : "No ") << r;
    U().Click(d.F_Test(1));
    U().Click(d.F_Accept);
  });
  const layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  // The typed 0.01 inch is 0.01 x 2,540,000 = 25,400 units. The refused zero leaves
  // TraceToTraceGap at 20,320, which is 0.008 inch.
  EXPECT_EQ(s.PadToPadGap, 25400);
  EXPECT_EQ(s.PadToTraceGap, 1270000);
  EXPECT_EQ(s.TraceToTraceGap, 20320);
  EXPECT_EQ(s.SingleTraceChannelWidth, 5080000);
  EXPECT_EQ(s.PadToTraceTest, 0);
  EXPECT_NE(s.PadToPadTest, 0);
  for (int32_t layer = 0; layer <= 31; ++layer)
    EXPECT_EQ(s.LayerSelected[static_cast<size_t>(layer)], (layer >= 2 && layer <= 5) || layer == 29 ? 1 : 0)
        << layer;
}

TEST_F(CheckDialogs, SetupCancelKeepsTheSettingsAndMillimetresTakeOneUnit) {
  // Unit 1 shows millimetres: the gap of 20,320 units is 0.2032 mm and appears with three decimals
  // as 0.203mm.
  frame::Startup().displayUnit = 1;
  InSetup([&](layed::LAYCHCKP& d) {
    EXPECT_EQ(d.F_Gap(0).Text(), "0.203mm");
    // This is exactly one stored unit, the smallest gap that can be kept. Cancel discards it here;
    // the second opening accepts it and finds 1 in the settings.
    U().SetText(d.F_Gap(0), "0.00001");
    U().Key(13);
    // 0.000004 mm is 0.4 of a unit, which would round to no gap, so the box returns to its former
    // value.
    U().SetText(d.F_Gap(1), "0.000004");
    U().Key(13);
    EXPECT_EQ(d.F_Gap(1).Text(), "0.203mm");
    U().GridClick(d.F_Layer, 3, 2);
    // Typed, then left without Enter: the value is taken all the same.
    U().SetText(d.F_Gap(2), "1");
    U().Click(d.F_Layer);
    EXPECT_EQ(d.F_Gap(2).Text(), "1.000mm");
    U().Click(d.F_Cancel);
  });
  const layed::ClearanceCheckSettings s = layed::ReadCheckSettings();
  EXPECT_EQ(s.PadToPadGap, 20320);
  EXPECT_EQ(s.TraceToTraceGap, 20320);
  // Row 3, toggled before Cancel, is layer 2; it must still be unselected.
  EXPECT_EQ(s.LayerSelected[2], 0);
  InSetup([&](layed::LAYCHCKP& d) {
    U().SetText(d.F_Gap(0), "0.00001");
    U().Key(13);
    U().Click(d.F_Accept);
  });
  EXPECT_EQ(layed::ReadCheckSettings().PadToPadGap, 1);
}

TEST_F(CheckDialogs, StatisticsCountPerLayerAndTypeAndClearDeletesEveryMarker) {
  for (int32_t i = 0; i < 3; ++i) PlantMarker(1, 2, 100000 * i, 0);
  PlantMarker(5, 29, 0, 500000);
  // Type 7 has no column of its own: this marker must appear neither in its layer's sum nor in the
  // total of 4, though its menu entry is ticked.
  PlantMarker(7, 2, 0, 900000);
  main_->M_Derr(1).SetChecked(true);
  main_->M_Derr(7).SetChecked(true);
  U().OnShown("LAYINFOE", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYINFOE&>(f);
    for (int32_t r = 1; r <= 32; ++r)
      for (int32_t c = 2; c <= 8; ++c) {
        // A type's column is the type plus 1 and column 8 sums the row, so three markers of type 1
        // on layer 2 give " 3" in row 3 at columns 2 and 8. Cells without errors stay empty rather
        // than showing 0.
        std::string expected;
        if (r == 3 && (c == 2 || c == 8)) expected = " 3";
        if (r == 30 && (c == 6 || c == 8)) expected = " 1";
        EXPECT_EQ(d.F_Layer.TextMatrix(r, c), expected) << r << "," << c;
      }
    EXPECT_EQ(d.F_Layer.TextMatrix(0, 2), "(# 1)");
    EXPECT_EQ(d.F_Total.Caption(), " 4");
    EXPECT_EQ(d.F_Ename.Caption(), "Click on column for Error info");
    U().GridClick(d.F_Layer, 3, 2);
    EXPECT_EQ(d.F_Ename.Caption(), " # 1 - Pads to Close");
    // The sum column belongs to no single type, so clicking it blanks the error name.
    U().GridClick(d.F_Layer, 3, 8);
    EXPECT_EQ(d.F_Ename.Caption(), "");
    U().Key(13);  // Enter presses Clear
  });
  U().ClickMenu(main_->M_Emap);
  // Clear also removes the uncounted type 7 marker, but unticks type 1 while type 7 keeps its
  // tick.
  EXPECT_EQ(OA_SearchMask(DB_LayoutTextArray(), 1, 2), 0);
  EXPECT_FALSE(main_->M_Derr(1).Checked());
  EXPECT_TRUE(main_->M_Derr(7).Checked());
  U().OnShown("LAYINFOE", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYINFOE&>(f);
    EXPECT_EQ(d.F_Total.Caption(), " 0");
    EXPECT_EQ(d.F_Layer.TextMatrix(3, 8), "");
    U().Click(d.F_Return);
  });
  U().ClickMenu(main_->M_Emap);
}

TEST_F(CheckDialogs, ErrorListShowsTheTickedTypesAndRedrawCentresOnTheChosenOne) {
  PlantMarker(1, 2, 3175000, 1905000);
  PlantMarker(3, 2, 1270000, 2540000);
  PlantMarker(5, 29, 2540000, 254000);
  PlantMarker(7, 2, 127000, 254000);
  // Type 3 is planted but left unticked, so it must be missing from the list.
  main_->M_Derr(1).SetChecked(true);
  main_->M_Derr(5).SetChecked(true);
  main_->M_Derr(7).SetChecked(true);
  const std::string top = frame::LayerTable()[2].Name, bottom = frame::LayerTable()[29].Name;
  std::vector<std::string> entries;
  U().OnShown("LAYERLST", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYERLST&>(f);
    for (int32_t i = 0; i < d.F_List.ListCount(); ++i) entries.push_back(d.F_List.List(i));
    EXPECT_EQ(d.F_List.ListIndex(), -1);
    U().Choose(d.F_List, 1);
    U().Click(d.F_Redraw);
  });
  U().Choose(main_->ZoomMode, layed::kZoomError);
  // Entries follow the planting order, and a type 7 entry carries no layer name. X of the first is
  // 3,175,000 / 2,540,000 = 1.25 inch.
  const std::vector<std::string> expected = {top + " Pads too Close X=1.2500\" Y=0.7500\"",
                                             bottom + " Trace/Items too Close X=1.0000\" Y=0.1000\"",
                                             "NonOrthogonal Trace Segment  X=0.0500\" Y=0.1000\""};
  EXPECT_EQ(entries, expected);
  // Index 1 is the type 5 marker at (2540000, 254000), the second entry and not the second marker
  // planted. The view holds its centre's Y negated.
  EXPECT_EQ(layed::View().viewCentreX, 2540000);
  EXPECT_EQ(layed::View().viewCentreNegY, -254000);
  // Cancel leaves the view where it was.
  U().OnShown("LAYERLST", [&](rt::Form& f) {
    auto& d = static_cast<layed::LAYERLST&>(f);
    U().Choose(d.F_List, 0);
    U().Click(d.F_Cancel);
  });
  U().Choose(main_->ZoomMode, layed::kZoomError);
  // Entry 0 lies at X 3,175,000, so an unchanged centre shows that the choice made before Cancel
  // was not applied.
  EXPECT_EQ(layed::ErrorList().ErrorPointChosen, 0);
  EXPECT_EQ(layed::View().viewCentreX, 2540000);
}

}  // namespace
}  // namespace layedtest

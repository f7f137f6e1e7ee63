// "Dimensioning Parameters" from the Edit menu: lengths shown in the unit
// chosen, typed arrow sizes and line widths taken or refused, the precision
// giving the value format, Accept writing the twelve keys, and the next
// dimension following them.
#include "post/editor/postbdim.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "frame/startup_defaults.h"
#include "platform/kernel.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_vars.h"
#include "post/services/dimension_values.h"
#include "post/services/output_settings.h"
#include "tests/form_shown.h"
#include "tests/post/editor/item_editor_fixture.h"

namespace {

rt::User& U() { return rt::TheUser(); }
using layps::testing::kMm;

class DimensionSettingsDialog : public layps::testing::ItemEditor {
 protected:
  // The post-processor on a settings file without dimensioning settings
  // (or with `settings`), in millimetres.
  layps::POSTMAIN& StartInMm(const std::string& settings = "[Other]\r\nKey=1\r\n") {
    ini_ = rt::testing::Fixture::TempRoot() + "/qarto32.ini";
    std::ofstream(ini_, std::ios::binary) << settings;
    E_SetString("IniFile", ini_.c_str());
    layps::POSTMAIN& main = StartOnBoard();
    U().ClickMenu(main.M_Mm);
    return main;
  }
  static void Open(layps::POSTMAIN& main, const std::function<void(layps::POSTBDIM&)>& act) {
    formtest::ActWhenShown<layps::POSTBDIM>("POSTBDIM", main.M_DimParams, act);
  }
  static void Type(rt::Control& field, const std::string& text) {
    U().SetText(field, text);
    U().Keys("~");
  }
  // A linear dimension between markers at (20, 30) and (55, 30) mm, its
  // line dragged to y 38 mm: the message line shows its value.
  void DragLinearDimension(layps::POSTMAIN& main) {
    main.EnterEnvironment(3);
    auto& markers = layps::EditVars().MarkerTable;
    markers[0] = {-1, 20 * kMm, 30 * kMm};
    markers[1] = {-1, 55 * kMm, 30 * kMm};
    main.F_FSI(1).SetValue(true);
    Click(main, 70 * kMm, 70 * kMm);
    ASSERT_EQ(main.EditState, 41);
    Move(main, 40 * kMm, 39 * kMm);
    Move(main, 40 * kMm, 38 * kMm);
  }
  std::string Ini() const {
    std::ostringstream s;
    s << std::ifstream(ini_, std::ios::binary).rdbuf();
    return s.str();
  }
  std::string ini_;
};

TEST_F(DimensionSettingsDialog, LengthsInTheUnitAndTypedValuesTakenOrRefused) {
  layps::POSTMAIN& main = StartInMm();
  Open(main, [&main](layps::POSTBDIM& d) {
    EXPECT_EQ(d.Caption(), "Qarto32 - Dimensioning Parameters");
    EXPECT_TRUE(d.F_DmUnit(1).Value());
    EXPECT_EQ(d.F_DmArrowS(0).Text(), "2.540mm");
    EXPECT_EQ(d.F_DmArrowS(1).Text(), "1.016mm");
    EXPECT_EQ(d.F_DmLineW.Text(), "0.127mm");
    EXPECT_EQ(d.F_DmDigits.Text(), " 1 digits");
    EXPECT_EQ(d.F_DmTsize(0).ListCount(), 15);
    U().Click(d.F_DmUnit(0));
    EXPECT_EQ(d.F_DmArrowS(0).Text(), "0.1000\"");
    EXPECT_EQ(d.F_DmArrowS(1).Text(), "0.0400\"");
    EXPECT_EQ(d.F_DmLineW.Text(), "0.0050\"");
    // The unit is the window's.
    EXPECT_EQ(frame::Startup().displayUnit, 0);
    EXPECT_TRUE(main.M_Inches.Checked());
    U().Click(d.F_DmUnit(1));
    EXPECT_TRUE(main.M_Mm.Checked());

    const struct {
      rt::TextBox* field;
      const char* typed;
      bool beep;
      const char* shown;
    } cases[] = {
        {&d.F_DmArrowS(1), "1,5", false, "1.500mm"},  {&d.F_DmArrowS(1), "25.4", false, "25.400mm"},
        {&d.F_DmArrowS(1), "25.5", true, "25.400mm"}, {&d.F_DmArrowS(1), "0", true, "25.400mm"},
        {&d.F_DmArrowS(0), "-1", true, "2.540mm"},    {&d.F_DmArrowS(0), "x", false, "0.000mm"},
        {&d.F_DmArrowS(0), "2mm", false, "2.000mm"},  {&d.F_DmLineW, "50.8", false, "50.800mm"},
        {&d.F_DmLineW, "50.81", true, "50.800mm"},    {&d.F_DmLineW, "0", true, "50.800mm"},
        {&d.F_DmLineW, "0.1", false, "0.100mm"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.typed);
      const size_t beeps = U().Beeps().size();
      Type(*c.field, c.typed);
      EXPECT_EQ(U().Beeps().size() - beeps, c.beep ? 1u : 0u);
      EXPECT_EQ(static_cast<rt::TextBox*>(c.field)->Text(), c.shown);
    }
    U().Click(d.F_DmAccept);
  });
  const layps::DimensionSettings& s = layps::OutputSettings().dimension;
  EXPECT_DOUBLE_EQ(s.DimArrowWM, 12.7);
  EXPECT_DOUBLE_EQ(s.DimArrowLM, 2.0);
  EXPECT_EQ(s.DimLineWM, 10000);
  // Arrowheads 2.0 mm long at a 12.7 mm half width: none long.
  EXPECT_EQ(layps::DimensionArrowRatio(s), 0);
}

// In inches the boxes show four or five decimals: Enter on a box left as it
// shows keeps the stored length, which reading the rounded text back
// changed (a 0.2 mm line width became 19,990 units, a 1 mm arrow width a
// half width of 49,999).
TEST_F(DimensionSettingsDialog, ABoxLeftAsItShowsKeepsItsLength) {
  layps::POSTMAIN& main = StartInMm();
  layps::DimensionSettings& s = layps::OutputSettings().dimension;
  s.DimArrowLM = 3.0;
  s.DimArrowWM = 0.5;
  s.DimLineWM = 20000;
  Open(main, [](layps::POSTBDIM& d) {
    U().Click(d.F_DmUnit(0));
    EXPECT_EQ(d.F_DmLineW.Text(), "0.00787\"") << "shown rounded";
    for (rt::TextBox* box : {&d.F_DmArrowS(0), &d.F_DmArrowS(1), &d.F_DmLineW}) Type(*box, box->Text());
    U().Click(d.F_DmAccept);
  });
  EXPECT_EQ(s.DimArrowLM, 3.0);
  EXPECT_EQ(s.DimArrowWM, 0.5);
  EXPECT_EQ(s.DimLineWM, 20000);
  EXPECT_EQ(layps::DimensionArrowHalfWidth(s), 50000);
}

TEST_F(DimensionSettingsDialog, AcceptWritesTheTwelveKeysAndTheNextDimensionFollowsThem) {
  layps::POSTMAIN& main = StartInMm();
  AnswerInput("  ISO ");
  Open(main, [](layps::POSTBDIM& d) {
    U().Choose(d.F_DmDigits, 3);
    EXPECT_EQ(layps::DimensionValueFormat(layps::OutputSettings().dimension.DimDigits), "####0.000");
    U().Click(d.F_DmUtext);  // off
    U().Click(d.F_DmExtraTf(1));
    U().Click(d.F_DmExtraTe(1));
    Type(d.F_DmArrowS(1), "2");
    U().Click(d.F_DmAccept);
  });
  EXPECT_EQ(layps::DimensionExtraTexts().prefix, "ISO");
  const std::string ini = Ini();
  EXPECT_EQ(ini.substr(0, 16), "[Other]\r\nKey=1\r\n");
  for (const char* line :
       {"[POSTDIM]\r\n", "DimUnit= 1\r\n", "DimUtext= 0\r\n", "DimArrow= 1\r\n", "DimArrowLM= 2.54\r\n",
        "DimArrowWM= 1\r\n", "DimSuffix= 0\r\n", "DimPrefix= 1\r\n", "DimMTsize= 1\r\n", "DimSTsize= 1\r\n",
        "DimPTsize= 1\r\n", "DimLineWM= 12700\r\n", "DimDigits= 3\r\n"})
    EXPECT_NE(ini.find(line), std::string::npos) << line << ini;

  // A linear dimension now shows three decimals, no unit name, the prefix
  // preset, and arrowheads 2 x 100,000 long and 100,000 wide each side.
  ASSERT_NO_FATAL_FAILURE(DragLinearDimension(main));
  EXPECT_EQ(main.F_MsgLine.Caption(), " Dim = 35.000");
  const layps::DimensionGeometry& g = layps::EditVars().Dimension;
  EXPECT_EQ(g.arrow1[0].x - g.arrow1[2].x, 200000);
  EXPECT_EQ(g.arrow1[1].y - g.arrow1[0].y, 200000);
  Click(main, 40 * kMm, 38 * kMm);
  ASSERT_EQ(main.EditState, 42);
  EXPECT_TRUE(main.F_OST(3).Value());
  EXPECT_FALSE(main.F_OST(2).Value());
  Move(main, 30 * kMm, 46 * kMm);
  Move(main, 30 * kMm, 45 * kMm);
  EXPECT_EQ(main.F_MsgLine.Caption(), " ISO35.000");
}

// A damaged settings file asks for nine decimals, arrowheads a metre long
// and 2 mm wide per side, and a line of no width: the dimension shows four
// decimals and arrowheads at the longest the dialog takes, 2 x 12.7 mm.
TEST_F(DimensionSettingsDialog, ADamagedSettingsFileGivesADimensionTheDialogCouldSet) {
  layps::POSTMAIN& main =
      StartInMm("[POSTDIM]\r\nDimDigits=9\r\nDimArrowLM=1000\r\nDimArrowWM=20\r\nDimLineWM=-5\r\n");
  ASSERT_NO_FATAL_FAILURE(DragLinearDimension(main));
  EXPECT_EQ(main.F_MsgLine.Caption(), " Dim = 35.0000mm");
  const layps::DimensionGeometry& g = layps::EditVars().Dimension;
  EXPECT_EQ(g.arrow1[0].x - g.arrow1[2].x, 2 * 1270000);
  EXPECT_EQ(g.arrow1[1].y - g.arrow1[0].y, 2 * 1270000);
  EXPECT_EQ(layps::OutputSettings().dimension.DimLineWM, 1);
}

}  // namespace

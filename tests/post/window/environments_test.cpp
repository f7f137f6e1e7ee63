// The post-processor's edit environments: the menus each one enables, the
// switch that changes nothing for the current one and keeps the template
// between its two environments, the two-letter keys, the function keys and
// Esc on the option ribbon, the display toggles and the layer choice, and
// the copper symbol's drawn bits left as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/menu_profile.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "layout/data/view_state.h"
#include "platform/runtime/user/user.h"
#include "post/print/viewer/postgbrf.h"
#include "post/services/design_context.h"
#include "tests/post/pour_area.h"
#include "tests/post/window/post_window.h"

namespace {

// Environment 3 has "DL" and "DT"; environment 5 has "DT" and "CU" that may
// switch there, environment 2 "TT" that may switch there too (but its menu is
// disabled). Function 0 of environment 3 has options 0, 1 (group 1) and 10.
constexpr const char* kProfile =
    "FSI,3,0,0,Dimensions\r\n"
    "FSIKEY,3,0,0,1,-1,0,0,Dim line,DL,0\r\n"
    "FSIKEY,3,1,0,1,0,0,0,Dim text,DT,0\r\n"
    "OSTKEY,3,0,0,1,1,0,Horizontal\r\n"
    "OSTKEY,3,0,1,1,1,0,Vertical\r\n"
    "OSTKEY,3,0,10,0,1,0,End\r\n"
    "FSI,5,0,0,Copper\r\n"
    "FSIKEY,5,0,0,1,-1,0,0,Area,CA,0\r\n"
    "FSIKEY,5,2,0,1,0,0,0,Text area,DT,1\r\n"
    "FSIKEY,5,3,0,1,0,0,0,Cut,CU,1\r\n"
    "FSI,2,0,0,Template\r\n"
    "FSIKEY,2,0,0,1,0,0,0,Note,TT,1\r\n";

class Environments : public layps::testing::PostWindow {
 protected:
  layps::POSTMAIN& StartWithProfile() {
    WriteProfile(kProfile);
    MakeOutline(10000000, 5000000);
    return Start();
  }
};

TEST_F(Environments, EachEnablesItsMenus) {
  layps::POSTMAIN& main = StartWithProfile();
  // The Gerber view without a display file opens the viewer's setup first.
  rt::TheUser().OnShown("POSTGBRF",
                        [](rt::Form& f) { rt::TheUser().Click(static_cast<layps::POSTGBRF&>(f).F_Accept); });
  struct Case {
    int32_t environment;
    bool colours, templateView, templateRun, artworkView, gerberView, layoutView, layer;
    const char* place;
  };
  for (const Case& c : {Case{4, true, true, true, false, false, false, false, "Place on:"},
                        Case{6, true, false, false, false, false, true, true, "Place on:"},
                        Case{7, false, false, false, false, true, false, false, "Place on:"},
                        Case{5, true, false, false, false, false, true, true, "Place on:"},
                        Case{2, true, true, true, false, false, false, false, "Place on:"},
                        Case{8, true, false, false, false, false, true, true, "Place on:"},
                        Case{3, true, false, false, false, false, true, true, "Place on:"}}) {
    main.EnterEnvironment(c.environment);
    EXPECT_EQ(main.CurrentEnvironment, c.environment);
    for (int16_t i = 1; i <= 8; ++i) EXPECT_EQ(main.M_FSI(i).Checked(), i == c.environment);
    EXPECT_EQ(main.M_Colors.Enabled(), c.colours) << c.environment;
    EXPECT_EQ(main.M_TemplateView.Enabled(), c.templateView) << c.environment;
    EXPECT_EQ(main.M_ExeGbrTmp.Enabled(), c.templateRun) << c.environment;
    EXPECT_EQ(main.M_ArtworkView.Enabled(), c.artworkView) << c.environment;
    EXPECT_EQ(main.M_GerberView.Enabled(), c.gerberView) << c.environment;
    EXPECT_EQ(main.M_Vlay.Enabled(), c.layoutView) << c.environment;
    EXPECT_EQ(main.M_Layer.Enabled(), c.layer) << c.environment;
    EXPECT_EQ(main.M_PlaceLayer.Caption(), c.place) << c.environment;
  }
  EXPECT_EQ(main.EnvironmentName, "Dimensions");
  EXPECT_EQ(main.F_MsgLine.Caption(), " Dimensions");
}

TEST_F(Environments, TheCurrentOneAgainAndTheTemplatePairChangeNothing) {
  layps::POSTMAIN& main = StartWithProfile();
  ASSERT_EQ(main.CurrentEnvironment, 3);
  main.SetMessageLine("kept");
  main.EnterEnvironment(3);
  EXPECT_EQ(main.F_MsgLine.Caption(), " kept");

  main.EnterEnvironment(2);
  ASSERT_NE(main.TemplateEnvironment, 0);
  main.SetMessageLine("kept");
  main.EnterEnvironment(4);
  EXPECT_NE(main.TemplateEnvironment, 0);
  EXPECT_EQ(main.F_MsgLine.Caption(), " kept");
  EXPECT_TRUE(main.M_FSI(4).Checked());
  EXPECT_FALSE(main.M_FSI(2).Checked());
  main.EnterEnvironment(5);
  EXPECT_EQ(main.TemplateEnvironment, 0);
}

TEST_F(Environments, TwoLetterKeysPressAndSwitchWhereAllowed) {
  layps::POSTMAIN& main = StartWithProfile();
  rt::User& u = rt::TheUser();
  main.ViewPicture.SetFocus();
  u.Keys("*dt");
  // "DT" pressed function 1 here, then switched to the copper environment's.
  EXPECT_EQ(frame::ToolboxModes()[3].SelectedFunction, 1);
  EXPECT_EQ(main.CurrentEnvironment, 5);
  EXPECT_EQ(frame::ToolboxModes()[5].SelectedFunction, 2);
  EXPECT_TRUE(main.F_FSI(2).Value());
  EXPECT_FALSE(main.F_FSI(0).Value());

  u.Keys("*tt");  // the template's menu entry is disabled
  EXPECT_EQ(main.CurrentEnvironment, 5);
  u.Keys("*cu");
  EXPECT_EQ(main.CurrentEnvironment, 5);
  EXPECT_TRUE(main.F_FSI(3).Value());
  EXPECT_EQ(main.F_MsgLine.Caption(), " Cut (Shortcut: *CU)");
  EXPECT_EQ(main.ShortcutPending, 0);
}

TEST_F(Environments, FunctionKeysAndEscWorkTheOptionRibbon) {
  layps::POSTMAIN& main = StartWithProfile();
  rt::User& u = rt::TheUser();
  main.ViewPicture.SetFocus();
  ASSERT_TRUE(main.F_OST(0).Visible());
  u.Key(112);  // F1
  EXPECT_TRUE(main.F_OST(0).Value());
  u.Key(113);  // F2: the same group
  EXPECT_TRUE(main.F_OST(1).Value());
  EXPECT_FALSE(main.F_OST(0).Value());
  EXPECT_NE(frame::ToolboxModes()[3].Functions[0].Options[1].Value, 0);
  EXPECT_EQ(frame::ToolboxModes()[3].Functions[0].Options[0].Value, 0);
  u.Key(114);  // F3: option 2 is not enabled
  EXPECT_FALSE(main.F_OST(2).Value());
  u.Key(113);
  EXPECT_FALSE(main.F_OST(1).Value());

  // With no tool running the end button springs back, from F11 or Esc.
  u.Key(122);
  EXPECT_FALSE(main.F_OST(10).Value());
  main.EditState = 12;
  main.ZoomCombo.SetFocus();
  u.Key(27);
  EXPECT_TRUE(main.F_OST(10).Value());
  main.EditState = 0;
}

// A click on a pressed option of a group releases it, as its function key
// does; pressing the other one of the group still releases the first.
TEST_F(Environments, AClickReleasesAPressedOptionOfAGroup) {
  layps::POSTMAIN& main = StartWithProfile();
  rt::User& u = rt::TheUser();
  u.Click(main.F_OST(0));
  EXPECT_TRUE(main.F_OST(0).Value());
  u.Click(main.F_OST(0));
  EXPECT_FALSE(main.F_OST(0).Value());
  EXPECT_EQ(frame::ToolboxModes()[3].Functions[0].Options[0].Value, 0);
  u.Click(main.F_OST(0));
  u.Click(main.F_OST(1));
  EXPECT_FALSE(main.F_OST(0).Value());
  EXPECT_TRUE(main.F_OST(1).Value());
}

TEST_F(Environments, DisplayTogglesAndTheActiveLayer) {
  layps::POSTMAIN& main = StartWithProfile();
  rt::User& u = rt::TheUser();
  EXPECT_FALSE(main.M_TrueSize.Checked());
  u.ClickMenu(main.M_TrueSize);
  EXPECT_TRUE(main.M_TrueSize.Checked());
  EXPECT_EQ(layed::View().drawFlags & 0x20, 0);
  main.EnterEnvironment(5);
  EXPECT_EQ(layed::View().drawFlags & 0x20, 0);  // remembered across environments

  // The copper stays on while the copper environment shows its net list.
  u.ClickMenu(main.M_Copper);
  EXPECT_TRUE(main.M_Copper.Checked());
  main.EnterEnvironment(3);
  u.ClickMenu(main.M_Copper);
  EXPECT_FALSE(main.M_Copper.Checked());

  // The dimensions environment locks the side's layer choice; copper frees it.
  EXPECT_FALSE(main.M_LaySoldSel.Enabled());
  main.EnterEnvironment(5);
  const int32_t shownBefore = frame::LayerTable()[5].Shown;
  u.ClickMenu(main.M_SelLayS(20));
  EXPECT_EQ(frame::Startup().currentLayers[1], 27);
  EXPECT_EQ(layed::View().layerSide, 1);
  EXPECT_TRUE(main.M_SelLayS(20).Checked());
  EXPECT_TRUE(main.M_LaySold.Checked());
  EXPECT_FALSE(main.M_LayComp.Checked());
  EXPECT_EQ(frame::LayerTable()[27].Shown, 1);
  EXPECT_EQ(frame::LayerTable()[5].Shown, shownBefore);
  EXPECT_TRUE(main.LayerChosen);
}

// Switching with the copper symbol drawn leaves each of its items' drawn bit
// as it was.
TEST_F(Environments, TheCopperSymbolsDrawnBitsStay) {
  MakeOutline(10000000, 5000000);
  WriteProfile(kProfile);
  layps::POSTMAIN& main = Start();
  const int32_t net = N_CreateNet(0, 1, "GND");
  ASSERT_NE(net, 0);
  layps::testing::AddPourArea(net, 29, {{100000, 100000}, {900000, 100000}, {900000, 900000}});
  const int32_t items = S_SymbolItemArray(layps::SpecialSymbolId(layps::SpecialSymbol::kCopperPour));
  std::vector<int32_t> before;
  for (int32_t i = 1; OA_Object(items, i) != 0; ++i) {
    if (i % 2 == 0) O_Mask(OA_Object(items, i), 1, 1);
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, i), r), 0);
    before.push_back(r.status);
  }
  ASSERT_GE(before.size(), 3u);
  for (int32_t e : {5, 6, 8, 3}) main.EnterEnvironment(e);
  main.RedrawScreen();
  for (size_t i = 0; i < before.size(); ++i) {
    ItemRecord r;
    ASSERT_NE(I_ReadItem(OA_Object(items, static_cast<int32_t>(i) + 1), r), 0);
    EXPECT_EQ(r.status, before[i]) << i;
  }
}

}  // namespace

// The layout view as the host and the user drive it: host commands that
// centre and zoom, the zoom field, steps and scroll bars, the board fit, the
// full redraw and its backing copy, F10, the order in which the whole
// design is drawn, the default board at start-up and the minimum window.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/design_attach.h"
#include "frame/system_tables.h"
#include "layout/data/board.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/window/laymain.h"
#include "platform/kernel.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"
#include "tests/layout/window/editor_fixture.h"

namespace {

using layed::View;
using layedtest::MakeOutline;

// A straight trace across x -1,000,000..1,000,000 at height y on one layer.
void MakeTrace(int32_t layer, int32_t y) {
  // The kernel picks the trace number when given 0, so the number returned is the one that the two
  // bend points are added to.
  const int32_t id = T_CreateTrace(0, 1, 0);
  ASSERT_NE(id, 0);
  for (const int32_t x : {-1000000, 1000000})
    ASSERT_NE(T_InsertRecord(id, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), layer, 25400), 0);
}

class LayoutView : public layedtest::EditorTest {
 protected:
  // The editor up on the open design (a new one when none is open), with a
  // 100 x 80 mm outline when it has none.
  layed::LAYMAIN& Start() {
    // A test that needs its own design, outline or traces makes them before calling this; they are
    // then left as they are. The outline has to be in place before the class starts.
    if (DB_DataBase() == 0) OpenDesign();
    TraceRecord outline;
    if (T_ReadTrace(-1, outline) == 0) MakeOutline(-5000000, -4000000, 5000000, 4000000);
    cls_ = std::make_unique<layedtest::Class>(sink_);
    StartNormal(*cls_);
    return rt::Default<layed::LAYMAIN>();
  }
  void Send(std::string command) {
    std::string aname = "HOST";
    (*cls_)->NotifyMe(aname, command);
  }
  static std::string H() { return std::to_string(frame::Design().currentHierarchy); }
  // The Y of the centre is held negated, so a board point at y 7 shows here as -7.
  static std::array<int32_t, 3> ZoomAndCentre() {
    return {View().viewZoom, View().viewCentreX, View().viewCentreNegY};
  }
  static std::vector<uint32_t> Pixels(layed::LAYMAIN& main) {
    return rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels;
  }

  std::unique_ptr<layedtest::Class> cls_;
};

TEST_F(LayoutView, HostCommandsCentreAndZoomOnTheCurrentHierarchyOnly) {
  layed::LAYMAIN& main = Start();
  const int32_t zoom = View().viewZoom;
  struct Case {
    std::string x, y;
    int32_t centreX, centreNegY;
  };
  // Halves round to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Y changes sign, and the
  // zoom stays as it was.
  for (const Case& c : {Case{"2.5", "7", 2, -7}, Case{"3.5", "-1000", 4, 1000}}) {
    Send("QRTLAYED,FL," + c.x + "," + c.y + "," + H());
    EXPECT_EQ(ZoomAndCentre(), (std::array<int32_t, 3>{zoom, c.centreX, c.centreNegY})) << c.x;
  }

  const auto before = ZoomAndCentre();
  // Ignored are another hierarchy's number, a name in lower case or with a leading blank, a
  // missing hierarchy, too few numbers, a box without width, a box beyond the world's edge at
  // 220,000,000 and an unknown command. None may move the view or raise a box.
  for (const std::string& ignored : std::vector<std::string>{
           "QRTLAYED,FL,9000,9000," + std::to_string(frame::Design().currentHierarchy + 1),
           "qrtlayed,FL,9000,9000," + H(), " QRTLAYED,FL,9000,9000," + H(), "QRTLAYED,FL,9000,9000",
           "QRTLAYED,BL,1,2,3,4", "All,BL,0,1000,5000,5000,5000,6000," + H(),
           "All,BL,1000,1000,0,0,230000000,0," + H(), "QRTLAYED,ZZ,1"}) {
    Send(ignored);
    EXPECT_EQ(ZoomAndCentre(), before) << ignored;
  }
  EXPECT_TRUE(rt::TheUser().Boxes().empty());
  EXPECT_EQ(main.SelectionBox.extentX, 0);  // "BL" puts the box back

  // A box 2,000,000 by 1,000,000 whose first corner is (1,000,000, 1,000,000).
  Send("All,BL,-2000000,-1000000,3000000,2000000,1000000,1000000," + H());
  // The opposite corner is (3,000,000, 2,000,000), so the middle is (2,000,000, 1,500,000), with Y
  // stored negated.
  EXPECT_EQ(View().viewCentreX, 2000000);
  EXPECT_EQ(View().viewCentreNegY, -1500000);
  // The zoom is in units per pixel, so the larger of the two quotients is the one at which both
  // sides fit.
  const double fit =
      std::max(2000000 / main.ViewPicture.ScaleWidth(), 1000000 / main.ViewPicture.ScaleHeight());
  EXPECT_NEAR(View().viewZoom, fit, fit * 0.01);  // through the zoom field's text

  // The numbers are the form's window states: 2 maximised, 1 minimised, 0 normal.
  for (const auto& [command, state] : {std::pair{"MX", 2}, {"MN", 1}, {"DF", 0}}) {
    Send(std::string("QRTLAYED,") + command);
    EXPECT_EQ(main.WindowState(), state) << command;
  }
}

TEST_F(LayoutView, TypedZoomIsHeldToItsLimitsAndStepsAreFivePercent) {
  layed::LAYMAIN& main = Start();
  // A view small enough that even the coarsest zoom stays inside the world.
  main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), 2000, 1500);
  struct Case {
    const char* text;  // inches per pixel
    int32_t zoom;
  };
  // An inch is 2,540,000 units, so 0.01 gives 25400. 0.00001 would give 25.4 and is raised to the
  // lower limit of 100. Zero and text that is no number leave the zoom alone, while a decimal
  // comma and a trailing inch mark are accepted.
  for (const Case& c : {Case{"0.01", 25400}, Case{"0.00001", 100}, Case{"1", 2540000}, Case{"0", 50000},
                        Case{"abc", 50000}, Case{"0,0005\"", 1270}}) {
    // Set again for each case, so that a refused text shows as an unchanged 50000.
    View().viewZoom = 50000;
    main.ZoomCombo.SetText(c.text);
    main.RedrawBtn_Click();
    EXPECT_EQ(View().viewZoom, c.zoom) << c.text;
  }

  struct Step {
    int32_t from;
    int16_t button;  // 0 in, 1 out
    int32_t to;
  };
  // Five percent off 104 is 98.8, held at 100; five percent on 2,500,000 is 2,625,000, held at
  // 2,540,000. From 20000 a step is 1000 either way.
  for (const Step& s :
       {Step{104, 0, 100}, Step{2500000, 1, 2540000}, Step{20000, 0, 19000}, Step{20000, 1, 21000}}) {
    View().viewZoom = s.from;
    rt::TheUser().Click(main.cmdMagnify(s.button));
    EXPECT_EQ(View().viewZoom, s.to) << s.from;
  }

  // The scroll bar's end puts the centre at the world's edge, which the
  // redraw then pulls in by half the view.
  const int32_t width = static_cast<int32_t>(main.ViewPicture.ScaleWidth());
  main.SyncScrollBars(0, 0);
  main.ViewHScroll.SetValue(32000);
  // With an odd width the two halves differ by a pixel; width - width / 2 is the larger one, and
  // that many pixels must still lie inside the world.
  EXPECT_EQ(View().viewCentreX, 220000000 - (width - width / 2) * View().viewZoom);
  main.ViewVScroll.SetValue(-100);
  // The bar's 32000 steps cover 220,000,000 units, which makes 6875 units a step, and 100 steps
  // back give -687,500.
  EXPECT_EQ(View().viewCentreNegY, -687500);
}

TEST_F(LayoutView, BoardFitLeavesMarginAndAnEmptyViewIsNotFitted) {
  OpenDesign();
  MakeOutline(1000000, 2000000, 11000000, 10000000);
  layed::LAYMAIN& main = Start();
  rt::TheUser().Choose(main.ZoomMode, "Board");
  const double w = main.ViewPicture.ScaleWidth();
  const double h = main.ViewPicture.ScaleHeight();
  // The board is 10,000,000 by 8,000,000 units. The 635 added to the tighter side's units per
  // pixel is what leaves the margin.
  EXPECT_EQ(View().viewZoom, std::lround(std::max(10000000 / w, 8000000 / h) + 635));
  EXPECT_EQ(View().viewCentreX, 6000000);
  EXPECT_EQ(View().viewCentreNegY, -6000000);

  // A view with no pixels keeps the typed zoom instead of dividing by zero.
  main.ViewPicture.SetWidth(0);
  main.ZoomCombo.SetText("0.01");
  main.RedrawBtn_Click();
  EXPECT_EQ(View().viewZoom, 25400);
  // The rectangle itself is valid, so the zoom can stay at 25400 just because the view has no
  // width to fit it into.
  main.SelectionBox = {0, 0, 1000000, 1000000, -1000000, -1000000};
  main.ZoomToRectangle();
  EXPECT_EQ(View().viewZoom, 25400);
}

TEST_F(LayoutView, ABackingCopyAnswersAPaintWithTheSamePixels) {
  OpenDesign();
  MakeTrace(2, 0);
  layed::LAYMAIN& main = Start();
  main.RedrawView();
  const std::vector<uint32_t> drawn = Pixels(main);
  EXPECT_EQ(main.ViewCopyValid, 1);
  EXPECT_EQ(main.F_MsgLine.Caption(), " ");

  // The log is emptied after the full redraw, so what it holds later was done by the paint alone.
  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  main.ViewPicture.Cls();  // the view is uncovered
  win::InvalidateRect(main.ViewPicture.hWnd(), nullptr, 1);
  rt::TheUser().Pump();
  EXPECT_EQ(Pixels(main), drawn);
  // Equal pixels would also result from drawing the design again; the missing trace pass shows
  // that they came from the copy.
  EXPECT_EQ(rt::gdi::DrawLogText(main.ViewPicture.hDC()).find("T_DrawAllTraceMask"), std::string::npos);
}

TEST_F(LayoutView, F10CancelsTheRedrawAndRestoresTheLayerMask) {
  layed::LAYMAIN& main = Start();
  View().stackedLayers = 2;
  uint16_t before[2], after[2];
  // Four bytes are the two 16-bit words of the layer mask. The redraw changes the mask while it
  // goes through the layers, so a cancelled one has to put it back too.
  E_MemCopy(before, E_SysTable(KRN_TABLE_LAYER_SHOWN), 4);
  rt::TheUser().Beeps().Clear();
  // 121 is the virtual-key code of F10.
  rt::TheUser().AsyncKeyPress(121, 3);  // during the layer loop
  main.RedrawView();
  E_MemCopy(after, E_SysTable(KRN_TABLE_LAYER_SHOWN), 4);
  EXPECT_EQ(main.F_MsgLine.Caption(), " Redraw Cancelled <F10>");
  EXPECT_EQ(rt::TheUser().Beeps().size(), 1u);
  EXPECT_EQ(std::vector<uint16_t>(after, after + 2), std::vector<uint16_t>(before, before + 2));
  // The flag has to be down again, or it would still stand when the next redraw begins.
  EXPECT_EQ(View().redrawCancelled, 0);
}

// The layers whose traces each trace pass of one full redraw drew, in order:
// traces on layer 2 lie at y 0, those on layer 29 at y 500,000.
std::vector<int32_t> TraceLayersDrawn(layed::LAYMAIN& main) {
  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  main.RedrawView();
  std::vector<int32_t> layers;
  bool inTraces = false;
  for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(main.ViewPicture.hDC())) {
    // A note opens a pass, and the records after it belong to that pass until the next note, so
    // any other note ends the trace pass.
    if (r.operation == "NOTE") {
      inTraces = r.text.rfind("T_DrawAllTraceMask", 0) == 0;
      continue;
    }
    if (!inTraces || r.logical.empty()) continue;
    const int32_t layer = r.logical[0].y == 0 ? 2 : r.logical[0].y == 500000 ? 29 : 0;
    // Consecutive records of one layer count once, but a layer drawn again after another one is
    // listed again, so a wrong second pass would show up in the order.
    if (layer != 0 && (layers.empty() || layers.back() != layer)) layers.push_back(layer);
  }
  return layers;
}

TEST_F(LayoutView, LayersAreDrawnInTheOrderTheDisplayOptionsAsk) {
  OpenDesign();
  MakeTrace(2, 0);
  MakeTrace(29, 500000);
  layed::LAYMAIN& main = Start();
  struct Case {
    const char* what;
    int32_t activeOnTop, stacked, mirrored, side, layer2Shown;
    std::vector<int32_t> order;
  };
  // The layer drawn last ends up on top. Stacking draws 29 before 2, and mirroring turns that
  // round. With the active layer on top, side 0 puts layer 2 last and side 1 puts layer 29 last. A
  // hidden layer 2 is still drawn as the active layer but is left out when stacking alone is asked
  // for.
  for (const Case& c : {
           Case{"stacked", 0, 2, 0, 0, 1, {29, 2}},
           Case{"stacked, mirrored", 0, 2, 1, 0, 1, {2, 29}},
           Case{"active on top, hidden", 1, 0, 0, 0, 0, {29, 2}},
           Case{"stacked, active 29 on top", 1, 2, 0, 1, 1, {2, 29}},
           Case{"stacked, hidden layer skipped", 0, 2, 0, 0, 0, {29}},
       }) {
    View().activeLayerOnTop = c.activeOnTop;
    View().stackedLayers = c.stacked;
    View().drawFlags = (View().drawFlags & ~KRN_DRAW_MIRRORED) | c.mirrored;
    View().layerSide = c.side;
    frame::LayerTable()[2].Shown = c.layer2Shown;
    uint16_t before[2], after[2];
    // The table has to reach the kernel's mask before the mask is copied, so the comparison below
    // is with the case's own setting.
    frame::ApplyLayerVisibility();
    E_MemCopy(before, E_SysTable(KRN_TABLE_LAYER_SHOWN), 4);
    EXPECT_EQ(TraceLayersDrawn(main), c.order) << c.what;
    E_MemCopy(after, E_SysTable(KRN_TABLE_LAYER_SHOWN), 4);
    EXPECT_EQ(std::vector<uint16_t>(after, after + 2), std::vector<uint16_t>(before, before + 2)) << c.what;
  }
}

TEST_F(LayoutView, NoRatsnestUnderNetGuidelines) {
  layed::LAYMAIN& main = Start();
  ASSERT_EQ(N_CreateNet(0, 1, "SIG"), 1);
  View().ratsnestShown = -1;
  // The ratsnest stays switched on in both rounds, so its absence in the second can come from the
  // guidelines alone.
  for (const int32_t guidelines : {0, -1}) {
    View().netGuidelines = guidelines;
    rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
    main.RedrawView();
    const bool drawn =
        rt::gdi::DrawLogText(main.ViewPicture.hDC()).find("N_DrawNetRatsnest(1, 0, 1)") != std::string::npos;
    EXPECT_EQ(drawn, guidelines == 0) << guidelines;
  }
}

TEST_F(LayoutView, StartUpWithoutAnOutlineMakesTheDefaultBoardOnlyWhenAsked) {
  struct Case {
    const char* setting;
    int32_t mode;
    std::array<int32_t, 4> frame;
    std::vector<std::string> boxes;
  };
  // The first field must be 1 for a board to be made. 160 by 100 mm at 100,000 units a millimetre
  // is 16,000,000 by 10,000,000, centred on the origin. With a board the editor starts in mode 1,
  // otherwise in mode 6, and a width of 0 gives a message and no board.
  for (const Case& c : {
           Case{nullptr, 6, {0, 0, 0, 0}, {}},
           Case{"1,160,100,MM", 1, {-8000000, -5000000, 8000000, 5000000}, {}},
           Case{"2,160,100,MM", 6, {0, 0, 0, 0}, {}},
           Case{"1,0,100,MM", 6, {0, 0, 0, 0}, {"Board outline definition incomplete"}},
       }) {
    const std::string what = c.setting ? c.setting : "none";
    layedtest::Class cls(sink_);
    // The settings must be written before the editor starts, since the default board is decided
    // during start-up.
    WriteSettings(c.setting ? std::string("[FORMATS]\r\nLayDefBord=") + c.setting + "\r\n" : "");
    rt::TheUser().Boxes().Clear();
    StartNormal(cls);
    layed::LAYMAIN& main = rt::Default<layed::LAYMAIN>();
    EXPECT_EQ(layed::Command().EditMode, c.mode) << what;
    EXPECT_EQ(main.M_FSI(c.mode).Checked(), true) << what;
    EXPECT_EQ(main.F_TypeSize.Visible(), c.mode == 6) << what;
    EXPECT_EQ(main.F_Isizes.Visible(), c.mode == 6) << what;
    EXPECT_EQ(layed::Board().boardFrame, c.frame) << what;
    EXPECT_EQ(BoxTexts(), c.boxes) << what;
    cls.Release();
    // The kernel is reset between the cases, or the board made in one would count as an existing
    // outline in the next.
    KRN_ResetForTests();
  }
}

TEST_F(LayoutView, TheWindowNeverShrinksBelowItsDesignSize) {
  layed::LAYMAIN& main = Start();
  // Both sizes are below the minimum, so each is raised on its own axis, to 12000 and 7200. The
  // second resize is above it and must be taken unchanged, with the view growing along.
  rt::TheUser().Resize(main, 6000, 4000);
  EXPECT_EQ(main.Width(), 12000);
  EXPECT_EQ(main.Height(), 7200);
  rt::TheUser().Resize(main, 14000, 8000);
  EXPECT_EQ(main.Width(), 14000);
  EXPECT_GT(main.ViewPicture.Width(), 6315);
}

}  // namespace

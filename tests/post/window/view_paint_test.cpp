// The post-processor's view on a small board: the paint from the cached
// picture and the full redraw, F10, the "Board" zoom, the zoom typed in
// inches, the window layout, and a net highlight taken away again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"
#include "post/editor/edit_vars.h"
#include "post/services/net_highlight.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "tests/post/kept_process_state.h"
#include "tests/post/window/post_window.h"

namespace {

using layed::View;
using layps::testing::PixelOf;

// A listener that ignores every notification; Start() hands one to clsQrtlayps through Advise
// before loading, and no test looks at what arrives.
struct Sink : host::NotifySink {
  void NotifyServer(std::string&, std::string&) override {}
};

class PostView : public ::testing::Test {
 protected:
  // The menu file holds nothing but its ENDMENU line and goes into program_, the folder Start()
  // passes on as the server path, so it has to exist before Load. The kernel is reset first so
  // that the new database starts from a clean state.
  void SetUp() override {
    KRN_ResetForTests();
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program_);
    std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
  }
  // Runs even when an ASSERT in SetUp failed, hence the null test. The class is released before
  // the kernel reset, so the window goes while its database is still there.
  void TearDown() override {
    if (cls_ != nullptr) cls_->Release();
    KRN_ResetForTests();
  }
  // A board outline from (x0, y0) to (x0 + w, y0 + h).
  static void MakeOutline(int32_t w, int32_t h, int32_t x0 = 0, int32_t y0 = 0) {
    // The outline is stored under trace number -1, and the bends below are inserted into that same
    // number. The first corner comes again as the fifth point and closes the rectangle. A failing
    // ASSERT here leaves only this helper, not the calling test.
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const auto& [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}})
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x0 + x, y0 + y), 0, 0), 0);
  }
  // Call it after the board is laid out, as the tests do. The sink and the path are set before
  // Load, and the form returned is the default instance. Load is checked with EXPECT because
  // ASSERT cannot be used in a function that returns a value.
  layps::POSTMAIN& Start() {
    cls_ = new layps::clsQrtlayps();
    cls_->Advise(&sink_);
    cls_->SetSeverPath(program_);
    int16_t mode = 0;
    EXPECT_TRUE(cls_->Load(mode));
    return rt::Default<layps::POSTMAIN>();
  }
  static std::vector<uint32_t> Pixels(layps::POSTMAIN& main) {
    return rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value().pixels;
  }
  // What the view drew, erasing the background aside.
  static std::vector<std::string> Operations(layps::POSTMAIN& main) {
    std::vector<std::string> drawn;
    for (const rt::gdi::DrawLogRecord& r : rt::gdi::DrawLog(main.ViewPicture.hDC()))
      if (r.operation != "CLEAR") drawn.push_back(r.operation);
    return drawn;
  }
  // Searches everything logged since the last ClearDrawLog, so a test clears the log before the
  // step it wants to judge.
  static bool Logged(layps::POSTMAIN& main, const std::string& what) {
    return rt::gdi::DrawLogText(main.ViewPicture.hDC()).find(what) != std::string::npos;
  }

  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  std::string program_;
  // Advised to cls_ by address, so it must live until TearDown has released the class; members are
  // destroyed only after that.
  Sink sink_;
  host::ComClass* cls_ = nullptr;
};

TEST_F(PostView, APaintWithAValidCacheIsOneCopyAndARedrawDrawsAnew) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  main.RedrawScreen();
  const std::vector<uint32_t> drawn = Pixels(main);
  ASSERT_EQ(main.ViewCopyValid, 1);

  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  // Wipes the picture so that equal pixels below can only come from the paint itself; the wipe is
  // no drawing in the sense of Operations().
  main.ViewPicture.Cls();
  win::InvalidateRect(main.ViewPicture.hWnd(), nullptr, 1);
  rt::TheUser().Pump();
  EXPECT_EQ(Pixels(main), drawn);
  EXPECT_EQ(Operations(main), std::vector<std::string>{"BITBLT"});

  // The cache is still valid here, yet an explicit redraw must not settle for copying it.
  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  main.RedrawScreen();
  EXPECT_TRUE(Logged(main, "T_DrawAllTraceMask"));

  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  // At 15 units to the pixel the window grows by 100 pixels each way, so the old copy no longer
  // fits: the board is drawn again and the cache ends valid for the new size.
  rt::TheUser().Resize(main, main.Width() + 1500, main.Height() + 1500);
  rt::TheUser().Pump();
  EXPECT_TRUE(Logged(main, "T_DrawAllTraceMask"));
  EXPECT_EQ(main.ViewCopyValid, 1);
}

TEST_F(PostView, F10CancelsTheRedrawAndTheNextPaintRedraws) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  rt::TheUser().Beeps().Clear();
  // 121 is the virtual key code of F10. The press is queued before the redraw starts, so the
  // redraw finds it while drawing. The beeps are cleared first because exactly one is counted
  // below.
  rt::TheUser().AsyncKeyPress(121, 3);
  main.RedrawScreen();
  EXPECT_EQ(main.F_MsgLine.Caption(), " Redraw Cancelled <F10>");
  EXPECT_EQ(rt::TheUser().Beeps().size(), 1u);
  // An interrupted picture must not count as a valid copy, or the next paint would put the
  // unfinished drawing back on the screen.
  EXPECT_EQ(main.ViewCopyValid, 0);

  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  win::InvalidateRect(main.ViewPicture.hWnd(), nullptr, 1);
  rt::TheUser().Pump();
  EXPECT_TRUE(Logged(main, "T_DrawAllTraceMask"));
  EXPECT_EQ(main.ViewCopyValid, 1);
}

TEST_F(PostView, BoardZoomAndAZoomTypedInInches) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  // 500 x 500 pixels inside the picture's border.
  main.ViewPicture.Move(main.ViewPicture.Left(), main.ViewPicture.Top(), 504 * 15, 504 * 15);
  // 504 pixels less a border of 2 on each side. The zoom expected below holds for this size only,
  // so another border width stops the test here.
  ASSERT_EQ(main.ViewPicture.ScaleWidth(), 500);
  ASSERT_EQ(main.ViewPicture.ScaleHeight(), 500);
  rt::TheUser().Choose(main.ZoomMode, "Board");
  // The width decides: 10000000 units over 500 pixels need at least 20000 a pixel, the height only
  // 10000. At 20635 the view spans 10317500 units, which leaves a margin. The centre is the middle
  // of the board, with Y stored negated.
  EXPECT_EQ(View().viewZoom, 20635);
  EXPECT_EQ(View().viewCentreX, 5000000);
  EXPECT_EQ(View().viewCentreNegY, -2500000);

  // The typed number is read in the checked unit. An inch is 2540000 units, so 0.001 inches gives
  // 2540; the same text in millimetres would mean 100.
  ASSERT_TRUE(main.M_Inches.Checked());
  rt::TheUser().Choose(main.ZoomMode, "Current");
  main.ZoomCombo.SetText("0.001");
  main.RedrawBtn_Click();
  EXPECT_EQ(View().viewZoom, 2540);
}

// A right click centres on its point at the same zoom; the coordinate
// labels show a point in either unit from each of the three origins, or its
// distance.
TEST_F(PostView, ARightClickCentresAndTheLabelsFollowUnitAndOrigin) {
  MakeOutline(10000000, 5000000, 1000000, 2000000);
  layps::POSTMAIN& main = Start();
  rt::User& u = rt::TheUser();
  u.Choose(main.ZoomMode, "Board");
  const int32_t zoom = View().viewZoom;
  // The move comes first so that CursorX and CursorY hold the board point under pixel (120, 80);
  // the right click then lands on that same pixel.
  u.MouseMove(main.ViewPicture, 0, 0, 120, 80);
  const int32_t x = main.CursorX, y = main.CursorY;
  u.ClickAt(main.ViewPicture, 2, 0, 120, 80);
  EXPECT_EQ(View().viewZoom, zoom);
  EXPECT_EQ(View().viewCentreX, x);
  EXPECT_EQ(View().viewCentreNegY, -y);
  // Converted with the new view, the clicked point must fall on the middle of the picture; one
  // pixel is allowed for rounding.
  const auto [px, py] = PixelOf(main, x, y);
  EXPECT_NEAR(px, main.ViewPicture.ScaleWidth() / 2, 1);
  EXPECT_NEAR(py, main.ViewPicture.ScaleHeight() / 2, 1);

  layps::EditVars().MarkerTable[layps::kReferencePoint] = {-1, -1540000, 2000000};
  struct Case {
    rt::Menu* unit;
    int16_t origin;
    bool distance;
    const char *x, *y;
  };
  // The point lies 1" right and 2" up from the board datum, 2" each way
  // from the reference point.
  for (const Case& c : {Case{&main.M_Inches, 0, false, "X= 1.3937\"", "Y= 2.7874\""},
                        Case{&main.M_Inches, 1, false, "X= 1.0000\"", "Y= 2.0000\""},
                        Case{&main.M_Inches, 2, false, "X= 2.0000\"", "Y= 2.0000\""},
                        Case{&main.M_Inches, 1, true, "D= 2.23607\"", ""},
                        Case{&main.M_Mm, 0, false, "X= 35.400mm", "Y= 70.800mm"},
                        Case{&main.M_Mm, 1, false, "X= 25.400mm", "Y= 50.800mm"},
                        Case{&main.M_Mm, 1, true, "D= 56.796mm", ""},
                        Case{&main.M_Mm, 2, false, "X= 50.800mm", "Y= 50.800mm"}}) {
    u.ClickMenu(*c.unit);
    u.ClickMenu(main.M_XYmeasure(c.origin));
    // The menu item toggles, so it is clicked only when the mode left by the previous case
    // differs. For the distance from the datum, 1" and 2" give the root of 5, 2.23607", or 56.796
    // mm.
    if (main.DistanceMode != c.distance) u.ClickMenu(main.M_Measure);
    main.ShowCursorPosition(3540000, 7080000);
    EXPECT_EQ(main.F_Xpos.Caption(), c.x) << c.origin << " " << c.distance;
    EXPECT_EQ(main.F_Ypos.Caption(), c.y) << c.origin << " " << c.distance;
    EXPECT_TRUE(main.M_XYmeasure(c.origin).Checked());
  }
  EXPECT_TRUE(main.M_Mm.Checked());
  EXPECT_FALSE(main.M_Inches.Checked());
  // The zoom box changes its unit along with the labels.
  EXPECT_NE(main.ZoomCombo.Text().find("mm"), std::string::npos) << main.ZoomCombo.Text();
}

// The layout view shows the outline with its datum marks, a pad, a trace
// and a via, each in a colour of its own over the background.
TEST_F(PostView, TheLayoutViewShowsOutlineDatumMarksPadsTracesAndVias) {
  MakeOutline(10000000, 5000000);
  // A round pad of 1 mm on layer 2 at (2, 2.5) mm.
  layps::testing::AddPadComponent(1, "U1", 2000000, 2500000);
  const int32_t trace = T_CreateTrace(0, 1, 0);
  for (const int32_t x : {4000000, 6000000})
    ASSERT_NE(T_InsertRecord(trace, -1, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, 2500000), 2, 50000), 0);
  ASSERT_NE(OM_Add(DB_PadStackMap(), layps::testing::MakeRoundPadStack(), 1), 0);
  ASSERT_NE(V_CreateVia(0, 1, 8000000, 2500000, 1, KRN_VIA_THROUGH_MASK), 0);

  layps::POSTMAIN& main = Start();
  rt::TheUser().Choose(main.ZoomMode, "Board");
  // Two steps out leave room around the board for the datum marks.
  main.cmdMagnify(1).Click.raise();
  main.cmdMagnify(1).Click.raise();
  main.RedrawScreen();
  const rt::gdi::Image image = rt::gdi::SurfaceImage(main.ViewPicture.hDC()).value();
  // Taken near the corner of the picture, which the two steps out leave clear of the board; every
  // comparison below rests on this pixel being empty.
  const uint32_t background = image.At(2, 2);
  struct Case {
    const char* what;
    int32_t x, y;
  };
  // The points lie well inside their objects: the middle of two board edges, the middle of the
  // trace between 4000000 and 6000000, the centres of pad and via. The datum mark is sought just
  // below the board's corner, outside the outline.
  for (const Case& c :
       {Case{"outline", 5000000, 0}, Case{"outline", 10000000, 2500000}, Case{"datum mark", 0, -78740},
        Case{"pad", 2000000, 2500000}, Case{"trace", 5000000, 2500000}, Case{"via", 8000000, 2500000}}) {
    const auto [px, py] = PixelOf(main, c.x, c.y);
    // Keeps the 3 x 3 search below within the image.
    ASSERT_TRUE(px >= 1 && py >= 1 && px + 1 < image.width && py + 1 < image.height) << c.what;
    // Lines one pixel wide may fall next to the computed pixel.
    bool shown = false;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx) shown = shown || image.At(px + dx, py + dy) != background;
    EXPECT_TRUE(shown) << c.what << " at " << px << ", " << py;
  }
  // Between the objects the background shows.
  const auto [px, py] = PixelOf(main, 3000000, 1000000);
  // Without this, a picture filled with one wrong colour would pass all the cases above.
  EXPECT_EQ(image.At(px, py), background);
}

}  // namespace

TEST_F(PostView, TheLayoutFollowsThePreferencesAndKeepsTheLoadSize) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  const double loadWidth = main.Width(), loadHeight = main.Height();
  // Half the size is refused: the window returns to the width and height it was loaded with.
  rt::TheUser().Resize(main, loadWidth / 2, loadHeight / 2);
  EXPECT_EQ(main.Width(), loadWidth);
  EXPECT_EQ(main.Height(), loadHeight);

  struct Case {
    rt::Menu* toggle;
    int32_t panel, scrollBars;
  };
  // The cases build on each other and their order matters: each click changes one setting and
  // keeps the other, from the state after loading (panel shown, no scroll bars) to both shown.
  for (const Case& c :
       {Case{nullptr, 1, 0}, Case{&main.M_Tpan, 0, 0}, Case{&main.M_Sbars, 0, 1}, Case{&main.M_Tpan, 1, 1}}) {
    if (c.toggle != nullptr) c.toggle->Click.raise();
    ASSERT_EQ(main.SettingsPanelShown, c.panel);
    ASSERT_EQ(main.ScrollBarsShown, c.scrollBars);
    // Without the panel the picture starts at a fixed 41 below the top; with it, 1 below the
    // panel's height.
    const double top = c.panel != 0 ? main.F_MenuPan.Height() + 1 : 41;
    EXPECT_EQ(main.ViewPicture.Top(), main.ScaleTop() + top) << c.panel;
    // The right margin is 79 without scroll bars, and 39 plus the width of the vertical bar with
    // them.
    const double inside = c.scrollBars != 0 ? 39 + main.ViewVScroll.Width() : 79;
    EXPECT_EQ(main.ViewPicture.Left() + main.ViewPicture.Width(),
              main.ScaleLeft() + main.ScaleWidth() - inside)
        << c.scrollBars;
    EXPECT_EQ(main.F_MenuPan.Visible(), c.panel != 0);
    EXPECT_EQ(main.ViewHScroll.Visible(), c.scrollBars != 0);
  }

  main.EditState = 1;  // minimising during an edit state restores the window at once
  main.SetWindowState(1);
  EXPECT_EQ(main.WindowState(), 0);
  // Put back so that TearDown unloads the window outside an edit state.
  main.EditState = 0;
}

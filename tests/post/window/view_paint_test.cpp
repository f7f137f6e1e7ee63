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
#include "post/services/net_highlight.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"

namespace {

using layed::View;

struct Sink : host::NotifySink {
  void NotifyServer(std::string&, std::string&) override {}
};

class PostView : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    program_ = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program_);
    std::ofstream(program_ + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
    ASSERT_NE(DB_CreateDataBase("BOARD", "MAINHIER", "MAINPAGE"), 0);
  }
  void TearDown() override {
    if (cls_ != nullptr) cls_->Release();
    KRN_ResetForTests();
  }
  // A board outline from (0, 0) to (w, h).
  static void MakeOutline(int32_t w, int32_t h) {
    ASSERT_EQ(T_CreateTrace(-1, 2, 0), -1);
    for (const auto& [x, y] : {std::pair{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}})
      ASSERT_NE(T_InsertRecord(-1, 0, KRN_REC_BEND, T_CreateBendPoint(0, 1, x, y), 0, 0), 0);
  }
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
  static bool Logged(layps::POSTMAIN& main, const std::string& what) {
    return rt::gdi::DrawLogText(main.ViewPicture.hDC()).find(what) != std::string::npos;
  }

  rt::testing::Fixture fixture_;
  std::string program_;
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
  main.ViewPicture.Cls();
  win::InvalidateRect(main.ViewPicture.hWnd(), nullptr, 1);
  rt::TheUser().Pump();
  EXPECT_EQ(Pixels(main), drawn);
  EXPECT_EQ(Operations(main), std::vector<std::string>{"BITBLT"});

  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  main.RedrawScreen();
  EXPECT_TRUE(Logged(main, "T_DrawAllTraceMask"));

  rt::gdi::ClearDrawLog(main.ViewPicture.hDC());
  rt::TheUser().Resize(main, main.Width() + 1500, main.Height() + 1500);
  rt::TheUser().Pump();
  EXPECT_TRUE(Logged(main, "T_DrawAllTraceMask"));
  EXPECT_EQ(main.ViewCopyValid, 1);
}

TEST_F(PostView, F10CancelsTheRedrawAndTheNextPaintRedraws) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  rt::TheUser().Beeps().Clear();
  rt::TheUser().AsyncKeyPress(121, 3);
  main.RedrawScreen();
  EXPECT_EQ(main.F_MsgLine.Caption(), " Redraw Cancelled <F10>");
  EXPECT_EQ(rt::TheUser().Beeps().size(), 1u);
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
  ASSERT_EQ(main.ViewPicture.ScaleWidth(), 500);
  ASSERT_EQ(main.ViewPicture.ScaleHeight(), 500);
  rt::TheUser().Choose(main.ZoomMode, "Board");
  EXPECT_EQ(View().viewZoom, 20635);
  EXPECT_EQ(View().viewCentreX, 5000000);
  EXPECT_EQ(View().viewCentreNegY, -2500000);

  ASSERT_TRUE(main.M_Inches.Checked());
  rt::TheUser().Choose(main.ZoomMode, "Current");
  main.ZoomCombo.SetText("0.001");
  main.RedrawBtn_Click();
  EXPECT_EQ(View().viewZoom, 2540);
}

}  // namespace

TEST_F(PostView, TheLayoutFollowsThePreferencesAndKeepsTheLoadSize) {
  MakeOutline(10000000, 5000000);
  layps::POSTMAIN& main = Start();
  const double loadWidth = main.Width(), loadHeight = main.Height();
  rt::TheUser().Resize(main, loadWidth / 2, loadHeight / 2);
  EXPECT_EQ(main.Width(), loadWidth);
  EXPECT_EQ(main.Height(), loadHeight);

  struct Case {
    rt::Menu* toggle;
    int32_t panel, scrollBars;
  };
  for (const Case& c :
       {Case{nullptr, 1, 0}, Case{&main.M_Tpan, 0, 0}, Case{&main.M_Sbars, 0, 1}, Case{&main.M_Tpan, 1, 1}}) {
    if (c.toggle != nullptr) c.toggle->Click.raise();
    ASSERT_EQ(main.SettingsPanelShown, c.panel);
    ASSERT_EQ(main.ScrollBarsShown, c.scrollBars);
    const double top = c.panel != 0 ? main.F_MenuPan.Height() + 1 : 41;
    EXPECT_EQ(main.ViewPicture.Top(), main.ScaleTop() + top) << c.panel;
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
  main.EditState = 0;
}

// The post-processor window on the bundled example: what the design load
// sets, the host commands that move the view, and the zoom steps.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frame/input_box.h"
#include "layout/data/view_state.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"
#include "post/print/viewer/gerber_viewer_settings.h"
#include "post/services/layout_drawing.h"
#include "post/services/net_highlight.h"
#include "post/services/output_settings.h"
#include "post/services/picking.h"
#include "post/window/cls_qrtlayps.h"
#include "post/window/postmain.h"
#include "qrt_paths.h"
#include "tests/post/kept_process_state.h"

namespace {

// Drives the post-processor window end to end on the example design. The fixture resets the
// kernel, loads the database, writes a small settings file and attaches a sink; each fixture test
// that needs the window then calls Load itself. Host commands go in through NotifyMe as
// comma-separated text and answers come back through the sink, while results are read from the
// default POSTMAIN form and the process-wide view state. Picture tests compare whole pixel vectors
// taken before and after an action. The last two tests need no fixture and check plain arithmetic
// from tables.
struct Sink : host::NotifySink {
  void NotifyServer(std::string& Aname, std::string& sCommand) override {
    // Joined with a bar so that a test can compare one string, such as "QRTLAYPS|SHUTDOWN".
    received.push_back(Aname + "|" + sCommand);
  }
  std::vector<std::string> received;
};

class ExampleWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    KRN_ResetForTests();
    const std::string program = rt::testing::Fixture::TempRoot() + "/program";
    std::filesystem::create_directories(program);
    std::ofstream(program + "/PSTFSI.MEN", std::ios::binary) << "ENDMENU\r\n";
    ASSERT_NE(DB_LoadDataBase(QRT_SOURCE_DIR "/examples/design/EXAMPLE.QDB"), 0);
    // The settings file and its path under IniFile are in place before any test calls Load.
    WriteSettings(4);
    E_SetString("IniFile", Ini().c_str());
    cls_ = new layps::clsQrtlayps();
    cls_->Advise(&sink_);
    cls_->SetSeverPath(program);
  }
  void TearDown() override {
    // TearDown runs before the members are destroyed, so sink_ is still alive if the class
    // notifies it while being released.
    cls_->Release();
    KRN_ResetForTests();
  }
  static std::string Ini() { return rt::testing::Fixture::TempRoot() + "/POST.INI"; }
  // Settings with the Gerber format's decimals.
  static void WriteSettings(int decimals) {
    // Opening the stream truncates the file, so a second call replaces the settings. Only XYFormA
    // varies; XYFormB stays 2.
    std::ofstream(Ini(), std::ios::binary) << "[POSTGBR]\r\nXYFormB=2\r\nXYFormA=" << decimals << "\r\n";
  }
  void Send(std::string command) {
    std::string aname = "HOST";
    cls_->NotifyMe(aname, command);
  }
  // Members are destroyed in reverse order of declaration, so this one must stay above fixture_.
  layps::testing::KeptProcessState kept_;  // given back after the fixture has unloaded the forms
  rt::testing::Fixture fixture_;
  Sink sink_;
  // Created with new in SetUp and given up through Release, not delete.
  host::ComClass* cls_ = nullptr;
};

TEST_F(ExampleWindow, LoadsTheDesignAndAnswersTheHost) {
  int16_t mode = 2;
  ASSERT_TRUE(cls_->Load(mode));
  layps::POSTMAIN& w = rt::Default<layps::POSTMAIN>();
  EXPECT_EQ(w.WindowState(), 2);
  EXPECT_EQ(w.Caption(), "Qarto32 - Postprocessing");
  for (rt::Menu* m : {&w.M_TemplateView, &w.M_ExeGbrTmp, &w.M_GerberView}) EXPECT_FALSE(m->Enabled());
  EXPECT_FALSE(w.M_FSI(2).Enabled());
  EXPECT_FALSE(w.M_FSI(4).Enabled());
  EXPECT_TRUE(w.M_FSI(3).Checked());
  EXPECT_EQ(w.M_SelLayS(16).Caption(), "Bottom Silk");

  layed::ViewState& v = layed::View();
  const int32_t hierarchy = DB_CurHier();
  // Nothing is checked straight after these four commands; the checks further down show that the
  // window still answers after them.
  Send("QRTLAYPS,FL,254000,127000," + std::to_string(hierarchy + 1));  // another hierarchy
  Send("qrtlayps,RD");
  Send("QRTLAYPS,FL");
  Send("QRTLAYPS,XX,1");
  // Read only now, so the comparison below covers just the FL that names the current hierarchy: it
  // moves the centre and leaves the zoom alone.
  const int32_t zoom = v.viewZoom;
  Send("QRTLAYPS,FL,254000,127000," + std::to_string(hierarchy));
  EXPECT_EQ(v.viewCentreX, 254000);
  // The view keeps Y negated, so 127000 in the command becomes -127000 here.
  EXPECT_EQ(v.viewCentreNegY, -127000);
  EXPECT_EQ(v.viewZoom, zoom);

  v.viewZoom = 2540;
  w.cmdMagnify(0).Click.raise();
  // Button 0 takes five percent off: 2540 - 127 = 2413.
  EXPECT_EQ(v.viewZoom, 2413);
  Send("QRTLAYPS,MN");
  EXPECT_EQ(layps::GerberViewer().decimals, (std::array<int32_t, 2>{4, 4}));
  WriteSettings(5);  // edited while the window is up
  Send("QRTLAYPS,UP");
  EXPECT_TRUE(w.Loaded());
  // UP reads the settings file again without closing the window: XYFormA goes from 4 to 5, and the
  // viewer's pair of decimals follows.
  EXPECT_EQ(layps::OutputSettings().gerber.XYFormA, 5);
  EXPECT_EQ(layps::GerberViewer().decimals, (std::array<int32_t, 2>{5, 5}));
  Send("QRTLAYPS,EX");
  EXPECT_FALSE(w.Loaded());
  // Must stop the test here, since back() on an empty vector is undefined.
  ASSERT_FALSE(sink_.received.empty());
  EXPECT_EQ(sink_.received.back(), "QRTLAYPS|SHUTDOWN");
}

TEST_F(ExampleWindow, ANetHighlightTakenAwayRestoresEveryPixel) {
  int16_t mode = 0;
  ASSERT_TRUE(cls_->Load(mode));
  layps::POSTMAIN& w = rt::Default<layps::POSTMAIN>();
  layed::View().nodesShown = -1;
  layed::View().ratsnestShown = -1;
  rt::TheUser().Choose(w.ZoomMode, "Board");
  w.RedrawScreen();
  const auto pixels = [&w] { return rt::gdi::SurfaceImage(w.ViewPicture.hDC()).value().pixels; };
  const std::vector<uint32_t> before = pixels();
  int32_t cursor = OM_GetFirst(DB_NetMap());
  const int32_t net = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
  ASSERT_GT(net, 0);

  // The marks say what the view shows: a full redraw keeps the highlight,
  // and after the unhighlight it gives the picture of before.
  w.OpenViewContext();
  layps::HighlightNetAndTraces(net);
  w.CloseViewContext();
  const std::vector<uint32_t> highlighted = pixels();
  EXPECT_NE(highlighted, before);
  w.RedrawScreen();
  EXPECT_EQ(pixels(), highlighted);
  // Cleared first, so that the -1 checked below can only have been set after this point.
  layed::View().viewChanged = 0;
  w.OpenViewContext();
  layps::UnhighlightNetTraces(net);
  w.CloseViewContext();
  EXPECT_EQ(layed::View().viewChanged, -1);  // the window repaints in full
  w.RedrawScreen();
  EXPECT_EQ(pixels(), before);
}

// Nodes switched off are erased in the view only: the cached picture keeps
// them, and the next paint from it shows them again.
TEST_F(ExampleWindow, NodesSwitchedOffKeepTheCachedPicture) {
  int16_t mode = 0;
  ASSERT_TRUE(cls_->Load(mode));
  layps::POSTMAIN& w = rt::Default<layps::POSTMAIN>();
  rt::TheUser().Choose(w.ZoomMode, "Board");
  N_MaskAllNodes(1, 1);  // the nodes the display shows
  // The view state outlives a window: start from nodes hidden, then show them.
  layed::View().nodesShown = 0;
  // The menu item toggles: from 0 this click shows the nodes, and the same click further down
  // hides them again.
  rt::TheUser().ClickMenu(w.M_Nodes);
  ASSERT_TRUE(w.M_Nodes.Checked());
  w.RedrawScreen();
  const auto pixels = [&w] { return rt::gdi::SurfaceImage(w.ViewPicture.hDC()).value().pixels; };
  const std::vector<uint32_t> withNodes = pixels();
  ASSERT_EQ(w.ViewCopyValid, 1);

  rt::TheUser().ClickMenu(w.M_Nodes);
  EXPECT_FALSE(w.M_Nodes.Checked());
  EXPECT_EQ(layed::View().nodesShown, 0);
  EXPECT_NE(pixels(), withNodes);
  EXPECT_EQ(w.ViewCopyValid, 1);
  // Invalidating only marks the area; Pump lets the paint run. It draws from the cached copy, so
  // the nodes come back although nodesShown is 0.
  win::InvalidateRect(w.ViewPicture.hWnd(), nullptr, 1);
  rt::TheUser().Pump();
  EXPECT_EQ(pixels(), withNodes);
}

TEST_F(ExampleWindow, ANetIsAskedForByName) {
  int16_t mode = 0;
  ASSERT_TRUE(cls_->Load(mode));
  int32_t cursor = OM_GetFirst(DB_NetMap());
  const int32_t first = OM_SearchMask(DB_NetMap(), cursor, 0, 0);
  NetRecord net;
  ASSERT_NE(N_ReadNet(first, net), 0);
  const std::string firstName = net.name;
  struct Case {
    std::string typed;
    int32_t error, netId;
    size_t boxes;
  };
  // A known name gives its id and no error, an unknown one gives error 1 and a message box, and an
  // empty one gives error 1 without a box.
  for (const Case& c : {Case{firstName, 0, first, 0}, Case{"NO SUCH NET", 1, 0, 1}, Case{"", 1, 0, 0}}) {
    rt::TheUser().Boxes().Clear();
    // Registered before AskNetName, because the answer has to be ready when the dialog appears.
    // The text is captured by copy, so the handler does not depend on the loop variable.
    rt::TheUser().OnShown("QrtInpBG", [typed = c.typed](rt::Form& f) {
      auto& box = static_cast<frame::QrtInpBG&>(f);
      rt::TheUser().SetText(box.InpText, typed);
      rt::TheUser().Click(box.InpOK);
    });
    // Starts at -1, a value no case expects, so the call itself must set it.
    int32_t error = -1, netId = 0;
    std::string name;
    NodeRecord node;
    layps::AskNetName(error, "to show", netId, name, 0, net, node);
    EXPECT_EQ(error, c.error) << c.typed;
    EXPECT_EQ(netId, c.netId) << c.typed;
    ASSERT_EQ(rt::TheUser().Boxes().size(), c.boxes) << c.typed;
    if (c.boxes != 0) {
      EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Net: NO SUCH NET not found");
    }
  }
}

TEST(ZoomSteps, FivePercentWithinTheLimits) {
  struct Case {
    int32_t zoom, direction, result;
  };
  // Five percent of 2540 is 127, giving 2413 or 2667. At 100 and 2540000 a further step is held at
  // the limit, and direction 2 changes nothing.
  for (const Case& c : {Case{2540, 0, 2413}, Case{2540, 1, 2667}, Case{100, 0, 100},
                        Case{2540000, 1, 2540000}, Case{2540, 2, 2540}})
    EXPECT_EQ(layed::SteppedZoom(c.zoom, c.direction), c.result) << c.zoom << " " << c.direction;
}

TEST(CornerMarks, AThirdOfTheSideAtMostATenthOfAnInch) {
  struct Case {
    int32_t qx, qy, dx, dy;
  };
  // 700000 / 3 is cut to 233333, while a third of 10000000 is capped at 254000. The cap applies to
  // the length, not to each axis: the diagonal's third, about 1414214, becomes 254000, and 254000
  // / sqrt(2) gives 179605 on both axes.
  for (const Case& c :
       {Case{700000, 0, 233333, 0}, Case{10000000, 0, 254000, 0}, Case{0, -10000000, 0, -254000},
        Case{0, 600000, 0, 200000}, Case{3000000, 3000000, 179605, 179605}}) {
    const auto d = layps::CornerMarkVector(0, 0, c.qx, c.qy);
    EXPECT_EQ(d[0], c.dx);
    EXPECT_EQ(d[1], c.dy);
  }
}

}  // namespace

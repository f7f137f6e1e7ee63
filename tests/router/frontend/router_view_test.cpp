// The autorouter window's view as the user works in it: the box drawn after
// Shift+B or Shift+S with its size on the message line, and what the box
// copy leaves on the clipboard.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "frame/startup_defaults.h"
#include "layout/data/view_state.h"
#include "platform/kernel_records.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "tests/router/frontend/router_window_fixture.h"
#include "tests/view_box_copy.h"

namespace {

using layrt_test::RouterWindow;

// The pointer moved, Shift held (no snap), to a board point of the view.
void MoveTo(int32_t x, int32_t y) {
  layrt::RTMAIN& w = rt::Default<layrt::RTMAIN>();
  const layed::ViewState& v = layed::View();
  const double width = w.ViewPicture.ScaleWidth(), height = w.ViewPicture.ScaleHeight();
  rt::TheUser().MouseMove(
      w.ViewPicture, 0, 1,
      static_cast<float>(width / 2 + static_cast<double>(x - v.viewCentreX) / v.viewZoom),
      static_cast<float>(height / 2 - static_cast<double>(y + v.viewCentreNegY) / v.viewZoom));
}

// The box's width and height on the message line, in the display unit, with
// the unit's symbol once at the end.
TEST_F(RouterWindow, TheBoxSizeShowsItsUnitOnce) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  const NodeRecord pin = FirstPin();
  // A box of 1" by 0.5", give or take a pixel.
  struct Case {
    bool mm;
    const char* pattern;
    double width, height, pixel;
  };
  for (const Case& c : {Case{false, R"re(Block: (\d+\.\d{4,5}) x(\d+\.\d{4,5})")re", 1.0, 0.5, 0.02},
                        Case{true, R"re(Block: (\d+\.\d{3}) x(\d+\.\d{3})mm)re", 25.4, 12.7, 0.5}}) {
    U().ClickMenu(c.mm ? W().M_Mm : W().M_Inches);
    U().Key('B', 1);
    ClickBoard(pin.x, pin.y);
    ASSERT_EQ(W().CommandState, layrt::kStateBox);
    MoveTo(pin.x + 2540000, pin.y + 1270000);
    const std::string line = W().F_MsgLine.Caption();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, std::regex(c.pattern))) << line;
    EXPECT_NEAR(std::stod(m[1]), c.width, c.pixel) << line;
    EXPECT_NEAR(std::stod(m[2]), c.height, c.pixel) << line;
    U().Key(27);  // Escape: the box is cancelled at the next move
    MoveTo(pin.x, pin.y);
    ASSERT_EQ(W().CommandState, layrt::kStateIdle);
  }
}

// Shift+S and two clicks put exactly the part of the view between them on
// the clipboard, the routed board as it is drawn.
TEST_F(RouterWindow, BoxCopyPutsThatPartOfTheViewOnTheClipboard) {
  ASSERT_TRUE(Start("VELMORA"));
  LoadBoard();
  Press(2, 1);
  // The view as it is without the box band's overlay.
  const std::vector<uint32_t> view = rt::gdi::SurfaceImage(W().ViewPicture.hDC()).value().pixels;
  const int32_t width = static_cast<int32_t>(W().ViewPicture.ScaleWidth());
  U().Key('S', 1);
  U().ClickAt(W().ViewPicture, 1, 0, 170, 160);
  ASSERT_EQ(W().CommandState, layrt::kStateBox);
  rt::Clipboard().Clear();
  U().ClickAt(W().ViewPicture, 1, 0, 120, 125);
  EXPECT_EQ(W().CommandState, layrt::kStateIdle);
  EXPECT_EQ(W().BoxCopyPending, 0);
  ASSERT_NO_FATAL_FAILURE(boxcopy::ExpectClipboardHoldsViewBox(view, width, 120, 125, 170, 160));
}

// Ctrl+C (File, "Copy Screen to Clipboard") puts the whole view on the
// clipboard, the routed board as it is drawn.
TEST_F(RouterWindow, CopyScreenPutsTheWholeViewOnTheClipboard) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  Press(2, 1);
  const rt::gdi::Image view = rt::gdi::SurfaceImage(W().ViewPicture.hDC()).value();
  rt::Clipboard().Clear();
  U().Key('C', 2);
  ASSERT_TRUE(rt::Clipboard().GetFormat(8));
  const rt::Picture copy = rt::Clipboard().GetData(8);
  ASSERT_EQ(copy.WidthPx(), view.width);
  ASSERT_EQ(copy.HeightPx(), view.height);
  EXPECT_EQ(copy.Pixels(), view.pixels);
}

// Unroutes > Net, then a click on a pin: the view shows the unrouted
// connections of the pin's net, as the board drawn afresh shows them; a click
// on a pin of another net shows that net's instead.
TEST_F(RouterWindow, AClickShowsTheUnroutedConnectionsOfTheNetAtIt) {
  ASSERT_TRUE(Start("STANDARD"));
  LoadBoard();
  const auto shown = [] { return rt::gdi::SurfaceImage(W().ViewPicture.hDC()).value().pixels; };
  // The first pin of each of the first two nets.
  std::vector<NodeRecord> pins;
  N_SetNodeView(1);
  int32_t nets = 0;
  for (int32_t net; pins.size() < 2 && (net = OM_SearchMask(DB_NetMap(), nets, 0, 0)) != 0;) {
    int32_t nodes = 0;
    NodeRecord pin{};
    if (N_ReadNode(net, OM_SearchMask(N_NodeMap(net), nodes, 0, 0), pin) == 1) pins.push_back(pin);
  }
  ASSERT_EQ(pins.size(), 2u);
  U().ClickMenu(W().M_UnroutesNet);
  for (const NodeRecord& pin : pins) {
    const std::vector<uint32_t> before = shown();
    ClickBoard(pin.x, pin.y);
    EXPECT_TRUE(shown() != before);  // the lines are drawn
    EXPECT_EQ(PixelsOffTheRedraw(), 0);
  }
}

}  // namespace

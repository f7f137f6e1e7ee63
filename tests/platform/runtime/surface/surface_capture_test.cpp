// The screen image over real forms: a topmost form shows over the active one.
#include <gtest/gtest.h>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace g = rt::gdi;

namespace {

// Shows two overlapping forms, changes their stacking through SetWindowPos and reads single pixels
// of the composed screen. ScreenPoint turns client coordinates into screen ones and ScreenPixel
// captures a 1 x 1 rectangle there. Both points stay valid throughout because every SetWindowPos
// call passes SWP_NOMOVE.
win::POINT ScreenPoint(int32_t hwnd, int32_t x, int32_t y) {
  win::POINT p{x, y};
  win::ClientToScreen(hwnd, &p);
  return p;
}

g::COLORREF ScreenPixel(const win::POINT& p) {
  const std::optional<g::Image> img = g::CaptureScreen(p.x, p.y, p.x + 1, p.y + 1);
  return img ? img->At(0, 0) : g::CLR_INVALID;
}

}  // namespace

TEST(SurfaceCapture, ATopmostFormShowsOverTheActiveMainWindow) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<forms_test::Main>();
  auto& d = rt::Default<forms_test::Dlg>();
  m.SetBackColor(0x00FF00);
  d.SetBackColor(0xFF0000);
  m.Show();
  d.Show();
  rt::TheUser().Settle();
  // A pixel of the main window's picture that the dialog covers, and one it does not.
  g::FillRect(m.Pic.hDC(), g::Rect{0, 0, 1000, 1000}, 0x0000FF);
  const win::POINT under = ScreenPoint(d.hWnd(), 2, 2);
  const win::POINT open = ScreenPoint(m.Pic.hWnd(), 1, 1);
  win::SetWindowPos(d.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  // Without SWP_NOACTIVATE this call activates the main window, while SWP_NOZORDER makes it ignore
  // the insert-after argument. The dialog must stay on top purely because it is topmost.
  win::SetWindowPos(m.hWnd(), 0, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER);
  EXPECT_EQ(rt::Screen().ActiveForm(), &m);
  EXPECT_EQ(ScreenPixel(under), 0xFF0000u) << "the topmost dialog stays over the active main window";
  EXPECT_EQ(ScreenPixel(open), 0x0000FFu) << "the picture's raster where nothing covers it";
  win::SetWindowPos(d.hWnd(), win::HWND_NOTOPMOST, 0, 0, 0, 0,
                    win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOACTIVATE);
  // Dropping topmost doesn't by itself put the dialog behind the main window, so the main window
  // is activated again before the pixel is read.
  win::SetWindowPos(m.hWnd(), 0, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE | win::SWP_NOZORDER);
  EXPECT_NE(ScreenPixel(under), 0xFF0000u) << "without topmost the active main window is uppermost";
  d.Unload();
  m.Unload();
}

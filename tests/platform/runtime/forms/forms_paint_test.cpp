// Pending paints, uncovering, Refresh, geometry, scale modes and window calls.
#include <gtest/gtest.h>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

using forms_test::Dlg;
using forms_test::ErrorOf;
using forms_test::Far;
using forms_test::Main;
using forms_test::Mark;
using forms_test::TraceFrom;
using Lines = std::vector<std::string>;

// Drives small test forms through a simulated user and checks which events and geometry come back.
// Tests about painting take a mark in the event trace, act, call Settle to deliver the pending
// paints, and compare the trace lines after the mark. The others read properties, error numbers or
// window call results straight after the action. Each test starts with its own Fixture, which has
// to exist before the default forms are fetched.
TEST(FormsPaint, AModalFormClosedOverAPictureLeavesOnePendingPaint) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& d = rt::Default<Dlg>();
  auto& f = rt::Default<Far>();
  m.Show();
  rt::TheUser().Settle();
  rt::MsgBox("Hello");  // boxes and popups damage nothing
  EXPECT_EQ(rt::TheUser().Pump(), 0);

  // The far dialog covers neither the main window's client area nor its picture.
  f.Show();
  f.Unload();
  // The mark is taken before Settle, so a paint left pending by Unload would show up after it.
  size_t t0 = Mark();
  rt::TheUser().Settle();
  EXPECT_EQ(TraceFrom(t0, {"Main.Paint", "Main.Pic.Paint"}), Lines{});

  // The dialog spans 600 to 3000 twips across and lies over the picture, which starts at 120, 1200
  // in the main window, so closing it uncovers both.
  d.Show();
  d.Unload();
  // One pending paint for the picture it covered, dropped by a ValidateRect
  // of the whole client area.
  win::ValidateRect(m.Pic.hWnd(), nullptr);
  size_t t1 = Mark();
  rt::TheUser().Settle();
  EXPECT_EQ(TraceFrom(t1, {"Main.Pic.Paint"}), Lines{});
  // Validating the picture's window leaves the form's own pending paint alone.
  EXPECT_EQ(TraceFrom(t1, {"Main.Paint"}), Lines{"Main.Paint"});

  // The same steps without ValidateRect show that the paint was missing above because of that
  // call.
  d.Show();
  d.Unload();
  size_t t2 = Mark();
  rt::TheUser().Settle();
  EXPECT_EQ(TraceFrom(t2, {"Main.Pic.Paint"}), Lines{"Main.Pic.Paint"});
  // The picture is 3000 twips wide, 200 pixels, so 5 by 5 pixels is only a corner of it.
  win::RECT part{0, 0, 5, 5};
  d.Show();
  d.Unload();
  win::ValidateRect(m.Pic.hWnd(), &part);  // a smaller rectangle leaves it pending
  size_t t3 = Mark();
  rt::TheUser().Settle();
  EXPECT_EQ(TraceFrom(t3, {"Main.Pic.Paint"}), Lines{"Main.Pic.Paint"});
}

TEST(FormsPaint, RefreshOnAHiddenFormWaitsForTheFirstShow) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Load();
  size_t t0 = Mark();
  m.Pic.Refresh();
  m.Pic.Refresh();
  EXPECT_EQ(TraceFrom(t0, {"Main.Pic.Paint"}), Lines{});
  m.Show();
  rt::TheUser().Settle();
  // Still counted from t0: two calls to Refresh and the first Show together give one paint.
  EXPECT_EQ(TraceFrom(t0, {"Main.Pic.Paint"}), Lines{"Main.Pic.Paint"});
  size_t t1 = Mark();
  m.Pic.Refresh();
  EXPECT_EQ(TraceFrom(t1, {"Main.Pic.Paint"}), Lines{"Main.Pic.Paint"})
      << "Refresh paints at once when shown";
}

TEST(FormsPaint, NegativeSizesRaise380AndChangeNothing) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  // Values to compare with after each refused call. The picture's left is 120, so the 500 passed
  // with a bad height would be noticed.
  float w = m.Width(), h = m.Height(), l = m.Pic.Left();
  struct Case {
    const char* what;
    std::function<void()> act;
  };
  std::vector<Case> cases = {
      {"form width", [&] { m.SetWidth(-1); }},
      {"form height", [&] { m.SetHeight(-15); }},
      {"form move", [&] { m.Move(100, 100, -30, 200); }},
      {"control move", [&] { m.Pic.Move(500, 500, 100, -1); }},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ErrorOf(c.act), 380) << c.what;
    EXPECT_EQ(m.Width(), w) << c.what;
    EXPECT_EQ(m.Height(), h) << c.what;
    EXPECT_EQ(m.Pic.Left(), l) << c.what;
  }
  m.SetWidth(0);  // 0 is allowed
  EXPECT_EQ(m.Width(), 0);
}

TEST(FormsPaint, ResizeIsRaisedOncePerChangeAndNestsForAHandlerThatResizes) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  int resizes = 0;
  // Connected after Show, so only later changes are counted. The counter goes up before SetHeight,
  // so the nested call sees 2 and does not resize again.
  m.Resize.connect([&] {
    if (++resizes == 1) m.SetHeight(3000);  // a handler that changes the size again
  });
  m.Move(0, 0, 7000, 5000);
  EXPECT_EQ(resizes, 2);
  m.SetLeft(300);  // the client size is unchanged
  EXPECT_EQ(resizes, 2);
}

TEST(FormsPaint, SingleTwipsReadBackExactlyAndScaleModesConvert) {
  rt::testing::Fixture fx;
  struct F : rt::Form {
    F() : rt::Form("F") {
      Move(0, 0, 6000, 4500);
      Pan.Move(300, 300, 2000, 1500);
      InPan.Move(150, 150, 600, 300);
      OnForm.Move(1500, 300, 600, 300);
    }
    // Pan stands before InPan because members are constructed in order of declaration and InPan
    // takes Pan as its parent.
    rt::Frame Pan{this, "Pan"};
    rt::TextBox InPan{&Pan, "InPan"};
    rt::TextBox OnForm{this, "OnForm"};
  };
  auto f = rt::NewForm<F>();
  f->Show();
  // 2083.265 twips is about 138.9 pixels, so an exact read back shows that the height is not
  // rounded to whole pixels.
  f->OnForm.SetHeight(rt::Sng(2083.265));
  EXPECT_EQ(static_cast<double>(f->OnForm.Height()), rt::Sng(2083.265));
  f->SetScaleMode(3);
  EXPECT_FLOAT_EQ(f->OnForm.Left(), 100) << "a control on the form reads the form's pixels";
  EXPECT_FLOAT_EQ(f->InPan.Left(), 150) << "inside a frame it reads twips";
  // 20 is taken in the form's current scale, pixels, and so reads as 20 * 15 = 300 once the scale
  // is twips again.
  f->OnForm.SetLeft(20);
  f->SetScaleMode(1);
  EXPECT_FLOAT_EQ(f->OnForm.Left(), 300);
  f->Scale(0, 0, 100, 100);
  // A scale of one's own switches the mode to 0.
  EXPECT_EQ(f->ScaleMode(), 0);
  EXPECT_FLOAT_EQ(f->ScaleWidth(), 100);
}

TEST(FormsPaint, MaximisedAndMinimisedGeometry) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  m.SetWindowState(2);
  // Maximised, the frame hangs 4 pixels over each screen edge: -4 * 15 = -60 on the left, and 2 *
  // 60 = 120 more than the 15360 of the screen.
  EXPECT_FLOAT_EQ(m.Left(), -60);
  EXPECT_FLOAT_EQ(m.Width(), 15360 + 120);
  m.SetWindowState(1);
  EXPECT_FLOAT_EQ(m.ScaleWidth(), 0);
  m.SetWindowState(0);
  EXPECT_FLOAT_EQ(m.Width(), 6000);
  size_t t0 = Mark();
  rt::TheUser().Settle();
  EXPECT_EQ(TraceFrom(t0, {"Main.Pic.Paint"}), Lines{"Main.Pic.Paint"}) << "restored windows repaint";
}

TEST(FormsPaint, SetWindowPosActivatesOnlyAFormAUserCouldActivate) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& f = rt::Default<Far>();
  auto& d = rt::Default<Dlg>();
  m.Show();
  f.Show();
  win::SetWindowPos(m.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_EQ(rt::Screen().ActiveForm(), &m);
  EXPECT_EQ(rt::Inspect(m, "topmost"), "True");
  // Registered before Show(1), which returns only when the dialog is hidden; the handler therefore
  // ends with Hide.
  rt::TheUser().OnShown("Dlg", [&](rt::Form&) {
    win::SetWindowPos(m.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    EXPECT_EQ(rt::Screen().ActiveForm(), &d) << "not a form behind a modal one";
    d.Hide();
  });
  d.Show(1);
  m.SetEnabled(false);
  // Showing Far again makes it the active form, so a wrong activation of the disabled main window
  // would be seen.
  f.Show();
  win::SetWindowPos(m.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  EXPECT_EQ(rt::Screen().ActiveForm(), &f) << "not a disabled form";
  EXPECT_GE(rt::TheUser().WindowCalls().size(), 3u);
}

TEST(FormsPaint, WindowCallsAnswerFromTheGeometry) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  win::RECT r{};
  win::GetWindowRect(m.hWnd(), &r);
  // 6000 twips at 15 to the pixel.
  EXPECT_EQ(r.right - r.left, 400);
  win::GetClientRect(m.hWnd(), &r);
  EXPECT_EQ(r.right, 400 - 8);
  EXPECT_EQ(r.bottom, 300 - 8 - 18 - 19) << "frame, caption and menu bar";
  win::POINT p{0, 0};
  win::ClientToScreen(m.Pic.hWnd(), &p);
  // 4 for the window frame, 120 / 15 = 8 for the picture's left, and 2 up to the picture's client
  // area.
  EXPECT_EQ(p.x, 4 + 8 + 2);
  win::ScreenToClient(m.Pic.hWnd(), &p);
  EXPECT_EQ(p.x, 0);
  // Names are compared without regard to case: both spellings share a number, and a new name gets
  // the next one.
  EXPECT_EQ(win::RegisterWindowMessageA("QARTO32"), 0xC000u);
  EXPECT_EQ(win::RegisterWindowMessageA("qarto32"), 0xC000u);
  EXPECT_EQ(win::RegisterWindowMessageA("OTHER"), 0xC001u);
  win::WinHelpA(m.hWnd(), "Q.HLP", win::HELP_COMMAND, "PositionWindow(600, 150, 400, 800, 1, \"main\")");
  win::WinHelpA(m.hWnd(), "Q.HLP", win::HELP_QUIT, 0);
  ASSERT_EQ(rt::TheUser().HelpCalls().size(), 2u);
  EXPECT_TRUE(rt::TheUser().HelpCalls()[0].dataIsText);
  EXPECT_FALSE(rt::TheUser().HelpCalls()[1].dataIsText);
  char buf[8];
  // The size counts the terminator, so 7 characters are copied.
  win::lstrcpynA(buf, "a long kernel text", sizeof buf);
  EXPECT_STREQ(buf, "a long ");
}

}  // namespace

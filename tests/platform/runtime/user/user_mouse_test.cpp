// Mouse points that must hit their control, the capture of a press, cursor
// moves made by code, the screen image and the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

using forms_test::ErrorOf;
using forms_test::FaultOf;
using forms_test::Mark;
using forms_test::TraceFrom;
using Lines = std::vector<std::string>;

// A view with a view port over its top right corner, in pixels.
class ViewForm : public rt::Form {
 public:
  // The pixel figures follow from 15 twips to a pixel: 9000 / 15 = 600. The view's client starts
  // at x = 4 + 10 + 2 = 16, which is form frame, position and own border, and at y = 22 + 10 + 2 =
  // 34. The screen points used in the tests are built on these two numbers, so moving a control
  // here means working them out again.
  ViewForm() : rt::Form("ViewForm") {
    Move(0, 0, 9000, 6000);           // 600 x 400 pixels, client at (4, 22)
    View.Move(150, 150, 4500, 3000);  // client 296 x 196 at (16, 34)
    // Pixels as the view's unit make its mouse events report pixels, while the form itself goes on
    // reporting twips.
    View.SetScaleMode(3);
    // 3750 / 15 = 250, so the port starts at screen x 254. In the view's own coordinates it covers
    // x from 238 on, which hides the view's right part but not the point (100, 20).
    Port.Move(3750, 150, 1500, 1500);
    Port.SetBorderStyle(0);
    SetKeyPreview(true);
  }
  rt::PictureBox View{this, "View"};
  rt::PictureBox Port{this, "Port"};
};

ViewForm& ShownView() {
  auto& v = rt::Default<ViewForm>();
  v.Show();
  rt::TheUser().Settle();
  return v;
}

// A simulated click must land where a real one could. The client is 296 pixels wide, so 295 is the
// last valid column and 296 is already outside. The point 280 is inside the view but under the
// port.
TEST(UserMouse, PointsMustHitTheirControlAsARealMouseWould) {
  rt::testing::Fixture fx;
  auto& v = ShownView();
  struct Case {
    float x, y;
    const char* fault;  // "" when the click lands
  };
  std::vector<Case> cases = {
      {100, 20, ""},
      {-1, 20, "outside its client area"},
      {296, 20, "outside its client area"},
      {280, 20, "covered by ViewForm.Port"},
  };
  for (auto& c : cases) {
    std::string fault = FaultOf([&] { rt::TheUser().ClickAt(v.View, 1, 0, c.x, c.y); });
    // An empty fault text means that the click has to succeed; otherwise the text must appear
    // somewhere in the message.
    if (*c.fault)
      EXPECT_NE(fault.find(c.fault), std::string::npos) << c.x << ": " << fault;
    else
      EXPECT_EQ(fault, "") << c.x;
  }
  // 1 sends the port to the back, and the point that was covered a moment ago now reaches the
  // view.
  v.Port.ZOrder(1);
  EXPECT_EQ(FaultOf([&] { rt::TheUser().ClickAt(v.View, 1, 0, 280, 20); }), "")
      << "sent back, the view takes it";
}

// The move comes with button 0, because nothing is pressed yet, but already with Shift as 1.
// Button and shift are passed in that order.
TEST(UserMouse, TheMoveBeforeAClickCarriesTheShiftState) {
  rt::testing::Fixture fx;
  auto& v = ShownView();
  size_t t0 = Mark();
  rt::TheUser().ClickAt(v.View, 1, 1, 100, 20);
  EXPECT_EQ(TraceFrom(t0, {"ViewForm.View.Mouse", "ViewForm.View.Click"}),
            (Lines{"ViewForm.View.MouseMove(0,1,100,20)", "ViewForm.View.MouseDown(1,1,100,20)",
                   "ViewForm.View.MouseUp(1,1,100,20)", "ViewForm.View.Click"}));
}

// A press ties the mouse to the view until the button is released. Moves and the release arrive
// even at (-40, 500), far outside the client, but Click follows only a release inside. Each pass
// has its own fixture, so no capture or trace carries over.
TEST(UserMouse, TheCaptureDeliversMovesAndUpOutsideAndClicksOnlyInside) {
  for (bool upInside : {false, true}) {
    rt::testing::Fixture fx;
    auto& v = ShownView();
    rt::TheUser().MouseDown(v.View, 1, 0, 50, 50);
    // Marked after the press, so the first event in the trace must be the captured move.
    size_t t0 = Mark();
    rt::TheUser().MouseMove(v.View, 1, 0, -40, 500);
    rt::TheUser().MouseUp(v.View, 1, 0, upInside ? 60.f : -40.f, upInside ? 60.f : 500.f);
    Lines got = TraceFrom(t0, {"ViewForm.View."});
    EXPECT_EQ(got.front(), "ViewForm.View.MouseMove(1,0,-40,500)");
    EXPECT_EQ(std::count(got.begin(), got.end(), "ViewForm.View.Click"), upInside ? 1 : 0);
    // The release ended the capture, so the same point is an ordinary miss again.
    EXPECT_NE(FaultOf([&] { rt::TheUser().MouseMove(v.View, 0, 0, -40, 500); }), "") << "no capture any more";
  }
}

// Moving the cursor from code raises MouseMove in whatever lies under the new point, with the
// shift state of the key being handled.
TEST(UserMouse, CursorMovesByCodeReachTheWindowUnderThePoint) {
  rt::testing::Fixture fx;
  auto& v = ShownView();
  win::POINT p{};
  win::GetCursorPos(&p);
  EXPECT_EQ(p.x, 512);
  EXPECT_EQ(p.y, 384) << "the cursor starts at the screen's centre";
  int32_t target = 0;
  // The form's preview lets this handler run for a key sent to any control. Point (116, 54) less
  // the client origin (16, 34) is (100, 20) in the view. Column 14 is on the view's border, which
  // raises no move for view or form.
  v.KeyDown.connect([&](int16_t&, int16_t) {
    if (target == 0) win::SetCursorPos(116, 54);
    if (target == 1) win::SetCursorPos(14, 54);    // the view's frame
    if (target == 2) win::SetCursorPos(500, 300);  // the form, no control
  });
  struct Case {
    int32_t target;
    Lines expected;
  };
  // For the form, (500, 300) less its client origin (4, 22) is (496, 278) pixels, and times 15
  // that is (7440, 4170) twips.
  std::vector<Case> cases = {
      {0, {"ViewForm.View.MouseMove(0,1,100,20)"}},
      {1, {}},
      {2, {"ViewForm.MouseMove(0,1,7440,4170)"}},
  };
  for (auto& c : cases) {
    target = c.target;
    size_t t0 = Mark();
    rt::TheUser().Key(40, 1);  // Down with Shift held
    EXPECT_EQ(TraceFrom(t0, {"ViewForm.View.MouseMove", "ViewForm.MouseMove"}), c.expected) << c.target;
  }
  // A disabled view gets no event. The move is noted in the trace as dropped and does not fault,
  // since it came from the program and not from the user.
  v.View.SetEnabled(false);
  target = 0;
  size_t t1 = Mark();
  EXPECT_EQ(FaultOf([&] { rt::TheUser().Key(40, 1); }), "");
  EXPECT_EQ(TraceFrom(t1, {"ViewForm.View.MouseMove", "dropped"}),
            Lines{"dropped cursor move to ViewForm.View"});
}

TEST(UserMouse, TheScreenImageShowsTheTopmostFormAbove) {
  rt::testing::Fixture fx;
  auto& v = ShownView();
  // At 15 twips to a pixel this form starts at (100, 100) and is 200 pixels wide and high, so it
  // covers (150, 150) and leaves (20, 40) to the view.
  struct Top : rt::Form {
    Top() : rt::Form("Top") {
      Move(1500, 1500, 3000, 3000);
      SetBackColor(0x0000FF);
    }
  };
  auto top = rt::NewForm<Top>();
  top->Show();
  // The two flags make the call ignore the zero position and size, so only the stacking order
  // changes.
  win::SetWindowPos(top->hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  v.SetFocus();  // the view's form is active, the topmost one still above
  v.View.SetBackColor(0x00FF00);
  auto img = rt::gdi::CaptureScreen(0, 0, 300, 300);
  ASSERT_TRUE(img.has_value());
  EXPECT_EQ(img->At(150, 150), 0x0000FFu) << "inside the topmost form's client area";
  EXPECT_EQ(img->At(20, 40), 0x00FF00u) << "the view's raster";
  EXPECT_EQ(img->At(299, 299), 0xC0C0C0u) << "the main form's background";
}

TEST(UserMouse, PicturesAndTheClipboard) {
  rt::testing::Fixture fx;
  EXPECT_TRUE(rt::LoadPicture("").Empty());
  EXPECT_EQ(ErrorOf([] { rt::LoadPicture("C:\\none.bmp"); }), 53);
  EXPECT_EQ(ErrorOf([] { rt::SavePicture(rt::Picture(), "C:\\x.bmp"); }), 380);
  rt::Picture p = rt::Picture::FromPixels(3, 2, {1, 2, 3, 4, 5, 6});
  rt::SavePicture(p, "C:\\pic.bmp");
  // The path differs from the saved one in case only. Loading builds a new picture, with equal
  // pixels but a handle of its own.
  rt::Picture back = rt::LoadPicture("c:\\PIC.BMP");
  EXPECT_EQ(back.Pixels(), p.Pixels());
  EXPECT_NE(back.Handle(), p.Handle());
  // A save that fails after writing leaves the old picture and no temporary file.
  rt::testing::Fixture::FailFileOpen("pic.bmp", 61);
  EXPECT_EQ(ErrorOf([] { rt::SavePicture(rt::Picture::FromPixels(1, 1, {7}), "C:\\pic.bmp"); }), 61);
  EXPECT_EQ(rt::LoadPicture("C:\\pic.bmp").Pixels(), p.Pixels());
  // The saved file itself does not match, as its name has no dot in front of "pic"; a match would
  // be a leftover of the failed save.
  for (const auto& e : std::filesystem::directory_iterator(rt::testing::Fixture::DriveC()))
    EXPECT_EQ(e.path().filename().string().find(".pic.bmp"), std::string::npos) << e.path();
  { std::ofstream(rt::testing::Fixture::DriveC() + "/text.bmp") << "not a bitmap"; }
  EXPECT_EQ(ErrorOf([] { rt::LoadPicture("C:\\text.bmp"); }), 481);
  rt::Clipboard().Clear();
  EXPECT_TRUE(rt::Clipboard().GetData().Empty());
  // Stored under format 8 and read under 2, the picture keeps its handle, so the clipboard hands
  // back the same image and not a copy.
  rt::Clipboard().SetData(p, 8);
  EXPECT_EQ(rt::Clipboard().GetData(2).Handle(), p.Handle()) << "formats 2 and 8 hold the same image";
  rt::Clipboard().SetText("net GND");
  EXPECT_EQ(rt::Clipboard().GetText(), "net GND");
  EXPECT_TRUE(rt::Clipboard().GetFormat(1));
}

}  // namespace

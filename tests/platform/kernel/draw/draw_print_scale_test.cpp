// The print scale dialog answered as a user would: fit, a fixed scale,
// Cancel, closing the form, and no answer at all.
#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/user/user.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Returns the first control whose name matches. A missing name throws instead of returning null,
// so a renamed control fails the test with its name in the message.
rt::Control& Named(rt::Form& f, const std::string& name) {
  for (rt::Control* c : f.AllControls())
    if (c->Name() == name) return *c;
  throw std::runtime_error("no control " + name);
}

class PrintScale : public KernelTest {
 protected:
  // Answers the next dialog: num, den, fit, then "ok", "cancel" or "close".
  static void Answer(std::string num, std::string den, bool fit, std::string how) {
    // The handler runs later, inside E_PrintScaleSetupDialog, when Answer has already returned. It
    // therefore captures its arguments by copy; references to them would dangle.
    rt::TheUser().OnShown("KRNPSCAL", [=](rt::Form& f) {
      auto& num_ = dynamic_cast<rt::TextBox&>(Named(f, "F_Num"));
      auto& den_ = dynamic_cast<rt::TextBox&>(Named(f, "F_Den"));
      auto& fit_ = dynamic_cast<rt::CheckBox&>(Named(f, "F_Fit"));
      rt::TheUser().SetText(num_, num);
      rt::TheUser().SetText(den_, den);
      // The box is clicked only when fit is wanted, so the answer relies on the form opening with
      // it unchecked.
      if (fit) rt::TheUser().Click(fit_);
      if (how == "ok") rt::TheUser().Click(Named(f, "F_OK"));
      if (how == "cancel") rt::TheUser().Click(Named(f, "F_Cancel"));
      if (how == "close") rt::TheUser().Close(f);
    });
  }
};

TEST_F(PrintScale, SheetsZoomAndStepsFollowTheAnswerAndThePage) {
  const int32_t dc = rt::Printer().hDC();
  const int64_t W = rt::gdi::GetDeviceCaps(dc, rt::gdi::HORZRES),
                H = rt::gdi::GetDeviceCaps(dc, rt::gdi::VERTRES);
  const int64_t d = rt::gdi::GetDeviceCaps(dc, rt::gdi::LOGPIXELSX);
  ASSERT_GT(W, 0);
  ASSERT_GT(d, 0);
  const int32_t x1 = 1000, y1 = -2000, upi = 254000;
  // At 1:1 a page is W * 254000 / d units wide, so 4800 pixels at 600 per inch make 2,032,000
  // units. The area is three such widths plus 5 units, and half a page high. The product is formed
  // in 64 bits because 3 * 4800 * 254000 already exceeds the 32-bit range.
  const int32_t x2 = x1 + static_cast<int32_t>(3 * W * 254000 / d) + 5,
                y2 = y1 + static_cast<int32_t>(H * 254000 / d / 2);
  // The blanks around 1000 must be accepted. Fit expects 1:4 because three page widths plus 5
  // units are just too wide for 1:3, and it ignores the typed 7 : 7.
  struct Case {
    const char* what;
    std::string num, den;
    bool fit;
    int32_t wantNum, wantDen;
  } cases[] = {
      {"one to one", "1", "1", false, 1, 1},
      {"half size", "1", "2", false, 1, 2},
      {"the largest", " 1000 ", "1", false, 1000, 1},
      {"fit to page", "7", "7", true, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PrintScaleRecord r;
    r.view.drawMode = 0x41;
    // The answer has to be registered before the dialog is called, since the call returns only
    // once the form has been dealt with.
    Answer(c.num, c.den, c.fit, "ok");
    ASSERT_EQ(E_PrintScaleSetupDialog(dc, x1, y1, x2, y2, upi, r, 0), 1);
    EXPECT_EQ(r.numerator, c.wantNum);
    EXPECT_EQ(r.denominator, c.wantDen);
    // Zoom is world units per printer pixel, rounded. At 600 pixels per inch, 1:2 gives 254000 * 2
    // / 600 = 846.67, so 847. At 1000:1 the quotient 0.42 rounds to 0 and is held at 1, which
    // keeps the sheet steps below from being zero.
    const int64_t zoom =
        std::max<int64_t>(1, std::llround(static_cast<double>(upi) * c.wantDen / (d * c.wantNum)));
    EXPECT_EQ(r.view.zoom, zoom);
    EXPECT_EQ(r.view.width, W);
    EXPECT_EQ(r.view.height, H);
    // The draw mode set before the call belongs to the caller and must survive the filling of the
    // view.
    EXPECT_EQ(r.view.drawMode, 0x41);
    EXPECT_EQ(r.view.centreX, x1 + W * zoom / 2);
    EXPECT_EQ(r.view.centreY, y1 + H * zoom / 2);
    // The offsets of the first sheet: the area's corner minus (origin - step / 2) read 0.
    EXPECT_EQ(x1 - (r.view.centreX - r.xStep / 2), 0);
    EXPECT_EQ(y1 - (r.view.centreY - r.yStep / 2), 0);
    EXPECT_EQ(r.xStep, W * zoom);
    EXPECT_EQ(r.yStep, H * zoom);
    // Adding step - 1 before dividing rounds up, so a partly covered sheet counts: a length of 10
    // with step 4 gives 13 / 4 = 3.
    EXPECT_EQ(r.sheetsAcross, (int64_t{x2} - x1 + W * zoom - 1) / (W * zoom));
    EXPECT_EQ(r.sheetsDown, std::max<int64_t>(1, (int64_t{y2} - y1 + H * zoom - 1) / (H * zoom)));
    if (c.fit) {
      EXPECT_EQ(r.sheetsAcross, 1);
    }
  }
}

// A word that is not a whole number 1..1,000 would print at another scale
// than the one typed: OK leaves the form open with its message, and the
// Cancel that follows stores nothing. With "Fit to page" the words are not
// used.
TEST_F(PrintScale, WordsItCannotUseAreRefused) {
  const int32_t dc = rt::Printer().hDC();
  const std::pair<std::string, std::string> cases[] = {{"2.5", "1"}, {"0", "1"},   {"1", "5000"},
                                                       {"1", "-2"},  {"abc", "1"}, {" ", "1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " : " + c.second);
    std::string message;
    bool stayed = false;
    // Capturing by reference is fine here, because the dialog runs and ends within this pass of
    // the loop while the locals still exist.
    rt::TheUser().OnShown("KRNPSCAL", [&](rt::Form& f) {
      rt::TheUser().SetText(Named(f, "F_Num"), c.first);
      rt::TheUser().SetText(Named(f, "F_Den"), c.second);
      rt::TheUser().Click(Named(f, "F_OK"));
      // Visibility and message are read between the two clicks; after Cancel they would no longer
      // show what OK did.
      stayed = f.Visible();
      message = dynamic_cast<rt::Label&>(Named(f, "F_Msg")).Caption();
      rt::TheUser().Click(Named(f, "F_Cancel"));
    });
    PrintScaleRecord r;
    // A value that none of the typed words contains, so any store into the record would be
    // noticed.
    r.numerator = 3;
    EXPECT_EQ(E_PrintScaleSetupDialog(dc, 0, 0, 1000, 1000, 254000, r, 0), 0);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(message, "Scale: type whole numbers from 1 to 1000");
    EXPECT_EQ(r.numerator, 3);
    EXPECT_EQ(r.view.zoom, 0);
  }
  PrintScaleRecord r;
  // Both words would be refused on their own, so a result of 1 shows that fit skips their check.
  Answer("2.5", "0", true, "ok");
  ASSERT_EQ(E_PrintScaleSetupDialog(dc, 0, 0, 1000, 1000, 254000, r, 0), 1);
  EXPECT_GE(r.numerator, 1);
}

TEST_F(PrintScale, CancelClosingAndNoAnswerLeaveTheRecord) {
  const int32_t dc = rt::Printer().hDC();
  for (const char* how : {"cancel", "close"}) {
    SCOPED_TRACE(how);
    PrintScaleRecord r;
    r.numerator = 3;
    // 2 : 2 is a valid scale, so an unchanged record is due to the way the form was left and not
    // to refused words.
    Answer("2", "2", false, how);
    EXPECT_EQ(E_PrintScaleSetupDialog(dc, 0, 0, 1000, 1000, 254000, r, 0), 0);
    EXPECT_EQ(r.numerator, 3);
    EXPECT_EQ(r.view.zoom, 0);
  }
  PrintScaleRecord r;
  // No answer is registered for this third dialog. The call must then raise a fault that names the
  // form; returning at all is the failure.
  try {
    E_PrintScaleSetupDialog(dc, 0, 0, 1000, 1000, 254000, r, 0);
    ADD_FAILURE() << "no fault";
  } catch (const rt::ScriptFault& e) {
    EXPECT_NE(std::string(e.what()).find("KRNPSCAL"), std::string::npos) << e.what();
  }
}

}  // namespace

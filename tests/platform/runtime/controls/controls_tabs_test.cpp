// Tab controls, input boxes, list tab stops and minimised forms.
#include <gtest/gtest.h>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/win32/win32.h"
#include "tests/platform/runtime/forms_test_forms.h"

namespace {

using forms_test::FaultOf;
using forms_test::Mark;
using forms_test::TraceFrom;
using Lines = std::vector<std::string>;

// Drives a tab control, scripted input boxes, list tab stops and a minimised form through the
// simulated user, then checks the event trace, the focus and the fault texts. The form holds one
// text box of its own, and a text box and a list box on page 1 of the tab control. Page 0 is
// current at first, so the controls on page 1 cannot be clicked until the page changes.
class Tabbed : public rt::Form {
 public:
  Tabbed() : rt::Form("Tabbed") {
    Move(0, 0, 8000, 6000);
    Field.Move(100, 100, 1500, 300);
    Tabs.Move(100, 600, 6000, 4000);
    Tabs.SetTabCaption(1, "Results");
    Tabs.SetTabEnabled(2, false);
    OnResults.Move(200, 500, 1500, 300);
    Nets.Move(200, 1000, 2000, 1500);
  }
  rt::TextBox Field{this, "Field"};
  rt::SSTab Tabs{this, "Tabs"};
  rt::TextBox OnResults{&Tabs, 1, "OnResults"};
  rt::ListBox Nets{&Tabs, 1, "Nets"};
};

TEST(ControlsTabs, AClickOnATabFocusesTheControlThenChangesThePage) {
  rt::testing::Fixture fx;
  auto& t = rt::Default<Tabbed>();
  t.Show();
  rt::TheUser().Settle();
  EXPECT_NE(FaultOf([&] { rt::TheUser().Click(t.OnResults); }), "") << "not on the current page";
  size_t t0 = Mark();
  // Click carries the page being left, 0, and comes after the focus has moved from Field to Tabs.
  rt::TheUser().ClickTab(t.Tabs, 1);
  EXPECT_EQ(TraceFrom(t0, {"Tabbed."}),
            (Lines{"Tabbed.Field.LostFocus", "Tabbed.Tabs.GotFocus", "Tabbed.Tabs.Click(0)"}));
  EXPECT_EQ(t.Tabs.Caption(), "Results");
  size_t t1 = Mark();
  rt::TheUser().ClickTab(t.Tabs, 1);
  EXPECT_EQ(TraceFrom(t1, {"Tabbed.Tabs.Click"}), Lines{}) << "the current page raises no Click";
  rt::TheUser().Click(t.OnResults);
  EXPECT_EQ(t.ActiveControl(), &t.OnResults);
  t.Tabs.SetTab(0);
  EXPECT_EQ(t.ActiveControl(), nullptr) << "the focused control went out of sight";
  EXPECT_NE(FaultOf([&] { rt::TheUser().ClickTab(t.Tabs, 2); }), "") << "a disabled page";
}

TEST(ControlsTabs, InputBoxesTabStopsAndMinimisedForms) {
  rt::testing::Fixture fx;
  auto& t = rt::Default<Tabbed>();
  t.Show();
  // Answers are queued before any box opens and used in order: the first InputBox takes "GND", the
  // second the cancel.
  rt::TheUser().AnswerInput("GND");
  rt::TheUser().CancelInput();
  EXPECT_EQ(rt::InputBox("Net name?"), "GND");
  EXPECT_EQ(rt::InputBox("Net name?"), "") << "a cancel gives an empty text";
  EXPECT_EQ(rt::TheUser().Inputs().size(), 2u);
  int32_t stops[] = {40, 120};
  // The wParam is the number of stops and the lParam points to them.
  EXPECT_EQ(win::SendMessageA(t.Nets.hWnd(), win::LB_SETTABSTOPS, 2, stops), 1);
  EXPECT_EQ(t.Nets.TabStops(), (std::vector<int32_t>{40, 120}));
  EXPECT_EQ(win::SendMessageA(t.Field.hWnd(), 0x0C, 0, nullptr), 0) << "other messages are recorded";
  t.SetWindowState(1);
  EXPECT_NE(FaultOf([&] { rt::TheUser().Click(t.Field); }).find("minimised"), std::string::npos);
}

}  // namespace

// Event order of Load, Show, Hide and Unload, activation, modal loops,
// implicit loading and the design reset.
#include <gtest/gtest.h>

#include <thread>

#include "tests/platform/runtime/forms_test_forms.h"

// Checks when forms load, show, activate, unload and reset, mostly by comparing the recorded trace
// with the expected lines. A test makes its fixture, fetches forms with rt::Default, notes a place
// in the trace with Mark, acts, and reads what was added since then with TraceFrom, which keeps
// the lines with the given prefixes. A modal Show returns only when its form is hidden or
// unloaded, so whatever has to happen meanwhile is registered with OnShown before the call.
RT_PROJECT("RuntimeTest", "Runtime Test")

namespace {

using forms_test::Dlg;
using forms_test::ErrorOf;
using forms_test::Far;
using forms_test::FaultOf;
using forms_test::Main;
using forms_test::Mark;
using forms_test::TraceFrom;
using Lines = std::vector<std::string>;

const Lines kFormEvents = {"Main.", "Dlg.", "Far."};

TEST(FormsLifecycle, ShowOfUnloadedHiddenAndVisibleForms) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& d = rt::Default<Dlg>();
  size_t t0 = Mark();
  m.Show();
  EXPECT_EQ(TraceFrom(t0, kFormEvents),
            (Lines{"Main.Load", "Main.Resize", "Main.Activate", "Main.Text1.GotFocus"}));
  // A loaded, hidden form: Resize only on its first show, then the focus
  // and activation move from the main window.
  d.Load();
  // Marked after Load, so Dlg.Load is not among the lines compared.
  size_t t1 = Mark();
  d.Show();
  EXPECT_EQ(TraceFrom(t1, kFormEvents), (Lines{"Dlg.Resize", "Main.Text1.LostFocus", "Main.Deactivate",
                                               "Dlg.Activate", "Dlg.Field.GotFocus"}));
  // A visible form that is active: nothing; one that is not: activation only.
  size_t t2 = Mark();
  // Dlg is active already, so this call adds nothing; the four lines below all come from m.Show().
  d.Show();
  m.Show();
  EXPECT_EQ(TraceFrom(t2, kFormEvents),
            (Lines{"Dlg.Field.LostFocus", "Dlg.Deactivate", "Main.Activate", "Main.Text1.GotFocus"}));
  d.Hide();
  size_t t3 = Mark();
  d.Show();
  EXPECT_EQ(TraceFrom(t3, {"Dlg.Resize"}), Lines{}) << "Resize only on the first show since the load";
}

TEST(FormsLifecycle, ModalShowReturnsOnHideAndOnUnloadAndReactivates) {
  for (bool byUnload : {false, true}) {
    rt::testing::Fixture fx;
    auto& m = rt::Default<Main>();
    auto& d = rt::Default<Dlg>();
    m.Show();
    // Must be registered before d.Show(1), which waits until this callback hides or unloads the
    // form.
    rt::TheUser().OnShown("Dlg", [&](rt::Form&) {
      if (byUnload)
        d.Unload();
      else
        d.Hide();
    });
    size_t t0 = Mark();
    d.Show(1);
    Lines tail =
        TraceFrom(t0, {"Main.Activate", "Main.Text1", "Main.Deactivate", "Dlg.Activate", "Dlg.Deactivate"});
    ASSERT_GE(tail.size(), 2u);
    // Whichever way the dialog closes, the last two events give the activation and the focus back
    // to Main.
    EXPECT_EQ(Lines(tail.end() - 2, tail.end()), (Lines{"Main.Activate", "Main.Text1.GotFocus"}));
    if (byUnload) {
      EXPECT_FALSE(d.Loaded());
      EXPECT_EQ(std::count(tail.begin(), tail.end(), "Dlg.Deactivate"), 0) << "no Deactivate on unload";
    } else {
      EXPECT_TRUE(d.Loaded());
      EXPECT_EQ(std::count(tail.begin(), tail.end(), "Dlg.Deactivate"), 1);
    }
    EXPECT_EQ(rt::Screen().ActiveForm(), &m);
  }
}

TEST(FormsLifecycle, NestedModalFormsUnwindInOrder) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& d = rt::Default<Dlg>();
  auto& f = rt::Default<Far>();
  m.Show();
  // The second modal loop runs inside the Click handler of the first dialog, so it has to end
  // before that handler can return.
  d.Accept.Click.connect([&] { f.Show(1); });
  d.Cancel.Click.connect([&] { d.Hide(); });
  f.Close.Click.connect([&] { f.Unload(); });
  std::string behind;
  rt::TheUser().OnShown("Dlg", [&](rt::Form&) {
    // Comes back only after Far has been unloaded, because the handler of Accept waits in
    // f.Show(1).
    rt::TheUser().Click(d.Accept);
    EXPECT_EQ(rt::Screen().ActiveForm(), &d) << "closing the inner form reactivates the outer one";
    rt::TheUser().Click(d.Cancel);
  });
  rt::TheUser().OnShown("Far", [&](rt::Form&) {
    // A click on a form behind the modal one is a fault and does not reach the handler; otherwise
    // Dlg would be hidden here and not active again later.
    behind = FaultOf([&] { rt::TheUser().Click(d.Cancel); });
    rt::TheUser().Click(f.Close);
  });
  EXPECT_EQ(FaultOf([&] { d.Show(1); }), "");
  EXPECT_NE(behind.find("behind the modal form Far"), std::string::npos) << behind;
  EXPECT_FALSE(f.Loaded());
  EXPECT_FALSE(d.RawVisible());
  EXPECT_EQ(rt::Screen().ActiveForm(), &m);
}

// Forms that unload or hide themselves in Load.
class SelfUnloading : public rt::Form {
 public:
  SelfUnloading() : rt::Form("SelfUnloading") {
    // The mode is read when Load runs, not at construction, so a test can set it on the default
    // instance before the first Show.
    Load.connect([this] {
      if (mode == 1) Unload();
      if (mode == 2) Hide();
    });
  }
  int mode = 0;
  rt::TextBox T1{this, "T1"};
};

TEST(FormsLifecycle, AFormUnloadingItselfInLoadRaises364AndShowsNothing) {
  rt::testing::Fixture fx;
  auto& s = rt::Default<SelfUnloading>();
  s.mode = 1;
  size_t t0 = Mark();
  // Show loads the form first; as Load has unloaded it again, there is nothing to show and the
  // caller gets the error.
  EXPECT_EQ(ErrorOf([&] { s.Show(); }), 364);
  EXPECT_EQ(TraceFrom(t0, {"SelfUnloading."}),
            (Lines{"SelfUnloading.Load", "SelfUnloading.QueryUnload(0,1)", "SelfUnloading.Unload(0)"}));
  EXPECT_FALSE(s.Loaded());
}

TEST(FormsLifecycle, AFormHidingItselfInLoadIsNotShownAndModalShowReturns) {
  rt::testing::Fixture fx;
  auto& s = rt::Default<SelfUnloading>();
  s.mode = 2;
  size_t t0 = Mark();
  s.Show(1);  // returns at once: nothing scripted is needed
  EXPECT_TRUE(s.Loaded());
  EXPECT_FALSE(s.RawVisible());
  // Load is the only event: a form that hides itself there gets neither Resize nor Activate.
  EXPECT_EQ(TraceFrom(t0, {"SelfUnloading."}), Lines{"SelfUnloading.Load"});
}

TEST(FormsLifecycle, QueryUnloadAndUnloadCancel) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  int16_t cancelQuery = 1, cancelUnload = 0;
  // Both handlers read their variable at the time of the call, so changing it between the attempts
  // decides each one. QueryUnload stops the first, Unload the second, and the third goes through.
  m.QueryUnload.connect([&](int16_t& c, int16_t) { c = cancelQuery; });
  m.Unload.connect([&](int16_t& c) { c = cancelUnload; });
  m.Unload();
  EXPECT_TRUE(m.Loaded());
  cancelQuery = 0;
  cancelUnload = 1;
  m.Unload();
  EXPECT_TRUE(m.Loaded());
  cancelUnload = 0;
  m.Unload();
  EXPECT_FALSE(m.Loaded());
}

TEST(FormsLifecycle, ASecondUnloadWhileUnloadingDoesNothing) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& d = rt::Default<Dlg>();
  m.Show();
  int unloads = 0;
  // The handler is still running, inside the modal Show, when the callback below asks for a second
  // unload of Main. That request must not run the handler again, so the count stays at 1.
  m.Unload.connect([&](int16_t&) {
    ++unloads;
    d.Show(1);  // the exit dialog: a host request arrives while it waits
  });
  rt::TheUser().OnShown("Dlg", [&](rt::Form&) {
    m.Unload();  // the second Unload: ignored, the first decides
    d.Unload();
  });
  m.Unload();
  EXPECT_EQ(unloads, 1);
  EXPECT_FALSE(m.Loaded());
}

TEST(FormsLifecycle, HideOfTheActiveFormActivatesThePreviousOne) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  auto& f = rt::Default<Far>();
  m.Show();
  f.Show();
  size_t t0 = Mark();
  f.Hide();
  EXPECT_EQ(TraceFrom(t0, kFormEvents),
            (Lines{"Far.Close.LostFocus", "Far.Deactivate", "Main.Activate", "Main.Text1.GotFocus"}));
}

class OtherLibraryForm : public rt::Form {
 public:
  // Passing a project puts the form into that project's Forms collection and not into the one of
  // the test program.
  explicit OtherLibraryForm(rt::Project& p) : rt::Form("Other", p) {}
};

TEST(FormsLifecycle, ActivationCrossesProjects) {
  rt::testing::Fixture fx;
  // The project must outlive its form, so the form lives in an inner block.
  rt::Project other("OtherLib", "Other", nullptr);
  auto& m = rt::Default<Main>();
  m.Show();
  {
    OtherLibraryForm o(other);
    o.EndDesign();
    size_t t0 = Mark();
    o.Show();
    // This form has no controls, so the form itself receives GotFocus.
    EXPECT_EQ(TraceFrom(t0), (Lines{"Other.Load", "Other.Resize", "Main.Text1.LostFocus", "Main.Deactivate",
                                    "Other.Activate", "Other.GotFocus"}));
    EXPECT_EQ(rt::Forms().Count(), 1) << "each library has its own Forms collection";
    EXPECT_EQ(other.Forms().Count(), 1);
    o.Unload();
  }
  EXPECT_EQ(rt::Screen().ActiveForm(), &m);
}

TEST(FormsLifecycle, ImplicitLoadAndDesignResetAfterUnload) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  EXPECT_FALSE(m.Loaded());
  EXPECT_EQ(rt::Inspect(m.Text1, "Text"), "") << "inspection never loads";
  EXPECT_FALSE(m.Loaded());
  size_t t0 = Mark();
  // Load runs before the new text is set, so Main.Load comes before the Change event.
  m.Text1.SetText("typed");
  EXPECT_TRUE(m.Loaded()) << "a property access loads the form";
  EXPECT_EQ(TraceFrom(t0), (Lines{"Main.Load", "Main.Text1.Change"}));
  m.Quit.SetCaption("Leave");
  m.Unload();
  EXPECT_EQ(rt::Inspect(m.Text1, "Text"), "");
  EXPECT_EQ(rt::Inspect(m.Quit, "Caption"), "") << "design reset";
  size_t t1 = Mark();
  // Even reading a property loads the form again, and the typed text is gone.
  EXPECT_EQ(m.Text1.Text(), "");
  EXPECT_EQ(TraceFrom(t1), (Lines{"Main.reloaded", "Main.Load"}));
}

TEST(FormsLifecycle, ControlArrayLoadAndUnload) {
  struct Tools : rt::Form {
    // Set in the constructor, the caption belongs to the design, and elements loaded later copy it
    // from element 0.
    Tools() : rt::Form("Tools") { B(0).SetCaption("first"); }
    rt::ControlArray<rt::CommandButton> B{this, "B", 0, 1};
  };
  rt::testing::Fixture fx;
  auto tools = rt::NewForm<Tools>();
  std::vector<int16_t> clicked;
  tools->B.On(&rt::CommandButton::Click, [&](int16_t i) { clicked.push_back(i); });
  tools->Show();
  // Indexes may leave gaps: element 3 exists now while 2 still does not, which gives error 340
  // below. The copy starts hidden, whatever the element it was copied from.
  tools->B.Load(3);
  EXPECT_EQ(tools->B(3).Caption(), "first") << "a copy of the lowest element";
  EXPECT_FALSE(tools->B(3).Visible());
  EXPECT_EQ(ErrorOf([&] { tools->B.Load(3); }), 360);
  EXPECT_EQ(ErrorOf([&] { tools->B(2); }), 340);
  // Element 1 belongs to the design, and only elements added with Load can be unloaded.
  EXPECT_EQ(ErrorOf([&] { tools->B.Unload(1); }), 362);
  // Setting the value raises Click although the button is hidden; the handler receives the index
  // of the element.
  tools->B(3).SetValue(true);
  EXPECT_EQ(clicked, std::vector<int16_t>{3}) << "handlers connected at the array reach later elements";
  auto controls = tools->Controls();
  EXPECT_EQ(controls.back(), &tools->B(3));
  tools->B.Unload(3);
  EXPECT_FALSE(tools->B.Exists(3));
  // Left loaded on purpose, so that unloading the form has an element to remove.
  tools->B.Load(4);
  tools->Unload();
  EXPECT_FALSE(tools->B.Exists(4)) << "the design reset removes loaded elements";
}

TEST(FormsLifecycle, ReleaseRaisesTerminateAndMakesANewInstance) {
  rt::testing::Fixture fx;
  // The pointer is good only until Release ends this instance; the later rt::Default makes a new
  // one.
  auto* first = &rt::Default<Main>();
  first->Show();
  size_t t0 = Mark();
  EXPECT_TRUE(rt::Release<Main>());
  EXPECT_EQ(TraceFrom(t0, {"Main.QueryUnload", "Main.Unload", "Main.Terminate"}),
            (Lines{"Main.QueryUnload(0,1)", "Main.Unload(0)", "Main.Terminate"}));
  EXPECT_FALSE(rt::Exists<Main>());
  size_t t1 = Mark();
  rt::Default<Main>();
  // Making the instance raises Initialize alone; Load waits for the first use that needs it.
  EXPECT_EQ(TraceFrom(t1), Lines{"Main.Initialize"});
}

TEST(FormsLifecycle, ModalShowOfAVisibleFormRaises400) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.Show();
  EXPECT_EQ(ErrorOf([&] { m.Show(1); }), 400);
}

TEST(FormsLifecycle, AnErrorLeavingAHandlerIsShownAndRecorded) {
  rt::testing::Fixture fx;
  auto& m = rt::Default<Main>();
  m.OK.Click.connect([] { rt::Raise(11); });
  bool after = false;
  m.Show();
  // Setting the value runs the Click handler at once. Its error ends there, in a message box, and
  // does not reach this statement.
  m.OK.SetValue(true);
  after = true;
  EXPECT_TRUE(after) << "the statement that raised the event goes on";
  ASSERT_EQ(rt::TheUser().Boxes().size(), 1u);
  EXPECT_EQ(rt::TheUser().Boxes()[0].prompt, "Run-time error '11':\r\n\r\nDivision by zero");
  EXPECT_EQ(rt::TheUser().Boxes()[0].title, "Runtime Test");
  // No answer was scripted for the box, so it is recorded as closed automatically.
  EXPECT_EQ(rt::TheUser().Boxes()[0].how, "automatic");
  rt::testing::Fixture::ExpectUnhandled(11);
}

TEST(FormsLifecycleDeathTest, AWindowTouchedFromAnotherThreadStopsADebugBuild) {
#ifdef NDEBUG
  GTEST_SKIP() << "the thread check is a debug-build assertion";
#else
  // In this style the child process runs the test again from its start and not from a fork in the
  // middle, so threads of earlier tests do not disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        rt::Screen().Width();  // this thread becomes the user-interface thread
        std::thread other([] { rt::Screen().Width(); });
        other.join();
      },
      "user-interface thread");
#endif
}

}  // namespace

// Localising windows, the interface font by system language, and the
// dialog routines: centring, modal depth, the information window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/kernel_test.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"
#include "tests/frame/test_main_window.h"

namespace {

// The tags name the texts that SetupForm puts in place of the design captions: "99814" for the
// form, "99930" for the label. Plain has no tag and is bold, so it shows an untouched caption and
// a replaced font. Field carries the label's tag to show that a text box keeps its text even when
// tagged.
class Localised : public rt::Form {
 public:
  Localised() : rt::Form("Localised") {
    SetCaption("Design caption");
    SetTag("99814");
    Move(0, 0, 4000, 3000);
    Title.SetCaption("Net/Bus:");
    Title.SetTag("99930");
    Plain.SetCaption("Plain");
    Plain.SetFontBold(true);
    Field.SetText("typed");
    Field.SetTag("99930");
  }
  rt::Label Title{this, "Title"};
  rt::Label Plain{this, "Plain"};
  rt::TextBox Field{this, "Field"};
};

class Info : public rt::Form {
 public:
  Info() : rt::Form("Info") { Move(0, 0, 3000, 2000); }
  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};
};

// Close only hides the form, so a dialog found unloaded after ShowModalDialog was unloaded by that
// routine and not by its own button.
class Modal : public rt::Form {
 public:
  Modal() : rt::Form("Modal") {
    SetBorderStyle(3);
    Move(0, 0, 3000, 2000);
    Load.connect([this] { loads++; });
    Close.Move(100, 100, 900, 400);
    Close.Click.connect([this] { Hide(); });
  }
  rt::CommandButton Close{this, "Close"};
  int32_t loads = 0;
};

TEST(WindowServices, InterfaceFontByLanguage) {
  struct Case {
    uint32_t lcid;
    std::vector<std::string> fonts;  // empty: the default catalogue
    const char* face;
    int16_t size, charset;
  };
  // Face and size follow the first locale passed to SetLocale. The row for 0x0C04 expects an empty
  // face of size 0, the value with which SetupForm leaves the designed fonts alone.
  const std::vector<Case> cases = {
      {0x0409, {}, "MS Sans Serif", 8, 0},
      {0x10407, {}, "MS Sans Serif", 8, 0},  // German with phone-book sorting
      {0x0415, {}, "MS Sans Serif", 8, 238},
      {0x0419, {"Arial", "Courier New"}, "Arial", 8, 204},
      {0x0409, {"Courier New"}, "Courier New", 8, 0},  // the icon-title font's substitute
      {0x0404, {}, "\u65B0\u7D30\u660E\u9AD4", 9, 136},
      {0x0804, {}, "\u5B8B\u4F53", 9, 134},
      {0x0C04, {}, "", 0, 0},
      {0x0411, {}, "\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF", 9, 128},
      {0x0412, {}, "\uAD74\uB9BC", 9, 129},
  };
  for (const Case& c : cases) {
    rt::testing::Fixture fixture;
    rt::testing::Fixture::SetLocale(c.lcid, 0x0409);
    if (!c.fonts.empty()) rt::testing::Fixture::SetInstalledFonts(c.fonts);
    Localised& form = rt::Default<Localised>();
    form.Load();
    frame::ChooseUIFont(form.hWnd(), form.hDC());
    // Face and size are checked before the locales are swapped below, because the second
    // ChooseUIFont writes to the same InterfaceFont.
    EXPECT_EQ(frame::InterfaceFont().name, c.face) << std::hex << c.lcid;
    EXPECT_EQ(frame::InterfaceFont().size, c.size) << std::hex << c.lcid;
    // The system locale decides the face; the user locale the character set.
    if (c.lcid == 0x0415 || c.lcid == 0x0419) {
      // With 0x0415 the first choice ran under user locale 0x0409; charset 238 is expected only
      // once 0x0415 is the user locale. The other rows are checked after the first choice, so 136
      // for 0x0404 is expected although the user locale is 0x0409.
      rt::testing::Fixture::SetLocale(0x0409, c.lcid);
      frame::ChooseUIFont(form.hWnd(), form.hDC());
    }
    EXPECT_EQ(frame::InterfaceFont().charset, c.charset) << std::hex << c.lcid;
    // The form goes while this case's fixture still exists; the fixture is destroyed at the end of
    // the loop body.
    rt::Release<Localised>();
  }
}

TEST(WindowServices, SetupFormLocalisesCaptionsAndFonts) {
  rt::testing::Fixture fixture;
  // The shared font is set directly, so this test does not depend on the locale or on what
  // ChooseUIFont would pick.
  frame::InterfaceFont() = {"Arial", 8, 0};
  Localised& form = rt::Default<Localised>();
  frame::SetupForm(form);
  EXPECT_EQ(form.Caption(), "Layout Entwurf");
  EXPECT_EQ(form.Title.Caption(), "Netz/Bus:");
  EXPECT_EQ(form.Plain.Caption(), "Plain");
  EXPECT_EQ(form.Plain.GetFont().Name, "Arial");
  // Plain was made bold in its constructor, so this shows that SetupForm replaces the weight along
  // with the face.
  EXPECT_FALSE(form.Plain.GetFont().Bold);
  EXPECT_EQ(form.Field.Text(), "typed");  // a text box keeps its text
  EXPECT_EQ(form.Field.GetFont().Name, "Arial");

  // An empty face leaves the designed fonts; captions are still localised.
  rt::Release<Localised>();
  frame::InterfaceFont() = {"", 0, 0};
  // A new form is needed here, since the first one already carries Arial from the earlier
  // SetupForm.
  Localised& again = rt::Default<Localised>();
  frame::SetupForm(again);
  EXPECT_EQ(again.Title.GetFont().Name, "MS Sans Serif");
  EXPECT_EQ(again.Title.Caption(), "Netz/Bus:");
}

TEST(WindowServices, ShownFormsAndClearPicture) {
  rt::testing::Fixture fixture;
  frame_test::MainWindowScope scope;
  frame_test::TestMain& main = scope.main();
  main.Load();
  EXPECT_FALSE(frame::IsFormShown(main));  // loaded, hidden
  main.Show(0);
  EXPECT_TRUE(frame::IsFormShown(main));

  const int32_t dc = main.View.hDC();
  // Extents and origins get distinct values, so that one lost or swapped by ClearPicture shows up
  // in the checks below.
  win::SetWindowExtEx(dc, 1000, -1000);
  win::SetViewportExtEx(dc, 50, 50);
  win::SetWindowOrgEx(dc, 20, 30);
  win::SetViewportOrgEx(dc, 5, 6);
  frame::ClearPicture(main.View);
  win::POINT ext{}, vext{}, org{}, vorg{};
  // The Set calls return the previous value through their last argument, which is how the mapping
  // is read back. Each can be read only once this way, as the call overwrites what it reports.
  win::SetWindowExtEx(dc, 1, 1, &ext);
  win::SetViewportExtEx(dc, 1, 1, &vext);
  win::SetWindowOrgEx(dc, 0, 0, &org);
  win::SetViewportOrgEx(dc, 0, 0, &vorg);
  EXPECT_EQ(ext.x, 1000);
  EXPECT_EQ(ext.y, -1000);
  EXPECT_EQ(vext.x, 50);
  EXPECT_EQ(org.y, 30);
  EXPECT_EQ(vorg.x, 5);
}

TEST(DialogRoutines, CenterForm) {
  // The expected place is half the space left over: (15360 - 3000) / 2 = 6180 and (11520 - 2000) /
  // 2 = 4760. A height of 12000 would give -240, which becomes 0.
  struct Case {
    float width, height, left, top;
  };
  // The default screen is 15,360 x 11,520 twips.
  const Case cases[] = {
      {3000, 2000, 6180, 4760},
      {16000, 2000, 0, 4760},  // wider than the screen: at 0, not outside it
      {3000, 12000, 6180, 0},
  };
  for (const Case& c : cases) {
    rt::testing::Fixture fixture;
    Modal& form = rt::Default<Modal>();
    form.SetWidth(c.width);
    form.SetHeight(c.height);
    frame::CenterForm(form, nullptr);
    EXPECT_EQ(form.Left(), c.left) << c.width << " x " << c.height;
    EXPECT_EQ(form.Top(), c.top) << c.width << " x " << c.height;
    rt::Release<Modal>();
  }
}

TEST(DialogRoutines, ModalDialogCountsAndHidesTheInformationWindow) {
  rt::testing::Fixture fixture;
  KRN_ResetForTests();
  frame::UseLibrary(frame::kLayoutEditor);
  frame::Registry() = frame::AppRegistry{};
  frame_test::MainWindowScope scope;
  scope.main().Show(0);
  // With create false and no Info in existence, the callback returns the record unfilled, so that
  // merely asking for the window does not create it.
  frame::SetInformationWindow([](bool create) {
    frame::InformationWindow w;
    if (create || rt::Exists<Info>()) {
      w.form = &rt::Default<Info>();
      w.text = &rt::Default<Info>().F_TxtBuffer;
    }
    return w;
  });
  frame::ShowInfoText("Step 1\r\n", 0, 0);
  EXPECT_TRUE(rt::Default<Info>().Visible());
  EXPECT_EQ(rt::Default<Info>().F_TxtBuffer.Text(), "Step 1\r\n");

  std::string during;
  // The handler must be registered before ShowModalDialog, which returns only after the dialog has
  // closed. It reads the string while the dialog is up, then clicks Close to end it.
  rt::TheUser().OnShown("Modal", [&](rt::Form& f) {
    during = E_GetString("QRTLAYED");
    rt::TheUser().Click(static_cast<Modal&>(f).Close);
  });
  frame::ShowModalDialog(rt::Default<Modal>());
  // The last number is the modal depth: 1 while the dialog is shown and back to 0 once it has
  // ended.
  EXPECT_EQ(during, "Qarto32 - Test, 0, 0,-1, 1");
  EXPECT_EQ(std::string(E_GetString("QRTLAYED")), "Qarto32 - Test, 0, 0,-1, 0");
  EXPECT_FALSE(rt::Default<Modal>().Loaded());  // unloaded after it hid itself
  EXPECT_EQ(frame::DialogInitPending(), -1);
  EXPECT_FALSE(rt::Default<Info>().Visible());  // hidden, and not shown again
  // The callback is removed before Info is released, so nothing can reach or recreate the window
  // through it afterwards.
  frame::SetInformationWindow(nullptr);
  rt::Release<Info>();
  rt::Release<Modal>();
  KRN_ResetForTests();
}

// The wait ends when the dialog clears the flag, or when the dialog is gone
// without clearing it (the host's "EX" unloads every window).
TEST(DialogRoutines, WaitUntilCleared) {
  for (const bool unload : {false, true}) {
    SCOPED_TRACE(unload ? "unloaded" : "cleared");
    rt::testing::Fixture fixture;
    Modal& form = rt::Default<Modal>();
    form.Show(0);
    // The flag starts false, so the unloaded case passes only if WaitUntilCleared raises it itself
    // and keeps pumping until the click; returning at once would leave the form loaded. That
    // case's handler never touches the flag, so finding it false at the end shows that the wait
    // lowers it.
    bool waiting = false;
    form.Close.Click.connect([&] { unload ? form.Unload() : void(waiting = false); });
    // The click is queued ahead of the call, since the wait blocks this thread and only its own
    // message pumping can deliver it.
    rt::TheUser().Queued().AfterPumps(3).Click(form.Close);
    frame::WaitUntilCleared(waiting, form);
    EXPECT_FALSE(waiting);
    EXPECT_EQ(form.Loaded(), !unload);
    rt::Release<Modal>();
  }
}

}  // namespace

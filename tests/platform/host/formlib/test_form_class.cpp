// A class library with real forms for the tests of the job language. Its
// main window TESTMAIN has one control of each kind a script drives; every
// action writes what happened into the label L_Msg (and mouse events into
// L_Mouse), which the scripts check. TESTDLG is a modal dialog.
#include <string>

#include "platform/host.h"
#include "platform/host/protocol/text_fields.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/printer/printer.h"
#include "platform/runtime/surface/surface.h"
#include "platform/runtime/win32/screen.h"

// Puts two forms behind one COM class, so that a script can drive real controls and read back what
// happened. Menu picks and control events run the lambdas connected in TESTMAIN's constructor, and
// most of them end in Say, which overwrites L_Msg. TestFormClass shows the main window in Load,
// takes messages in NotifyMe and hands the window's NotifyClass event on to NotifyServer. Both
// forms are reached through rt::Default, so the class and the menu handlers work on the same
// instances until the destructor releases them.
RT_PROJECT("Qrtlayps", "Host Test")

namespace {

std::string Num(double v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

class TESTDLG : public rt::Form {
 public:
  TESTDLG() : rt::Form("TESTDLG") {
    SetCaption("Test dialog");
    SetBorderStyle(3);
    Move(3000, 3000, 4000, 2000);
    T_Value.Move(100, 100, 2000, 300);
    B_OK.SetCaption("OK");
    B_OK.Move(100, 600, 1000, 400);
    B_OK.SetDefault(true);
    B_Cancel.SetCaption("Cancel");
    B_Cancel.Move(1200, 600, 1000, 400);
    B_Cancel.SetCancel(true);
    // The result is stored before Unload, so it is in place when M_Dialog's handler reads it after
    // Show returns.
    B_OK.Click.connect([this] {
      result = "ok " + T_Value.Text();
      Unload();
    });
    B_Cancel.Click.connect([this] {
      result = "cancel";
      Unload();
    });
  }
  rt::TextBox T_Value{this, "T_Value"};
  rt::CommandButton B_OK{this, "B_OK"};
  rt::CommandButton B_Cancel{this, "B_Cancel"};
  std::string result;
};

class TESTMAIN : public rt::Form {
 public:
  TESTMAIN() : rt::Form("TESTMAIN") {
    SetCaption("Test main window");
    SetBorderStyle(2);
    Move(0, 0, 12000, 9000);
    M_File.SetCaption("&File");
    // These items carry their own names as captions. The pop-up's items get separate captions
    // below, one of them with a question mark.
    for (auto* m : {&M_Hello, &M_Ask, &M_Dialog, &M_Popup, &M_Open, &M_Input, &M_Printer, &M_Print, &M_Map,
                    &M_MapMirror, &M_Err, &M_Beep, &M_Copy})
      m->SetCaption(m->Name());
    M_Pop.SetCaption("Pop");
    // Hidden as a menu of the window; M_Popup's handler still passes it to PopupMenu.
    M_Pop.SetVisible(false);
    M_PopA.SetCaption("Choose A?");
    M_PopB.SetCaption("Choose B");
    L_Msg.Move(100, 100, 6000, 300);
    L_Mouse.Move(100, 450, 6000, 300);
    B_Go.SetCaption("Go");
    B_Go.Move(100, 800, 1200, 400);
    T_Name.Move(1400, 800, 2000, 300);
    K_Flag.SetCaption("Flag");
    K_Flag.Move(3500, 800, 1200, 300);
    O_A.SetCaption("A");
    O_A.Move(100, 1300, 800, 300);
    O_B.SetCaption("B");
    O_B.Move(1000, 1300, 800, 300);
    L_Items.Move(100, 1700, 2000, 900);
    C_Pick.SetStyle(2);
    C_Pick.Move(2200, 1700, 1500, 300);
    S_Bar.Move(100, 2700, 3000, 250);
    S_Bar.SetMax(100);
    S_Bar.SetLargeChange(10);
    G_Grid.Move(3800, 1700, 3000, 1000);
    P_View.Move(100, 3100, 3000, 3000);
    // MapBoard passes ScaleWidth and ScaleHeight on as a viewport origin, which GDI counts in
    // device units, so this scale has to count pixels.
    P_View.SetScaleMode(3);
    D_File.Move(0, 0, 0, 0);

    Load.connect([this] {
      for (const char* s : {"alpha", "beta", "gamma"}) L_Items.AddItem(s);
      for (const char* s : {"one", "two"}) C_Pick.AddItem(s);
      G_Grid.SetRows(3);
      G_Grid.SetCols(3);
    });
    // Closing the window tells the server: the event runs the lambda connected in TestFormClass's
    // constructor, which calls NotifyServer. The strings are named variables because the event
    // takes non-const references.
    Unload.connect([this](int16_t&) {
      std::string name = "QRTLAYPS", cmd = "SHUTDOWN";
      NotifyClass.raise(name, cmd);
    });
    M_Hello.Click.connect([this] { Say("hello"); });
    M_Ask.Click.connect([this] { Say(rt::MsgBox("Proceed?", rt::vbYesNo) == rt::vbYes ? "yes" : "no"); });
    // The dialog is modal, so Show(1) comes back only when it has closed, and result then holds
    // "cancel" or "ok " with the text typed.
    M_Dialog.Click.connect([this] {
      auto& d = rt::Default<TESTDLG>();
      d.Show(1);
      Say("dialog " + d.result);
    });
    M_Popup.Click.connect([this] {
      // Reset first, so that a menu closed without a choice reports "popup none" and not the pick
      // of an earlier run. The handlers of M_PopA and M_PopB must have run by the time PopupMenu
      // returns.
      picked = "none";
      PopupMenu(M_Pop);
      Say("popup " + picked);
    });
    M_PopA.Click.connect([this] { picked = "A"; });
    M_PopB.Click.connect([this] { picked = "B"; });
    M_Open.Click.connect([this] {
      // Cleared so that a cancelled dialog leaves the name empty and gives "no file"; otherwise a
      // name from an earlier opening could be reported.
      D_File.SetFileName("");
      D_File.ShowOpen();
      Say(D_File.FileName().empty() ? "no file" : "file " + D_File.FileTitle());
    });
    M_Input.Click.connect([this] { Say("input " + rt::InputBox("Your name?")); });
    M_Printer.Click.connect([this] {
      D_File.ShowPrinter();
      Say("copies " + std::to_string(D_File.Copies()));
    });
    M_Print.Click.connect([this] {
      rt::Printer().Print("page one");
      rt::Printer().EndDoc();
      Say("printed");
    });
    // Board units on the picture as a drawing context leaves them: 1,000
    // units a pixel, y up, the board origin at the bottom left corner, or at
    // the bottom right one for the mirrored view of the solder side.
    M_Map.Click.connect([this] { MapBoard(false); });
    M_MapMirror.Click.connect([this] { MapBoard(true); });
    // The error leaves the handler uncaught, and L_Msg keeps its former text.
    M_Err.Click.connect([] { rt::Raise(5); });
    M_Beep.Click.connect([] { rt::Beep(); });
    M_Copy.Click.connect([this] {
      rt::Clipboard().Clear();
      // Two pixels side by side, red and then green: the colour values hold red in the low byte.
      rt::Clipboard().SetData(rt::Picture::FromPixels(2, 1, {0x0000FF, 0x00FF00}), 2);
      Say("copied");
    });
    B_Go.Click.connect([this] { Say("go"); });
    L_Mouse.DblClick.connect([this] { Say("double label"); });
    // Say writes to L_Msg and not to T_Name, so this handler does not set itself off again.
    T_Name.Change.connect([this] { Say("text " + T_Name.Text()); });
    K_Flag.Click.connect([this] { Say("flag " + std::to_string(K_Flag.Value())); });
    O_A.Click.connect([this] { Say("option A"); });
    O_B.Click.connect([this] { Say("option B"); });
    L_Items.Click.connect([this] { Say("item " + L_Items.List(L_Items.ListIndex())); });
    C_Pick.Click.connect([this] { Say("pick " + C_Pick.List(C_Pick.ListIndex())); });
    S_Bar.Change.connect([this] { Say("bar " + std::to_string(S_Bar.Value())); });
    G_Grid.Click.connect(
        [this] { Say("cell " + std::to_string(G_Grid.Row()) + "," + std::to_string(G_Grid.Col())); });
    G_Grid.DblClick.connect([this] { Say("double cell"); });
    P_View.MouseDown.connect([this](int16_t b, int16_t s, float x, float y) { Mouse("D", b, s, x, y); });
    P_View.MouseMove.connect([this](int16_t b, int16_t s, float x, float y) { Mouse("M", b, s, x, y); });
    P_View.MouseUp.connect([this](int16_t b, int16_t s, float x, float y) { Mouse("U", b, s, x, y); });
    // Appended to the text that Mouse builds, so a script can check where the click came among the
    // button events.
    P_View.Click.connect([this] { L_Mouse.SetCaption(L_Mouse.Caption() + " C"); });
  }

  // Replaces the text, so a script sees the latest action only. NotifyMe calls it from outside the
  // form too.
  void Say(const std::string& s) { L_Msg.SetCaption(s); }
  // The map mode comes first because GDI ignores extents under its fixed modes. With these extents
  // the board point (2000, 5000) lands on pixel x = 2, y = ScaleHeight - 5; the mirrored view
  // negates the x extent and moves the origin to the right edge, giving x = ScaleWidth - 2.
  void MapBoard(bool mirrored) {
    const int32_t hdc = P_View.hDC();
    rt::gdi::SetMapMode(hdc, 8);
    rt::gdi::SetWindowOrgEx(hdc, 0, 0);
    rt::gdi::SetWindowExtEx(hdc, mirrored ? -1000 : 1000, -1000);
    rt::gdi::SetViewportOrgEx(hdc, mirrored ? static_cast<int32_t>(P_View.ScaleWidth()) : 0,
                              static_cast<int32_t>(P_View.ScaleHeight()));
    rt::gdi::SetViewportExtEx(hdc, 1, 1);
    Say("mapped");
  }
  void Mouse(const char* what, int16_t b, int16_t s, float x, float y) {
    L_Mouse.SetCaption(L_Mouse.Caption() + (L_Mouse.Caption().empty() ? "" : " ") + what + std::to_string(b) +
                       "/" + std::to_string(s) + "@" + Num(x) + "," + Num(y));
  }

  // Members are constructed in the order of declaration, so a parent menu has to stand before the
  // items that take its address.
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Hello{&M_File, "M_Hello"};
  rt::Menu M_Ask{&M_File, "M_Ask"};
  rt::Menu M_Dialog{&M_File, "M_Dialog"};
  rt::Menu M_Popup{&M_File, "M_Popup"};
  rt::Menu M_Open{&M_File, "M_Open"};
  rt::Menu M_Input{&M_File, "M_Input"};
  rt::Menu M_Printer{&M_File, "M_Printer"};
  rt::Menu M_Print{&M_File, "M_Print"};
  rt::Menu M_Map{&M_File, "M_Map"};
  rt::Menu M_MapMirror{&M_File, "M_MapMirror"};
  rt::Menu M_Err{&M_File, "M_Err"};
  rt::Menu M_Beep{&M_File, "M_Beep"};
  rt::Menu M_Copy{&M_File, "M_Copy"};
  rt::Menu M_Pop{this, "M_Pop"};
  rt::Menu M_PopA{&M_Pop, "M_PopA"};
  rt::Menu M_PopB{&M_Pop, "M_PopB"};
  rt::Label L_Msg{this, "L_Msg"};
  rt::Label L_Mouse{this, "L_Mouse"};
  rt::CommandButton B_Go{this, "B_Go"};
  rt::TextBox T_Name{this, "T_Name"};
  rt::CheckBox K_Flag{this, "K_Flag"};
  rt::OptionButton O_A{this, "O_A"};
  rt::OptionButton O_B{this, "O_B"};
  rt::ListBox L_Items{this, "L_Items"};
  rt::ComboBox C_Pick{this, "C_Pick"};
  rt::HScrollBar S_Bar{this, "S_Bar"};
  rt::MSGrid G_Grid{this, "G_Grid"};
  rt::PictureBox P_View{this, "P_View"};
  rt::CommonDialog D_File{this, "D_File"};
  rt::Event<std::string&, std::string&> NotifyClass{this, "NotifyClass"};
  std::string picked;
};

class TestFormClass : public host::ComClass {
 public:
  // The lambda keeps a pointer to this object, so the main form must not outlive it; the
  // destructor sees to that.
  TestFormClass() {
    rt::Default<TESTMAIN>().NotifyClass.connect(
        [this](std::string& a, std::string& c) { NotifyServer(a, c); });
  }
  // The forms go in the destructor's body, before the members are destroyed, so token_ still
  // counts this instance while they are released.
  ~TestFormClass() override {
    rt::Release<TESTMAIN>();
    rt::Release<TESTDLG>();
  }

  // The first field names the addressee, the second the command. Messages to others, or with fewer
  // than two fields, are dropped, as are unknown commands. From sender X the fields QRTLAYPS, MSG,
  // hi show "from X: hi".
  void NotifyMe(std::string& Aname, std::string& sCommand) override {
    const auto f = host::SplitFields(sCommand);
    if (f.size() < 2 || (f[0] != "QRTLAYPS" && f[0] != "All")) return;
    auto& main = rt::Default<TESTMAIN>();
    if (f[1] == "EX") {
      // Runs the form's Unload handler as well, so the server hears SHUTDOWN in answer.
      main.Unload();
    } else if (f[1] == "MSG" && f.size() > 2) {
      main.Say("from " + Aname + ": " + f[2]);
    } else if (f[1] == "SHELLRT") {
      std::string name = "QRTLAYRT", cmd = "SHELL,0";
      NotifyServer(name, cmd);
    }
  }
  std::string SeverPath() override { return path_; }
  void SetSeverPath(const std::string& p) override { path_ = p; }
  bool Load(int16_t& iMode) override {
    auto& main = rt::Default<TESTMAIN>();
    main.Show();
    // A window that did not come up makes the load fail, and its state is then left alone.
    if (!main.Shown()) return false;
    main.SetWindowState(iMode);
    return true;
  }

 private:
  std::string path_;
  rt::InstanceToken token_ = rt::ThisProject().AddInstance();
};

}  // namespace

// job_language_test.cpp registers the test library under this same class name, so the two must
// agree.
QRT_COM_SERVER("Qrtlayps.clsQrtlayps", TestFormClass)

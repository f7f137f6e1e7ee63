/*
 * Edits a net's name, marks and node text through shared state. FillNetEditDialog copies NetEdit,
 * NetData and the current net name into the controls, and Accept or Cancel writes the outcome back
 * there for the caller to read. The typed name is checked on Enter, on leaving the box and again
 * in Accept, so currentName_ holds the last name that passed. The guards loading_ and restoring_
 * keep events raised by the code's own changes from being handled as the user's.
 */
#include "layout/dialogs/layinet.h"

#include <string>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/library.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/data/editor_links.h"
#include "layout/data/net_text.h"
#include "layout/data/nets.h"
#include "layout/dialogs/laysnet.h"
#include "layout/modes/nets_mode.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int16_t kEnter = 13;
constexpr int32_t kPowerGround = 2;
constexpr int32_t kNamed = 4;
constexpr int32_t kBusMember = 8;
constexpr int32_t kNameLength = 15;
// The panel ends where the bus label does, 1050 + 225 = 1275; the node text begins right below.
constexpr int32_t kPanelHeight = 1275;
constexpr int32_t kBelowMainWindow = 315;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kBlue = 0x800000;

// Where the dialog was last closed, kept while the editor is open; top and
// left 0: not closed yet.
struct DialogPlace {
  // The pair is one value: a dialog closed at top 0 but left 600 still counts as placed.
  float top = 0;
  float left = 0;
};
DialogPlace& Place() {
  static DialogPlace place;
  return place;
}

}  // namespace

LAYINET::LAYINET() : rt::Form("LAYINET") {
  SetCaption("Qarto32 - Rename Net");
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 3210, 2895);
  frame::PlaceControls({
      {F_MenuPan, nullptr, "", 0, 0, 3210, kPanelHeight},
      {Frame1, "Netname:", "99932", 60, 0, 1800, 600},
      {F_NetName, nullptr, "", 120, 240, 1680, 300},
      {F_PwrGnd, "Pwr/Gnd:", "991087", 1920, 60, 1200, 255},
      {F_Named, "Named:   ", "99917", 1920, 345, 1200, 255},
      {F_Accept, "Accept", "99177", 60, 660, 1000, 360},
      {F_Cancel, "Cancel", "99388", 1140, 660, 1000, 360},
      {F_Bus, "", "", 60, 1050, 3060, 225},
      {F_TxtBuffer, nullptr, "", 0, kPanelHeight, 3210, 1620},
  });
  F_MenuPan.SetBorderStyle(0);
  F_Bus.SetForeColor(kYellow);
  F_Bus.SetBackColor(kBlue);
  F_Bus.SetVisible(false);
  F_Cancel.SetCancel(true);
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.SetScrollBars(3);
  F_TxtBuffer.SetHideSelection(false);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [this] { FillNetEditDialog(); });
  Resize.connect([this] { Form_Resize(); });
  F_NetName.GotFocus.connect([this] { nameHadFocus_ = true; });
  F_NetName.KeyPress.connect([this](int16_t& key) {
    if (key != kEnter) return;
    // Clearing the key swallows the Enter, so the text box does not process it as well.
    key = 0;
    ValidateNetName();
  });
  F_NetName.LostFocus.connect([this] {
    if (nameHadFocus_) ValidateNetName();
  });
  F_TxtBuffer.Change.connect([this] { F_TxtBuffer_Change(); });
  F_PwrGnd.Click.connect([this] { F_PwrGnd_Click(); });
  F_Named.Click.connect([this] { named_ = F_Named.Value() != 0; });
  F_Accept.Click.connect([this] { F_Accept_Click(); });
  F_Cancel.Click.connect([this] { F_Cancel_Click(); });
}

void LAYINET::Form_Load() {
  powerGround_ = false;
  named_ = false;
  nameHadFocus_ = false;
  // Holds off Form_Resize, which would otherwise rearrange controls and move the focus, until
  // FillNetEditDialog has finished.
  loading_ = true;
  const DialogPlace& p = Place();
  if (p.top == 0 && p.left == 0) {
    if (frame::HasMainForm()) {
      rt::Form& main = frame::MainForm().Window();
      Move(main.Left(), main.Top() + kBelowMainWindow);
    }
  } else {
    Move(p.left, p.top);
  }
}

void LAYINET::FillNetEditDialog() {
  const NetEditState& e = NetEdit();
  loading_ = true;
  // Setting the text raises Change, which in modes 0 and 2 would set it once more.
  restoring_ = true;
  F_TxtBuffer.SetText(NetData().netText);
  restoring_ = false;
  openingName_ = NetsMode().currentNetName;
  currentName_ = openingName_;
  F_NetName.SetText(currentName_);
  if (e.mode == 1) {
    SetCaption(frame::GetMessageText("Qarto32 - Edit Net", "99620"));
    F_PwrGnd.SetVisible(true);
    F_PwrGnd.SetEnabled(true);
    F_PwrGnd.SetValue(0);
    F_Named.SetEnabled(true);
    F_Named.SetValue(0);
    F_Bus.SetVisible(false);
  } else {
    SetCaption(e.mode == 2 ? frame::GetMessageText("Qarto32 - Nodes in Split Net", "99627")
                           : frame::GetMessageText("Qarto32 - Rename Net", "99629"));
    F_Named.SetValue((e.netFlags & kNamed) != 0 ? 1 : 0);
    // A bus member cannot be marked power/ground here: its box is cleared and hidden, and the bus
    // label is shown instead.
    if ((e.netFlags & kBusMember) != 0) {
      F_PwrGnd.SetValue(0);
      F_PwrGnd.SetVisible(false);
      F_PwrGnd.SetEnabled(false);
      F_Bus.SetVisible(true);
      int32_t member = 0;
      const int32_t bus = N_FindBusMember(e.netId, member);
      if (bus != 0) {
        F_Bus.SetCaption(frame::GetMessageText("in Bus: ", "99764") +
                         frame::ReadCString(O_GetName(N_Bus(bus))) +
                         frame::GetMessageText(" memb:", "99879") + rt::Str(member));
      }
    } else {
      F_PwrGnd.SetVisible(true);
      F_PwrGnd.SetEnabled(true);
      F_PwrGnd.SetValue((e.netFlags & kPowerGround) != 0 ? 1 : 0);
      F_Bus.SetVisible(false);
    }
  }
  // A box set to its own value raises no click: the flags follow the boxes.
  F_PwrGnd_Click();
  named_ = F_Named.Value() != 0;
  F_TxtBuffer.SetSelStart(e.selStart);
  F_TxtBuffer.SetSelLength(e.selLength);
  loading_ = false;
}

// Reduces the typed text to a legal, unused name and puts it back into the box. A name that
// already belongs to another net is reported and replaced by the opening name; text that yields no
// name only beeps and leaves currentName_ as it was.
void LAYINET::ValidateNetName() {
  // The name the net was opened with stays whole: a net named longer than a
  // typed name may be (as a schematic names it) is not renamed by passing
  // through the box.
  if (F_NetName.Text() == openingName_) {
    currentName_ = openingName_;
    return;
  }
  std::string padded = F_NetName.Text();
  // Padding or cutting to 15 characters and then stopping at the first space gives both limits at
  // once: "CLK 2" becomes "CLK", and a 17-letter name without spaces keeps its first 15, since
  // find returns npos.
  padded.resize(kNameLength, ' ');
  const std::string candidate = padded.substr(0, padded.find(' '));
  if (candidate.empty()) {
    rt::Beep();
    return;
  }
  currentName_ = candidate;
  if (currentName_ != openingName_) {
    int32_t error = 0, net = 0;
    // An error of 0 means a net was found, so here success of the search is the refusal.
    FindNetByName(error, net, currentName_);
    if (error == 0) {
      frame::ReportError(27, currentName_);
      currentName_ = openingName_;
    }
  }
  F_NetName.SetText(currentName_);
}

void LAYINET::F_TxtBuffer_Change() {
  // Only mode 1 lets the text be edited. In the other modes a change is undone by writing the
  // stored text back, and restoring_ stops that write from calling this handler endlessly.
  if (restoring_ || NetEdit().mode == 1) return;
  restoring_ = true;
  F_TxtBuffer.SetText(NetData().netText);
  restoring_ = false;
}

void LAYINET::F_PwrGnd_Click() {
  powerGround_ = F_PwrGnd.Value() != 0;
  // A power/ground net is also a named one, so the named box is ticked and locked while this mark
  // is set; clearing the mark unlocks it but leaves the tick.
  if (powerGround_) F_Named.SetValue(1);
  F_Named.SetEnabled(!powerGround_);
}

void LAYINET::StorePosition() { Place() = {Top(), Left()}; }

void LAYINET::F_Accept_Click() {
  // A name put into the box without the box losing the focus is checked as
  // leaving the box would check it.
  if (F_NetName.Text() != currentName_) ValidateNetName();
  NetData().netText = F_TxtBuffer.Text();
  // The 1 marks an accepted dialog, as Cancel stores 0. A power/ground net, being named too, gives
  // 1 + 2 + 4 = 7; a net without marks gives 1.
  NetEdit().flags = 1 + (powerGround_ ? kPowerGround : 0) + (named_ ? kNamed : 0);
  NetsMode().currentNetName = currentName_;
  StorePosition();
  Hide();
  // Last: the main window may unload this dialog while it handles the word.
  if (NetEdit().mode == 2 && Links().sendFrameCommand) Links().sendFrameCommand("C19");
}

void LAYINET::F_Cancel_Click() {
  NetData().netText.clear();
  NetEdit().flags = 0;
  StorePosition();
  Hide();
}

void LAYINET::Form_Resize() {
  if (loading_ || WindowState() == 1) return;
  const float width = ScaleWidth();
  const float height = ScaleHeight();
  // At or below the panel's height nothing is left for the text box, and its height would come out
  // zero or negative.
  if (width <= 2 || height <= kPanelHeight) return;
  F_MenuPan.Move(1, 0, width - 1, kPanelHeight);
  F_TxtBuffer.Move(1, kPanelHeight, width - 1, height - kPanelHeight);
  // Focus is set only on a visible form: to the text where it can be edited, otherwise to the
  // name.
  if (!Visible()) return;
  if (NetEdit().mode == 1) {
    F_TxtBuffer.SetFocus();
  } else {
    F_NetName.SetFocus();
  }
}

void ShowNetDialog(bool modal) {
  LAYINET& form = rt::Default<LAYINET>();
  // A modal Show returns once Accept or Cancel hides the form. Unloading it then makes the next
  // opening run Form_Load again.
  if (modal) {
    form.Show(1);
    form.Unload();
    return;
  }
  // Must be read before Show, which loads the form. A form that was already loaded gets no new
  // load, so a pending fill is done here by hand.
  const bool wasLoaded = form.Loaded();
  form.Show(0);
  if (wasLoaded && frame::DialogInitPending() != 0) {
    frame::DialogInitPending() = 0;
    form.FillNetEditDialog();
  }
  win::SetWindowPos(form.hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
}

void ForgetNetDialogPlace() { Place() = {}; }

void LinkNetDialogs() {
  Links().showNetDialog = ShowNetDialog;
  Links().showNetPageWindow = ShowNetPageWindow;
}

}  // namespace layed

#include "layout/verify/layinfob.h"

#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

LAYINFOB::LAYINFOB() : rt::Form("LAYINFOB") {
  SetCaption("Qarto32 Info");
  SetTag("99635");
  SetBorderStyle(2);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 7200, 6000);
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.SetScrollBars(3);
  F_TxtBuffer.SetHideSelection(false);
  F_TxtBuffer.Move(15, 0, 7050, 5000);
  F_FClose.Move(15, 5015, 7050, 500);
  F_Return.SetCaption("Close");
  F_Return.SetTag("99422");
  F_Return.Move(2925, 60, 1200, 375);
  F_Return.SetDefault(true);
  F_Return.SetCancel(true);
  F_Return.Click.connect([this] { F_Return_Click(); });
  Resize.connect([this] { Form_Resize(); });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

// The text fills the window above the Close frame. A step that fails (a
// window smaller than the frame) ends the layout quietly; the steps before
// it stay.
void LAYINFOB::Form_Resize() {
  frame::SetupForm(*this);
  const double left = ScaleLeft(), top = ScaleTop(), width = ScaleWidth(), height = ScaleHeight();
  if (RT_TRY(F_TxtBuffer.Move(left + 1, top, width - 1, height - F_FClose.Height())) != 0) return;
  if (RT_TRY(F_FClose.Move(left + 1, F_TxtBuffer.Top() + F_TxtBuffer.Height() + 1, width - 1)) != 0) return;
  RT_TRY({
    F_TxtBuffer.Refresh();
    F_TxtBuffer.SetFocus();
  });
}

// Hidden, not unloaded: the text and the place stay for the next showing.
void LAYINFOB::F_Return_Click() {
  win::SetWindowPos(hWnd(), win::HWND_NOTOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  Hide();
}

void LinkInformationWindow() {
  frame::SetInformationWindow([](bool create) {
    frame::InformationWindow w;
    if (create || rt::Exists<LAYINFOB>()) {
      w.form = &rt::Default<LAYINFOB>();
      w.text = &rt::Default<LAYINFOB>().F_TxtBuffer;
    }
    return w;
  });
}

}  // namespace layed

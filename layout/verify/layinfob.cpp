#include "layout/verify/layinfob.h"

#include "frame/dialog_routines.h"
#include "frame/messages.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

LAYINFOB::LAYINFOB() : rt::Form("LAYINFOB") {
  SetCaption(frame::GetMessageText("Qarto32 Info", "99635"));
  Move(0, 0, 7200, 6000);
  F_TxtBuffer.SetMultiLine(true);
  F_TxtBuffer.Move(15, 0, 7050, 5000);
  F_FClose.Move(15, 5015, 7050, 500);
  F_Return.SetCaption(frame::GetMessageText("Close", "99422"));
  F_Return.Move(2925, 60, 1200, 375);
  F_Return.SetDefault(true);
  F_Return.SetCancel(true);
  F_Return.Click.connect([this] { F_Return_Click(); });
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

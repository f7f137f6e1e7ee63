/*
 * Prepares, centres and shows modal dialogs, and drives the information window. ShowModalDialog
 * runs PrepareDialog and then ShowCountedModal, which raises the shared depth in the registry for
 * as long as the form is open. The information window is reached through a callback stored by
 * SetInformationWindow; until one is set, the routines for that window do nothing.
 */
#include "frame/dialog_routines.h"

#include "frame/app_registry.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

namespace {
int32_t dialogInitPending = 0;
InformationWindowSource informationWindow;
}  // namespace

int32_t& DialogInitPending() { return dialogInitPending; }

void SetInformationWindow(InformationWindowSource source) { informationWindow = std::move(source); }

void ShowCounted(const std::function<void()>& show) {
  AppRegistry& r = Registry();
  ++r.modalDepth;
  PublishAppState(-1, -1);
  // The depth goes down again also when the dialog fails.
  struct Lower {
    ~Lower() {
      --Registry().modalDepth;
      // An exception leaving a destructor would end the program, so a failed publish has to be
      // contained here.
      RT_TRY(PublishAppState(-1, -1));
    }
  } lower;
  show();
}

void ShowCountedModal(rt::Form& form) {
  ShowCounted([&form] {
    form.Show(1);
    form.Unload();
  });
}

void ShowModalDialog(rt::Form& form) {
  PrepareDialog(form);
  ShowCountedModal(form);
}

void PrepareDialog(rt::Form& form) {
  rt::Screen().SetMousePointer(kHourglass);
  if (informationWindow) {
    // Asks with false so that a window is not created just to be hidden.
    const InformationWindow info = informationWindow(false);
    if (info.form != nullptr && IsFormShown(*info.form)) info.form->Hide();
  }
  dialogInitPending = -1;
  CenterForm(form, nullptr);
  rt::Screen().SetMousePointer(kDefaultPointer);
}

void CenterForm(rt::Form& form, rt::Form* owner) {
  (void)owner;
  const double screenWidth = rt::Screen().Width();
  const double screenHeight = rt::Screen().Height();
  // A form larger than the screen is placed at 0, not outside it.
  const double top = (screenHeight - form.Height()) / 2;
  const double left = (screenWidth - form.Width()) / 2;
  form.SetTop(top > 0 ? top : 0);
  // A screen 12000 wide and a form 15000 wide give left = -1500, which becomes 0.
  form.SetLeft(left > 0 ? left : 0);
}

void AddSizingBorder(int32_t hWnd, rt::Form& owner) {
  const int32_t style = win::GetWindowLongA(hWnd, win::GWL_STYLE);
  win::SetWindowLongA(hWnd, win::GWL_STYLE, style | win::WS_THICKFRAME);
  // The new border takes effect only with SWP_FRAMECHANGED; the other flags keep position, size
  // and z-order, so the zeros and the owner's handle have no effect.
  win::SetWindowPos(hWnd, owner.hWnd(), 0, 0, 0, 0,
                    win::SWP_FRAMECHANGED | win::SWP_NOZORDER | win::SWP_NOMOVE | win::SWP_NOSIZE);
}

void ShowInfoText(const std::string& text, int32_t x, int32_t y) {
  (void)x;
  (void)y;
  if (!informationWindow) return;
  const InformationWindow info = informationWindow(true);
  if (info.form == nullptr || info.text == nullptr) return;
  info.form->Show(0);
  win::SetWindowPos(info.form->hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
  info.text->SetText(text);
}

void RefreshInfoWindow() {
  if (!informationWindow) return;
  const InformationWindow info = informationWindow(false);
  if (info.form != nullptr) info.form->Refresh();
}

void WaitUntilCleared(bool& flag, const rt::Form& dialog) {
  flag = true;
  // Testing Loaded and Shown as well ends the wait when the dialog goes away without clearing the
  // flag.
  rt::WaitWhile([&] { return flag && dialog.Loaded() && dialog.Shown(); },
                "a window that clears the wait flag");
  flag = false;
}

}  // namespace frame

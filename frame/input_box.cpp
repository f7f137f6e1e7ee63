/*
 * Asks the user for one line of text in a modal box. ShowInputBox fills the shared default
 * instance and shows it; the Accept and Cancel handlers leave their result in answer_ and unload
 * the box. Once Show returns, TakeAnswer fetches that result and empties it for the next call.
 * CheckAbortKey is independent of the box and polls the keyboard directly.
 */
#include "frame/input_box.h"

#include <cmath>

#include "frame/app_registry.h"
#include "frame/help.h"
#include "frame/library.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

namespace {
constexpr int16_t kEnter = 13;
constexpr int16_t kF1 = 112;
constexpr int16_t kCtrl = 2;
constexpr int32_t kF10 = 0x79;
constexpr int32_t kButtonFace = static_cast<int32_t>(0x8000000F);
}  // namespace

QrtInpBG::QrtInpBG() : rt::Form("QrtInpBG") {
  SetBorderStyle(4);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetShowInTaskbar(false);
  // The form must see keys before the focused control does; Form_KeyDown and Form_KeyUp depend on
  // it.
  SetKeyPreview(true);
  Move(0, 0, 8070, 1215);
  Picture1.Move(60, 30, 6600, 480);
  Picture1.SetBorderStyle(0);
  Picture1.SetEnabled(false);
  InpPrompt.Move(0, 0, 6600, 480);
  InpPrompt.SetLocked(true);
  InpPrompt.SetMultiLine(true);
  InpPrompt.SetBackColor(kButtonFace);
  InpText.Move(60, 540, 6600, 315);
  InpText.SetHideSelection(false);
  InpOK.Move(6720, 30, 1215, 375);
  InpOK.SetCaption("Accept");
  InpOK.SetTag("99177");
  InpOK.SetDefault(true);
  InpCancel.Move(6720, 450, 1215, 375);
  InpCancel.SetCaption("Cancel");
  InpCancel.SetTag("99388 ");
  InpCancel.SetCancel(true);
  Load.connect([this] { Form_Load(); });
  Activate.connect([this] { Form_Activate(); });
  KeyDown.connect([this](int16_t& k, int16_t s) { Form_KeyDown(k, s); });
  KeyUp.connect([this](int16_t& k, int16_t s) { Form_KeyUp(k, s); });
  InpOK.Click.connect([this] { InpOK_Click(); });
  InpCancel.Click.connect([this] { InpCancel_Click(); });
}

void QrtInpBG::Form_Load() {
  SetupForm(*this);
  const double screenWidth = rt::Screen().Width();
  const double screenHeight = rt::Screen().Height();
  if (Registry().modalDepth != 0) {
    // With a modal window already open the box is centred: a height of 1215 on a screen 11520 high
    // gives a top of 5152.5.
    SetTop(std::abs(Height() - screenHeight) / 2);
    SetLeft(std::abs(Width() - screenWidth) / 2);
    return;
  }
  double top = 0;
  double left = 0;
  if (HasMainForm()) {
    top = MainForm().Window().Top();
    left = MainForm().Window().Left();
  }
  // Pulls the box back inside the right and bottom edges. A box 8070 wide at left 8000 on a screen
  // 15360 wide moves to 7290.
  if (top + Height() > screenHeight) top = screenHeight - Height();
  if (left + Width() > screenWidth) left = screenWidth - Width();
  SetTop(top);
  SetLeft(left);
}

void QrtInpBG::Form_Activate() {
  RT_TRY(InpText.SetFocus());
  // The zero position and size are ignored because of SWP_NOMOVE and SWP_NOSIZE; only the stacking
  // order changes.
  win::SetWindowPos(hWnd(), win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
}

void QrtInpBG::Form_KeyDown(int16_t& keyCode, int16_t shift) {
  (void)shift;
  if (keyCode != kEnter) return;
  // The key is taken here, so the default button does not accept a second time.
  keyCode = 0;
  InpOK_Click();
}

void QrtInpBG::Form_KeyUp(int16_t& keyCode, int16_t shift) {
  if (keyCode == kF1 && shift == kCtrl) ShowCurrentHelp();
}

void QrtInpBG::InpOK_Click() {
  // The text is taken before Unload, while the control still holds it.
  answer_ = rt::Trim(InpText.Text());
  Unload();
}

void QrtInpBG::InpCancel_Click() {
  answer_.clear();
  Unload();
}

std::string ShowInputBox(const std::string& prompt, const std::string& heading,
                         const std::string& defaultText) {
  QrtInpBG& box = rt::Default<QrtInpBG>();
  box.InpPrompt.SetText(rt::Trim(heading).empty() ? prompt : heading + "\r\n" + prompt);
  box.InpText.SetText(defaultText);
  box.InpText.SetSelStart(0);
  // The whole default is selected, so the first typed character replaces it.
  box.InpText.SetSelLength(rt::Len(defaultText));
  box.Show(1);
  const std::string answer = box.TakeAnswer();
  return answer.empty() ? std::string() : rt::Trim(answer);
}

bool CheckAbortKey() {
  // Bit 0x8000 means down now, bit 1 pressed since the last call. The unsigned cast keeps the sign
  // bit from spreading when the value widens.
  const auto s = static_cast<uint16_t>(win::GetAsyncKeyState(kF10));
  return (s & 0x8001u) != 0;
}

}  // namespace frame

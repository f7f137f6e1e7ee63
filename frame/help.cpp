/*
 * Keeps the help file path and current context number and passes them to the help viewer.
 * SetMenuHelpContext records a menu position and displays it at once if a kernel switch is on;
 * otherwise it is shown by ShowCurrentHelp. SetHelpFilePath has to run before a topic is
 * displayed, as the path starts out empty.
 */
#include "frame/help.h"

#include "frame/library.h"
#include "frame/message_box.h"
#include "frame/settings.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

namespace {
HelpState helpState;

int32_t ImmediateHelpSwitch() {
  int32_t value = 0;
  // The fixed offset ties this read to the layout of the kernel's table.
  E_MemCopy(&value, static_cast<const char*>(E_SysTable(12)) + 2044, 4);
  return value;
}

void DisplayCurrentTopic() {
  const int32_t hWnd = MainForm().Window().hWnd();
  H_DispTopic(hWnd, helpState.helpFilePath.c_str(), helpState.currentContext);
  PositionHelpWindow(hWnd, helpState.helpFilePath);
}
}  // namespace

HelpState& Help() { return helpState; }

bool CheckHelpLimits(int32_t M, int32_t S, int32_t T, int32_t ST) {
  const std::string text = HelpLimitsText(M, S, T, ST);
  if (text.empty()) return true;
  ShowMessageBox(text, kButtonsOk, "");
  return false;
}

void SetMenuHelpContext(int32_t M, int32_t S, int32_t T, int32_t ST) {
  const int32_t immediate = ImmediateHelpSwitch();
  // A position beyond the limits leaves the previous context in place.
  if (!CheckHelpLimits(M, S, T, ST)) return;
  // Menu 2, submenu 3 without a tool gives 13301 + 2 * 133 + 2 = 13569.
  helpState.currentContext = HelpContextId(M, S, T, ST);
  if (immediate != 0) DisplayCurrentTopic();
}

void ShowCurrentHelp() { DisplayCurrentTopic(); }

void PositionHelpWindow(int32_t hWnd, const std::string& helpFile) {
  win::WinHelpA(hWnd, helpFile.c_str(), win::HELP_COMMAND, "PositionWindow(600, 150, 400, 800, 1, \"main\")");
}

void CloseHelp(int32_t hWnd, const std::string& helpFile) {
  win::WinHelpA(hWnd, helpFile.c_str(), win::HELP_QUIT, 0);
}

void CallWinHelp(const std::string& helpFile, int32_t command, const std::string& data) {
  win::WinHelpA(MainForm().Window().hWnd(), helpFile.c_str(), command, data.c_str());
}

void SetHelpFilePath() {
  helpState.helpFilePath = rt::Trim(Settings().programDirectory + "\\" + Library().fileName + ".HLP");
}

}  // namespace frame

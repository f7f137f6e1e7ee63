// Help topics numbered by position in the command tree (menu, submenu,
// tool, subtool); the last registered position is shown on Ctrl+F1.
#pragma once

#include <cstdint>
#include <string>

namespace frame {

struct HelpState {
  std::string helpFilePath;
  int32_t currentContext = 0;
};
HelpState& Help();

int32_t HelpContextId(int32_t M, int32_t S, int32_t T, int32_t ST);
// The limit message for a position, "" when it is within the limits.
std::string HelpLimitsText(int32_t M, int32_t S, int32_t T, int32_t ST);
bool CheckHelpLimits(int32_t M, int32_t S, int32_t T, int32_t ST);
void SetMenuHelpContext(int32_t M, int32_t S, int32_t T, int32_t ST);
void ShowCurrentHelp();
void PositionHelpWindow(int32_t hWnd, const std::string& helpFile);
void CloseHelp(int32_t hWnd, const std::string& helpFile);
void CallWinHelp(const std::string& helpFile, int32_t command, const std::string& data);
// Trim(ProgramDirectory & "\" & library file name & ".HLP")
void SetHelpFilePath();

}  // namespace frame

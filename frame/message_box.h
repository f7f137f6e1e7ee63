// The frame's message boxes: one place where the frame asks the user.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace frame {

inline constexpr int32_t kButtonsOk = 0;
inline constexpr int32_t kButtonsYesNo = 4;
inline constexpr int32_t kSystemModal = 4096;
inline constexpr int32_t kAnswerOk = 1;
inline constexpr int32_t kAnswerYes = 6;
inline constexpr int32_t kAnswerNo = 7;

// Shows a modal box (buttons + icon + style as the platform's MsgBox takes
// them); an empty title is the library's application title. Returns the
// button pressed.
int32_t ShowMessageBox(const std::string& prompt, int32_t buttons, const std::string& title);

}  // namespace frame

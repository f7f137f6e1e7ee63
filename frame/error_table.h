// The numbered error messages: the table of codes, and the boxes that show
// them, the file error boxes and the yes/no question.
#pragma once

#include <cstdint>
#include <string>

namespace frame {

inline constexpr int32_t kIconNone = 0;
inline constexpr int32_t kIconCritical = 16;
inline constexpr int32_t kIconQuestion = 32;
inline constexpr int32_t kIconExclamation = 48;

struct ErrorMessage {
  std::string text;
  int32_t icon = kIconNone;
};

// The text and icon of `code` with `name` placed as its row says; a code not
// in the table gives "Unknown Error" with the critical icon.
ErrorMessage ComposeError(int32_t code, const std::string& name);

// Texts the error-box titles are built from: the application title (message
// 99814, looked up when the main window loads) and the current mode name.
struct ErrorTitles {
  std::string applicationTitle;
  std::string currentModeName;
};
ErrorTitles& Titles();
// "Qarto32 - " & application title & " (" & mode name & ")"
std::string ErrorBoxTitle();

void ReportError(int32_t code, const std::string& name);
bool AskYesNo(const std::string& question);
// The file error boxes, titled with the description of the run-time error
// that caused the failure (the last error caught).
void ReportReadError(const std::string& fileName);
void ReportWriteError(const std::string& fileName);

}  // namespace frame

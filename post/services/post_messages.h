// The post-processor's numbered message box: a code selects the text, the
// icon and where the caller's detail goes.
#pragma once

#include <cstdint>
#include <string>

namespace layps {

// What the box titles are made of: the application title ("Postprocessing",
// looked up when the main window loads) and the caption of the operation
// running now (empty when none).
struct PostTitleTexts {
  std::string applicationTitle;
  std::string operationCaption;
};
PostTitleTexts& PostTitles();

struct PostMessage {
  std::string text;
  int32_t icon = 0;
};
// The text and icon of `code`; an unknown code gives "Unknown Error".
PostMessage ComposePostMessage(int32_t code, const std::string& detail);
// "Qarto32 " & application title & "(" & operation caption & ")"
std::string PostMessageTitle();
void ShowPostMessage(int32_t code, const std::string& detail);

}  // namespace layps

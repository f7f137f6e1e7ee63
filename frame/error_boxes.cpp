/*
 * Shows the error boxes and the yes/no question, with wording from the error table or the message
 * lookup. The file boxes take their title from rt::Err(), so callers must set it to the failure
 * first.
 */
#include <string>

#include "frame/error_table.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "platform/runtime/basic/errors.h"

namespace frame {

void ReportError(int32_t code, const std::string& name) {
  const ErrorMessage m = ComposeError(code, name);
  ShowMessageBox(m.text, m.icon, ErrorBoxTitle());
}

bool AskYesNo(const std::string& question) {
  // Any answer other than Yes counts as no.
  return ShowMessageBox(question, kButtonsYesNo + kIconQuestion, Titles().currentModeName) == kAnswerYes;
}

void ReportReadError(const std::string& fileName) {
  ShowMessageBox(GetMessageText("Can't read file: ", "99365") + fileName, kIconExclamation,
                 rt::Err().Description());
}

void ReportWriteError(const std::string& fileName) {
  ShowMessageBox(GetMessageText("Can't create/write to file: ", "99335") + fileName, kIconExclamation,
                 rt::Err().Description());
}

}  // namespace frame

/*
 * Turns a message code and a text into one modal box. Depending on the code, the text becomes part
 * of the message, the whole message or the title.
 */
#include "post/editor/pictures/bitmap_messages.h"

#include "frame/message_box.h"
#include "frame/messages.h"
#include "platform/runtime/basic/errors.h"

namespace layps {

namespace {

constexpr int32_t kExclamation = 48;

}  // namespace

void ShowBitmapMessage(int32_t code, const std::string& text) {
  // Taken before the message lookups, so the titles describe the failure that led here and not a
  // later error.
  const std::string error = rt::Err().Description();
  switch (code) {
    case 48:
      frame::ShowMessageBox(frame::GetMessageText("Can't Load file: ", "99354") + text,
                            frame::kButtonsOk | kExclamation, error);
      break;
    case 68:
      frame::ShowMessageBox(frame::GetMessageText("Insert disk in drive", "99778") + " " + text,
                            frame::kButtonsOk, error);
      break;
    case 76: frame::ShowMessageBox(text, frame::kButtonsOk, ""); break;
    case 65000:
      frame::ShowMessageBox(frame::GetMessageText("Sorry! bitmap size greater 64Kb", "991240"),
                            frame::kButtonsOk, text);
      break;
    default: break;
  }
}

}  // namespace layps

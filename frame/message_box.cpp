/*
 * Passes the frame's questions to the runtime's MsgBox and returns its answer.
 */
#include "frame/message_box.h"

#include "platform/runtime/dialogs/dialogs.h"

namespace frame {

int32_t ShowMessageBox(const std::string& prompt, int32_t buttons, const std::string& title) {
  return rt::MsgBox(prompt, buttons, title);
}

}  // namespace frame

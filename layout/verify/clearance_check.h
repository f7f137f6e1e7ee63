// The clearance check run: the window LAYCHCKE with its two mailboxes (the
// command words "BrdChk", "BlkChk", "SngChk" in F_Cmdtxt, "CN" in F_Cancel),
// the two passes (the copper, then the pour outlines), the engine called per
// selected layer, cancellation and the result line.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// -1 while the check handles a command word, else 0; the main window
// forwards the cancel key while it is set.
int32_t& CheckBusy();
// Writes "" and then "CN" into the check window's cancel box, which asks
// whether to cancel.
void RequestClearanceCheckCancel();
// Loads the check window and writes `first` and then `word` into its command
// box; the whole check runs inside that write.
void SendCheckCommand(const std::string& first, const std::string& word);
// A blank and the text on the main window's message line, repainted at once.
void ShowCheckProgress(const std::string& text);

class LAYCHCKE : public rt::Form {
 public:
  LAYCHCKE();

  rt::TextBox F_Cmdtxt{this, "F_Cmdtxt"};
  rt::TextBox F_Cancel{this, "F_Cancel"};

 private:
  void F_Cmdtxt_Change();
  void F_Cancel_Change();
};

}  // namespace layed

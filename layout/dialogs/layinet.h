// The net dialog: shows the net text, lets it be edited in mode 1 with the
// faulty item selected, and hands back the text, the net's status bits and
// the typed net name.
#pragma once

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYINET : public rt::Form {
 public:
  LAYINET();

  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};
  rt::TextBox F_NetName{this, "F_NetName"};
  rt::CheckBox F_PwrGnd{this, "F_PwrGnd"};
  rt::CheckBox F_Named{this, "F_Named"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void Form_Activate();
  void F_TxtBuffer_Change();
  void F_PwrGnd_Click();
  void F_Accept_Click();
  void F_Cancel_Click();

  bool restoring_ = false;
};

// Shows the net dialog (modal or not) and unloads it when it returns.
void ShowNetDialog(bool modal);
// The design-data routines reach the net dialog and the net page window
// through these.
void LinkNetDialogs();

}  // namespace layed

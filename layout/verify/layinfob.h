// The information window LAYINFOB: a longer text shown modeless and on top,
// filled only through the frame's ShowInfoText.
#pragma once

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYINFOB : public rt::Form {
 public:
  LAYINFOB();

  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};
  rt::Frame F_FClose{this, "F_FClose"};
  rt::CommandButton F_Return{&F_FClose, "F_Return"};

 private:
  void F_Return_Click();
  void Form_Resize();
};

// Makes LAYINFOB the window of the frame's ShowInfoText.
void LinkInformationWindow();

}  // namespace layed

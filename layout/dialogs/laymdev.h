// The gate and pin chooser of the part dialog: the part's gates with their
// schematic symbols (a first row for the supply pins) and the pins of the
// selected row; Accept hands back the selected gate's symbol name.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYMDEV : public rt::Form {
 public:
  LAYMDEV();

  rt::MSGrid F_Device{this, "F_Device"};
  rt::MSGrid F_Pins{this, "F_Pins"};
  rt::Label F_LaySmbLabel{this, "F_LaySmbLabel"};
  rt::Label F_LaySmb{this, "F_LaySmb"};
  rt::Label F_PrefixLabel{this, "F_PrefixLabel"};
  rt::Label F_Prefix{this, "F_Prefix"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  void SelectRow(int32_t row);

 private:
  void ShowPart();
  void Finish(bool accept);

  bool unreadable_ = false;  // the part no longer reads: closed not accepted
};

}  // namespace layed

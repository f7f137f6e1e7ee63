// "Global Pattern Parameters": per placement pattern of each side, whether
// the placement engine may rotate the components it places there.
#pragma once

#include <array>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class PLLGPARA : public rt::Form {
 public:
  PLLGPARA();

  rt::ControlArray<rt::Frame> F_CompSide{this, "F_CompSide", 0, 0};
  rt::ControlArray<rt::Frame> F_SoldSide{this, "F_SoldSide", 1, 1};
  // Patterns 1 to 4 of the component side, then of the solder side; in each
  // pair index 0 is "Rotate" and 1 "No rotate", in the order of
  // PlacementNoRotateFlags.
  std::array<rt::ControlArray<rt::Frame>, 8> F_Grid;
  std::array<rt::ControlArray<rt::OptionButton>, 8> O_Rotate;
  rt::CommandButton Com_OK{this, "Com_OK"};
  rt::CommandButton Command2{this, "Command2"};

 private:
  void ShowFlags();
  void Com_OK_Click();
};

// Shows the dialog modally; Accept stores the flags, Cancel nothing.
void ShowPatternRotationDialog();

}  // namespace layed

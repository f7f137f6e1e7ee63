// RTOPTIM: the three weights of the optimisation pass's path cost (along the
// preferred axis, across it, per via), whole numbers 1..2000.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTOPTIM : public rt::Form {
 public:
  RTOPTIM();

  rt::ControlArray<rt::Label> Lab_Cost{this, "Lab_Cost", 0, 1};
  rt::Label Label1{this, "Label1"};
  rt::ControlArray<rt::TextBox> Text_Cost{this, "Text_Cost", 0, 2};
  rt::CommandButton But_Accept{this, "But_Accept"};
  rt::CommandButton But_Cancel{this, "But_Cancel"};

 private:
  void ValidateCost(int32_t k);

  std::array<int32_t, 3> costs_{};
  std::array<bool, 3> typed_{};
};

}  // namespace layrt

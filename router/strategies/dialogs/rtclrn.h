// RTCLRN: the routing clearance.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTCLRN : public rt::Form {
 public:
  RTCLRN();

  rt::ComboBox LaClearance{this, "LaClearance"};
  rt::CommandButton BuAccept{this, "BuAccept"};
  rt::CommandButton BuCancel{this, "BuCancel"};

 private:
  void TakeClearance();

  // The value being edited, in whole units; Settings() gets it only on Accept.
  int32_t clearance_ = 0;
  // True from a key press until TakeClearance reads the box.
  bool typed_ = false;
};

}  // namespace layrt

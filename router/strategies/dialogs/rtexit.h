// RTExit: on closing the router window after routing, whether the routes go
// into the design, are dropped, or the window stays open.
#pragma once

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTExit : public rt::Form {
 public:
  RTExit();

  rt::CommandButton Command3{this, "Command3"};  // update the design and exit
  rt::CommandButton Command1{this, "Command1"};  // exit
  rt::CommandButton Command2{this, "Command2"};  // cancel
};

}  // namespace layrt

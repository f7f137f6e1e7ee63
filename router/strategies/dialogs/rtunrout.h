// RTUNROUT: the engine's list of the connections still unrouted, one a line,
// and its copy to the clipboard.
#pragma once

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTUNROUT : public rt::Form {
 public:
  RTUNROUT();

  rt::Frame ListFrame{this, "ListFrame"};
  rt::TextBox TeList{&ListFrame, "TeList"};
  rt::CommandButton F_Copy{this, "F_Copy"};
  rt::CommandButton CbOK{this, "CbOK"};
};

}  // namespace layrt

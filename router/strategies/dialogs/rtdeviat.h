// RTDeviat: the routing scheme (one axis, two axis, with vias, SMD only) and
// the wrong-layer cost, the percentage that limits how far a connection may
// run against its layer's preferred direction.
#pragma once

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTDeviat : public rt::Form {
 public:
  RTDeviat();

  rt::Frame SetUpLines{this, "SetUpLines"};
  rt::CheckBox ChOneAxis{&SetUpLines, "ChOneAxis"};
  rt::CheckBox ChTwoAxis{&SetUpLines, "ChTwoAxis"};
  rt::CheckBox ChVias{&SetUpLines, "ChVias"};
  rt::CheckBox ChSmd{&SetUpLines, "ChSmd"};
  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::HScrollBar PDevScroll{&Frame3D1, "PDevScroll"};
  rt::Label LabelLow{&Frame3D1, "LabelLow"};
  rt::Label LabelHigh{&Frame3D1, "LabelHigh"};
  rt::Label PDevPerSent{&Frame3D1, "PDevPerSent"};
  rt::CommandButton Com_Accept{this, "Com_Accept"};
  rt::CommandButton Com_Cancel{this, "Com_Cancel"};

 private:
  void Form_Load();
  void Com_Accept_Click();
};

}  // namespace layrt

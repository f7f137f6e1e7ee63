// The mechanical plot contents dialog: per board side whether it is
// plotted, and with which outlines, pad frames, hole outlines, notes and
// dimensions. Every change goes into the record at once; Execute starts the
// mechanical plot output.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGBRM : public rt::Form {
 public:
  POSTGBRM();

  rt::ControlArray<rt::CheckBox> F_SideONOFF{this, "F_SideONOFF", 0, 1};
  rt::ControlArray<rt::Frame> F_Cframe{this, "F_Cframe", 0, 1};
  rt::ControlArray<rt::CheckBox> F_BrdOut{this, "F_BrdOut", 0, 1};
  rt::ControlArray<rt::CheckBox> F_CmpOut{this, "F_CmpOut", 0, 1};
  rt::ControlArray<rt::CheckBox> F_PFrames{this, "F_PFrames", 0, 1};
  rt::ControlArray<rt::Frame> FrameFwidth{this, "FrameFwidth", 0, 1};
  rt::ControlArray<rt::ComboBox> F_Fwidth{this, "F_Fwidth", 0, 1};
  rt::ControlArray<rt::Frame> FrameFlayer{this, "FrameFlayer", 0, 1};
  rt::ControlArray<rt::ComboBox> F_Flayer{this, "F_Flayer", 0, 1};
  rt::ControlArray<rt::CheckBox> F_Holes{this, "F_Holes", 0, 1};
  rt::ControlArray<rt::Frame> FrameHwidth{this, "FrameHwidth", 0, 1};
  rt::ControlArray<rt::ComboBox> F_Hwidth{this, "F_Hwidth", 0, 1};
  rt::ControlArray<rt::CheckBox> F_Notes{this, "F_Notes", 0, 1};
  rt::ControlArray<rt::CheckBox> F_Dims{this, "F_Dims", 0, 1};
  rt::ControlArray<rt::CheckBox> F_Mirror{this, "F_Mirror", 0, 1};
  rt::CommandButton F_Exe{this, "F_Exe"};
  rt::CommandButton F_Return{this, "F_Return"};

 private:
  void Form_Load();
  void ShowSide(int16_t side);
  void EnableExecute();
  // Takes the typed width of a width box (0 < v <= 5,080,000) or beeps;
  // the box then shows the stored width.
  void TakeWidth(rt::ControlArray<rt::ComboBox>& boxes, int16_t side);
};

// Gerber > Define Mech.Plot: the dialog shown modally, unloaded after.
void DefineMechanicalPlot();

}  // namespace layps

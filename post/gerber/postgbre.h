// The Gerber output dialog: what a run will write, the output directory,
// the job report name, the used apertures and the action line; Continue
// starts the run, Cancel stops it, Close hides the dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGBRE : public rt::Form {
 public:
  POSTGBRE();

  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::Label F_Action{&Frame3D1, "F_Action"};
  rt::Frame Frame3D2{this, "Frame3D2"};
  rt::Label F_Output{&Frame3D2, "F_Output"};
  rt::Frame F_FResults{this, "F_FResults"};
  rt::MSGrid F_Artwrk{&F_FResults, "F_Artwrk"};
  rt::Label Label1{this, "Label1"};
  rt::Label F_JFname{this, "F_JFname"};
  rt::Frame Frame3D4{this, "Frame3D4"};
  rt::MSGrid Sizes{&Frame3D4, "Sizes"};
  rt::CheckBox F_AptLst{this, "F_AptLst"};
  rt::Label F_AFname{this, "F_AFname"};
  rt::CommandButton F_Continue{this, "F_Continue"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::CommandButton F_Return{this, "F_Return"};

  void InitGerberOutputDialog();
  void FillGerberOutputLists();
  // Continue, Cancel and Close as a run starts (true) or ends.
  void ShowRunning(bool running);

 private:
  void F_Cancel_Click();
  void F_Return_Click();
};

// The dialog's title text, "Gerber ASCII Output".
std::string& GerberDialogTitle();

}  // namespace layps

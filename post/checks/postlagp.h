// "Airgap for layer objects": the airgap of one artwork's layer objects set
// per object class (traces, pads, vias, planes, texts, the board outline)
// and written into the design on Accept.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTLAGP : public rt::Form {
 public:
  POSTLAGP();

  rt::Label LabelLayer{this, "LabelLayer"};
  rt::Label F_Lname{this, "F_Lname"};
  rt::CheckBox F_RefNetFunouts{this, "F_RefNetFunouts"};
  rt::Label LabelAirgap{this, "LabelAirgap"};
  rt::TextBox F_Agap{this, "F_Agap"};
  rt::MSGrid F_Player{this, "F_Player"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  int32_t artwork = 0;   // the artwork whose layer is changed, from 1
  bool applied = false;  // Accept wrote changed airgaps

 private:
  void SetUp();
  void ShowValues();
  void ChooseClass();
  void TakeValue();

  int32_t chosen_ = 0;  // the class row chosen, 1..8
  bool typed_ = false;
};

// Shows the dialog modally over artwork `index`; true when Accept wrote
// changed airgaps into the design (the view wants redrawing).
bool ShowLayerAirgapsDialog(int32_t index);

}  // namespace layps

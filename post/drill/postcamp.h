// The CAM extras dialog: which targets, coupons and frames the artworks
// carry (Yes/No rows), and their sizes and shifts in the display unit. It
// edits a copy of the current record; Accept makes the copy current and
// stores it in the design.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"
#include "post/drill/cam_extras.h"

namespace layps {

class POSTCAMP : public rt::Form {
 public:
  POSTCAMP();

  rt::MSGrid F_CAMParams{this, "F_CAMParams"};
  rt::MSGrid F_CAMParamsValues{this, "F_CAMParamsValues"};
  rt::Label F_ParamL{this, "F_ParamL"};
  rt::TextBox F_ParamV{this, "F_ParamV"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::CommandButton F_Default{this, "F_Default"};

  // The dialog's copy of the record.
  const CamExtrasRecord& Copy() const { return copy_; }

 private:
  void SetupCamGrids();
  void LoadCamParams();
  void ShowCamParams();
  void CommitParamValue();
  void ChooseItemRow();
  void ChooseValueRow();

  CamExtrasRecord copy_;
  int32_t valueRow_ = 0;
  bool edited_ = false;
  bool filling_ = false;
};

// Edit > Add Targets/Venting&Thieving Areas: the dialog, shown modally.
void ShowCamExtrasDialog();

}  // namespace layps

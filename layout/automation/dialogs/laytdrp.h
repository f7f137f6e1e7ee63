// "Tear Drop Autogeneration": the library's tear-drop options. Works on a copy
// taken at Load; Accept makes it the current options, Cancel drops it.
// LAYTDRP and the post-processor's POSTTDRP are one form: the post-processor
// shows the ratio with two decimals.
#pragma once

#include <cstdint>
#include <string>

#include "layout/automation/tear_drop_options.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYTDRP : public rt::Form {
 public:
  // `ratioFormat` empty: the display unit's number format.
  explicit LAYTDRP(std::string name = "LAYTDRP", std::string ratioFormat = "");

  rt::Frame Frame3D1{this, "Frame3D1"};
  // 0: only the selected placement layer, 1: all layers.
  rt::ControlArray<rt::OptionButton> F_TdpOption{&Frame3D1, "F_TdpOption", 0, 1};
  rt::CheckBox F_OnPads{&Frame3D1, "F_OnPads"};
  rt::CheckBox F_OnPadsSMD{&Frame3D1, "F_OnPadsSMD"};
  rt::CheckBox F_OnVias{&Frame3D1, "F_OnVias"};
  rt::Frame Frame3D2{this, "Frame3D2"};
  // 0: length from the pad size by the ratio, 1: fixed length.
  rt::ControlArray<rt::OptionButton> F_TdSOption{&Frame3D2, "F_TdSOption", 0, 1};
  rt::Label F_RatioL{&Frame3D2, "F_RatioL"};
  rt::TextBox F_Ratio{&Frame3D2, "F_Ratio"};
  rt::Label F_LengthL{&Frame3D2, "F_LengthL"};
  rt::TextBox F_Length{&Frame3D2, "F_Length"};
  rt::CheckBox F_Concave{&Frame3D2, "F_Concave"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void LoadTearDropForm();
  void ShowSizingFields();
  void ShowTearDropValues();
  void ApplyTearDropValue(int32_t field);

  TearDropOptionRecord working_;
  bool typed_ = false;
  std::string ratioFormat_;
};

class POSTTDRP : public LAYTDRP {
 public:
  POSTTDRP() : LAYTDRP("POSTTDRP", "0.00") {}
};

// Shows the dialog modally.
void ShowTearDropDialog();

}  // namespace layed

// "Dimensioning Parameters" (POSTBDIM): the unit and precision of a
// dimension's value, its unit name, prefix and suffix texts, the three text
// sizes, the arrowheads and the line width. Every edit changes the settings
// at once; Accept writes them to the settings file.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTBDIM : public rt::Form {
 public:
  POSTBDIM();

  rt::Frame FrameText{this, "FrameText"};
  rt::Label LabelDigits{&FrameText, "LabelDigits"};
  rt::ComboBox F_DmDigits{&FrameText, "F_DmDigits"};
  // 0 suffix, 1 prefix.
  rt::ControlArray<rt::CheckBox> F_DmExtraTf{&FrameText, "F_DmExtraTf", 0, 1};
  rt::ControlArray<rt::CommandButton> F_DmExtraTe{&FrameText, "F_DmExtraTe", 0, 1};
  // 0 the value, 1 the suffix, 2 the prefix.
  rt::ControlArray<rt::Label> LabelTsize{&FrameText, "LabelTsize", 0, 2};
  rt::ControlArray<rt::ComboBox> F_DmTsize{&FrameText, "F_DmTsize", 0, 2};
  rt::Frame FrameArrows{this, "FrameArrows"};
  rt::CheckBox F_DmArrow{&FrameArrows, "F_DmArrow"};
  // 0 length, 1 width.
  rt::ControlArray<rt::Label> LabelArrow{&FrameArrows, "LabelArrow", 0, 1};
  rt::ControlArray<rt::TextBox> F_DmArrowS{&FrameArrows, "F_DmArrowS", 0, 1};
  rt::Frame FrameUnit{this, "FrameUnit"};
  // 0 inch, 1 millimetre.
  rt::ControlArray<rt::OptionButton> F_DmUnit{&FrameUnit, "F_DmUnit", 0, 1};
  rt::CheckBox F_DmUtext{&FrameUnit, "F_DmUtext"};
  rt::Frame FrameLine{this, "FrameLine"};
  rt::TextBox F_DmLineW{&FrameLine, "F_DmLineW"};
  rt::CommandButton F_DmAccept{this, "F_DmAccept"};

 private:
  void SetControls();
  void ChooseUnit(int16_t unit);
  void ShowValues();
  void TakeArrow(int16_t field);
  void TakeLineWidth();
  void EditText(int16_t which);

  bool typed_ = false;
};

void ShowDimensionSettingsDialog();

}  // namespace layps

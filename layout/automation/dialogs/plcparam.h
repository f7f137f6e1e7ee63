// "Pattern Generation Parameters": the clearances, alignment and counts of
// the grid pattern the Placement Patterns mode builds from a picked
// component.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class PLCPARAM : public rt::Form {
 public:
  PLCPARAM();

  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::Frame Frame3D2{&Frame3D1, "Frame3D2"};
  rt::Frame Frame3D3{&Frame3D1, "Frame3D3"};
  rt::Frame Frame3D4{this, "Frame3D4"};
  // F_GG(0) by X, (1) by Y, (2) alignment, each in its own frame.
  std::array<rt::ControlArray<rt::ComboBox>, 3> F_GG;
  rt::Frame Frame3D5{this, "Frame3D5"};
  rt::ComboBox PlcParamGeneration{&Frame3D5, "PlcParamGeneration"};
  rt::Frame Frame3D6{this, "Frame3D6"};
  rt::Frame PlcParamColumnsLabel{&Frame3D6, "PlcParamColumnsLabel"};
  rt::TextBox PlcParamColumns{&PlcParamColumnsLabel, "PlcParamColumns"};
  rt::Frame PlcParamRowsLabel{&Frame3D6, "PlcParamRowsLabel"};
  rt::TextBox PlcParamRows{&PlcParamRowsLabel, "PlcParamRows"};
  rt::CommandButton PlcParamAccept{this, "PlcParamAccept"};
  rt::CommandButton PlcParamCancel{this, "PlcParamCancel"};

 private:
  void LoadSettings();
  void ShowPatternGenerationSettings();
  void TakeLength(int32_t index);
  void EnableCounts(bool on);
  void PlcParamAccept_Click();

  std::array<int32_t, 3> working_{};
  std::array<bool, 3> typed_{};
};

// Shows the dialog modally; every opening starts "Automatic", 1 by 1.
void ShowPatternGenerationDialog();

}  // namespace layed

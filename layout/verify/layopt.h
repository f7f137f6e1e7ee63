// The density setup dialog LAYOPT: trace widths of the nets, the copper
// layers the tracks may use and the trace clearance of the theoretical
// density graph.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYOPT : public rt::Form {
 public:
  LAYOPT();

  rt::Frame F_OptPic{this, "F_OptPic"};
  rt::Frame Frame3D1{&F_OptPic, "Frame3D1"};
  rt::ListBox F_NetCaption{&Frame3D1, "F_NetCaption"};
  rt::ListBox F_NetList{&Frame3D1, "F_NetList"};
  rt::ControlArray<rt::Label> Label1{&F_OptPic, "Label1", 1, 3};
  rt::TextBox F_Twidth{&F_OptPic, "F_Twidth"};
  rt::CommandButton F_Accept{&F_OptPic, "F_Accept"};
  rt::Frame Frame3D2{&F_OptPic, "Frame3D2"};
  rt::ListBox F_LayrCaption{&Frame3D2, "F_LayrCaption"};
  rt::ListBox F_Layers{&Frame3D2, "F_Layers"};
  rt::TextBox F_TrcGap{&F_OptPic, "F_TrcGap"};
  rt::CommandButton F_Applay{&F_OptPic, "F_Applay"};
  rt::CommandButton F_Cancel{&F_OptPic, "F_Cancel"};

 private:
  void InitDensitySetup();
  void FillNetWidthList();
  void FillLayerList();
  std::string LayerLine(int32_t layer) const;
  void F_Layers_Click();
  void F_NetList_Click();
  void ApplyTraceWidth();
  void ParseSetupLength();
  void CheckCellCapacity();
  void F_Applay_Click();

  // The working copy, committed by Compute.
  int32_t clearance_ = 0;
  int32_t layerCount_ = 0;
  int32_t cellSize_ = 0;
  std::array<int32_t, 32> layerFlags_{};
  bool reselecting_ = false;
};

}  // namespace layed

// RTFANOUT: the engine's fanout parameters. It edits the run control's
// fanout record in place and treats the engine's copy as the committed one:
// Accept commits the record, Cancel restores it from the engine.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"
#include "router/frontend/rtglobal.h"

namespace layrt {

class RTFANOUT : public rt::Form {
 public:
  RTFANOUT();

  rt::Frame FP_Frame{this, "FP_Frame"};
  // The fanout illustration, under the three buttons on its marks.
  rt::PictureBox FP_Picture{&FP_Frame, "FP_Picture"};
  rt::CommandButton FP_Min{&FP_Frame, "FP_Min"};
  rt::CommandButton FP_Max{&FP_Frame, "FP_Max"};
  rt::CommandButton FP_Dev{&FP_Frame, "FP_Dev"};
  rt::Frame FP_PanelParam{this, "FP_PanelParam"};
  rt::Label FP_MinLab{&FP_PanelParam, "FP_MinLab"};
  rt::Label FP_MaxLab{&FP_PanelParam, "FP_MaxLab"};
  rt::Label FP_DevLab{&FP_PanelParam, "FP_DevLab"};
  rt::Label FP_SharedLab{&FP_PanelParam, "FP_SharedLab"};
  // 0 minimal, 1 maximal distance, 2 maximal deviation, 3 shared distance.
  rt::ControlArray<rt::ComboBox> FP_DimCombo{&FP_PanelParam, "FP_DimCombo", 0, 3};
  rt::Frame FP_DirectFr{this, "FP_DirectFr"};
  rt::CheckBox FP_DirectIn{&FP_DirectFr, "FP_DirectIn"};
  rt::CheckBox FP_DirectOut{&FP_DirectFr, "FP_DirectOut"};
  rt::CheckBox FP_FanVia{this, "FP_FanVia"};
  rt::CommandButton FP_Default{this, "FP_Default"};
  rt::CommandButton FP_Accept{this, "FP_Accept"};
  rt::CommandButton FP_Cancel{this, "FP_Cancel"};

 private:
  void Form_Load();
  void FillFanoutLists();
  void ShowFanoutFields();
  void ShowFanoutFlags();
  void StoreFanoutFlags();
  void TakeField(int32_t k);

  RouterFanoutRecord opening_;
  std::array<bool, 4> typed_{};
};

}  // namespace layrt

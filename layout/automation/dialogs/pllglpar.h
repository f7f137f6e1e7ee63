// "Global parameters": the clearances, alignment and pad pitch every
// placement run hands the placement engine.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class PLLGLPAR : public rt::Form {
 public:
  PLLGLPAR();

  rt::Frame F_Clearance{this, "F_Clearance"};
  rt::Frame F_ClearanceX{&F_Clearance, "F_ClearanceX"};
  rt::Frame F_ClearanceY{&F_Clearance, "F_ClearanceY"};
  rt::Frame F_Component{this, "F_Component"};
  rt::Frame F_Alignment{&F_Component, "F_Alignment"};
  rt::Frame F_ThroughPadGap{&F_Component, "F_ThroughPadGap"};
  rt::Frame F_BoardEdge{this, "F_BoardEdge"};
  // F_CS(0) by X, (1) by Y, (2) alignment, (3) pad pitch, (4) board edge,
  // each in its own frame.
  std::array<rt::ControlArray<rt::ComboBox>, 5> F_CS;
  rt::CommandButton Com_OK{this, "Com_OK"};
  rt::CommandButton Com_Cancel{this, "Com_Cancel"};

  // Where the working length of F_CS(index) stands.
  int32_t& Working(int32_t index) { return working_[static_cast<size_t>(index)]; }

 private:
  void LoadSettings();
  void TakeEntry(int32_t index);
  void Com_OK_Click();

  std::array<int32_t, 5> working_{};
  bool typed_ = false;  // one flag for the five boxes
};

// Shows the dialog modally; Accept stores the five lengths, Cancel nothing.
void ShowGlobalPlacementDialog();

}  // namespace layed

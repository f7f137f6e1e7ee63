// "Heat Relief Items Autogenerations": the airgap and contact width of the
// heat-relief items to generate in the packages' drilled pad stacks, and
// whether existing ones are made again.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGHRF : public rt::Form {
 public:
  POSTGHRF();

  rt::Frame FrameOptions{this, "FrameOptions"};
  // 0 only pad stacks without heat-relief items, 1 all pad stacks again.
  rt::ControlArray<rt::OptionButton> F_HrfOption{&FrameOptions, "F_HrfOption", 0, 1};
  rt::Label LabelAirgap{this, "LabelAirgap"};
  rt::Label LabelWidth{this, "LabelWidth"};
  // 0 airgap, 1 contact width.
  rt::ControlArray<rt::TextBox> F_Agap{this, "F_Agap", 0, 1};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void ShowSizes();
  void TakeSize(int16_t field);

  bool typed_ = false;
};

// What the dialog leaves: the option and the two sizes in database units;
// the airgap is 0 after Cancel.
struct HeatReliefChoice {
  int32_t option = 0;
  int32_t airgap = 0;
  int32_t contactWidth = 0;
};
HeatReliefChoice& HeatReliefDialogValues();

// Shows the dialog modally starting from the main window's airgap; Accept
// generates the items. True when they were generated.
bool ShowHeatReliefDialog(int32_t currentAirgap);

}  // namespace layps

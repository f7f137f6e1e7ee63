// What the clearance check is asked to do (the layers, the three tests with
// their gaps, the channel of the single-trace check) and the setup dialog
// LAYCHCKP that edits it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// Lengths in database units; flags non-zero for on.
struct ClearanceCheckSettings {
  std::array<int32_t, 32> LayerSelected{};  // by layer 0..31; the check takes 1..30
  int32_t PadToPadGap = 0;
  int32_t PadToTraceGap = 0;
  int32_t TraceToTraceGap = 0;
  int32_t SingleTraceChannelWidth = 0;
  int32_t PadToPadTest = 0;
  int32_t PadToTraceTest = 0;
  int32_t TraceToTraceTest = 0;
};

// The current settings. The layer selection lives here until the library is
// unloaded; the lengths and the test flags are where the editor's
// (re)initialisation sets their start values.
ClearanceCheckSettings ReadCheckSettings();
void StoreCheckSettings(const ClearanceCheckSettings& settings);

class LAYCHCKP : public rt::Form {
 public:
  LAYCHCKP();

  rt::Frame Frame3D2{this, "Frame3D2"};
  rt::ControlArray<rt::CheckBox> F_Test{&Frame3D2, "F_Test", 0, 2};
  rt::ControlArray<rt::TextBox> F_Gap{&Frame3D2, "F_Gap", 0, 3};
  rt::Shape Line1{&Frame3D2, "Line1"};
  rt::Label Label1{&Frame3D2, "Label1"};
  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::MSGrid F_Layer{&Frame3D1, "F_Layer"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void LoadCheckSettings();
  void ShowLayerRow(int32_t row);
  void ShowCheckGaps();
  void AcceptGapText(int32_t index);
  void SetupLayerGrid();
  void F_Layer_MouseUp();

  ClearanceCheckSettings working_;
  bool gapEdited_ = false;
  int32_t toggleStartRow_ = 1;
};

// Shows LAYCHCKP modally; Accept stores its settings.
void ShowClearanceCheckSetup();

}  // namespace layed

// The NC-drill set-up dialog: the Excellon format, tool sizes and magazine,
// headers, hole kinds and categories, the path optimisation, and the output
// offset and stepping. Every choice is stored at once; Execute and Close
// save the settings.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

// Lays out the dialog as a tree of controls: a member is built with a pointer to its parent, which
// is this form or a frame declared above it, and a name equal to the member's own. The option
// arrays have different parents, so no two groups share a frame. The public methods sit beside the
// controls and the two flags are private, so code outside the class can refill the dialog or store
// a field but cannot touch the flags.
class POSTDRLP : public rt::Form {
 public:
  POSTDRLP();

  // Members are constructed in declaration order, so a frame must stay above the controls that
  // take its address; moved below them, it would be handed over before it is constructed.
  rt::Frame FrameFormat{this, "FrameFormat"};
  rt::Frame FrameOutUnit{&FrameFormat, "FrameOutUnit"};
  rt::ControlArray<rt::OptionButton> F_OutUnit{&FrameOutUnit, "F_OutUnit", 0, 1};
  rt::Frame FrameZeros{&FrameFormat, "FrameZeros"};
  rt::ControlArray<rt::OptionButton> F_Zeros{&FrameZeros, "F_Zeros", 0, 1};
  rt::Frame FrameToolUnit{&FrameFormat, "FrameToolUnit"};
  rt::ControlArray<rt::OptionButton> F_ToolUnit{&FrameToolUnit, "F_ToolUnit", 0, 1};
  rt::Frame FramePrec{&FrameFormat, "FramePrec"};
  rt::ComboBox F_ToolPrec{&FramePrec, "F_ToolPrec"};
  rt::Frame FrameMag{&FrameFormat, "FrameMag"};
  rt::ComboBox F_TMag{&FrameMag, "F_TMag"};
  rt::Frame FrameContents{this, "FrameContents"};
  rt::Frame FrameHeaders{&FrameContents, "FrameHeaders"};
  rt::CheckBox F_OutCmnts{&FrameHeaders, "F_OutCmnts"};
  rt::CommandButton F_MainHead{&FrameHeaders, "F_MainHead"};
  rt::Frame FramePatchHead{&FrameHeaders, "FramePatchHead"};
  // Both bounds of a control array are inclusive: 0 and 7 give eight buttons here, matching the
  // eight check boxes of F_OutPatch.
  rt::ControlArray<rt::CommandButton> F_PatchHead{&FramePatchHead, "F_PatchHead", 0, 7};
  rt::Frame FrameHoles{&FrameContents, "FrameHoles"};
  rt::CheckBox F_CompH{&FrameHoles, "F_CompH"};
  rt::CheckBox F_TViaH{&FrameHoles, "F_TViaH"};
  rt::CheckBox F_BViaH{&FrameHoles, "F_BViaH"};
  rt::Frame FramePatches{&FrameContents, "FramePatches"};
  rt::ControlArray<rt::CheckBox> F_OutPatch{&FramePatches, "F_OutPatch", 0, 7};
  rt::Frame FrameOpt{this, "FrameOpt"};
  rt::ControlArray<rt::OptionButton> F_OptyType{&FrameOpt, "F_OptyType", 0, 2};
  rt::Frame FramePref{&FrameOpt, "FramePref"};
  rt::ControlArray<rt::OptionButton> F_OptySort{&FramePref, "F_OptySort", 0, 1};
  rt::Frame FrameOffsets{this, "FrameOffsets"};
  rt::Frame FrameODUnit{&FrameOffsets, "FrameODUnit"};
  rt::ControlArray<rt::OptionButton> F_ODUnit{&FrameODUnit, "F_ODUnit", 0, 1};
  rt::Frame FrameOffset{&FrameOffsets, "FrameOffset"};
  rt::ControlArray<rt::TextBox> F_Offset{&FrameOffset, "F_Offset", 0, 1};
  rt::Frame FrameStep{&FrameOffsets, "FrameStep"};
  rt::ControlArray<rt::TextBox> F_Step{&FrameStep, "F_Step", 0, 1};
  rt::Frame FrameDist{&FrameOffsets, "FrameDist"};
  rt::ControlArray<rt::TextBox> F_Dist{&FrameDist, "F_Dist", 0, 1};
  rt::CommandButton F_Exec{this, "F_Exec"};
  rt::CommandButton F_Return{this, "F_Return"};

  void FillDrillParameterDialog();
  void ShowOffsetStepFields();
  void CommitEditedFields();
  void TakeOffset(int32_t index);
  void TakeStepDistance(int32_t index);
  void TakeStepCount(int32_t index);

 private:
  void Form_Load();
  void ConnectHandlers();

  // Both flags start out false, before the constructor's body runs.
  bool edited_ = false;
  bool filling_ = false;
};

}  // namespace layps

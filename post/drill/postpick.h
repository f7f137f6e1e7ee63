// The pick-and-place output dialog: reference, unit, sort key and columns,
// stored as they are chosen; Execute writes the list, Close saves the
// choices.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"
#include "post/services/output_run.h"

namespace layps {

class POSTPICK : public rt::Form {
 public:
  POSTPICK();

  rt::Frame FrameOutput{this, "FrameOutput"};
  rt::Label F_Output{&FrameOutput, "F_Output"};
  rt::Frame FrameAction{this, "FrameAction"};
  rt::Label F_Action{&FrameAction, "F_Action"};
  rt::Frame FrameCref{this, "FrameCref"};
  rt::ControlArray<rt::OptionButton> F_Cref{&FrameCref, "F_Cref", 0, 1};
  rt::Frame FrameCunit{this, "FrameCunit"};
  rt::ControlArray<rt::OptionButton> F_Cunit{&FrameCunit, "F_Cunit", 0, 1};
  rt::Frame FrameNsort{this, "FrameNsort"};
  rt::ControlArray<rt::OptionButton> F_Nsort{&FrameNsort, "F_Nsort", 0, 1};
  rt::Frame FrameDesc{this, "FrameDesc"};
  rt::ControlArray<rt::CheckBox> F_Desc{&FrameDesc, "F_Desc", 0, 2};
  rt::Frame FrameCont{this, "FrameCont"};
  rt::ControlArray<rt::CheckBox> F_Cont{&FrameCont, "F_Cont", 0, 8};
  rt::CommandButton F_Continue{this, "F_Continue"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::CommonDialog F_FSelect{this, "F_FSelect"};

  void FillPickPlaceDialog();
  void ShowPickPlaceAction(const std::string& text);
  void WritePickPlaceFile();

 private:
  void Form_Load();
  void CloseHandling();
  void ChoosePickPlaceFile(int32_t& cancelled);
  void OpenPickPlaceFile(int32_t& error);
  // Writes a block; false after a failed write, which has closed the dialog.
  bool Write(const std::string& text);

  std::string path_;
  // The list being written, put in place when it is complete.
  OutputFileSet files_;
  int16_t fileNumber_ = 0;
  int32_t fileOpen_ = 0;
};

}  // namespace layps

// "Gerber Viewer Setup": the Gerber file (or a background file and one
// superimposed on it), the parameters it is read with, and the artwork
// display file, which "Preprocess for display" writes. Every change is in
// force at once in `GerberViewer()`; there is no Cancel.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGBRF : public rt::Form {
 public:
  POSTGBRF();

  // 0 background (or only) file, 1 superimposed file, 2 display file.
  rt::ControlArray<rt::Frame> F_SelectF{this, "F_SelectF", 0, 2};
  rt::ControlArray<rt::Label> F_FileName{this, "F_FileName", 0, 2};
  rt::ControlArray<rt::CommandButton> F_FileSelect{this, "F_FileSelect", 0, 2};
  rt::CheckBox F_PosNeg{this, "F_PosNeg"};
  rt::CommandButton F_Preprocess{this, "F_Preprocess"};
  rt::CommandButton F_FileInfo{this, "F_FileInfo"};
  rt::Frame F_ParamF{this, "F_ParamF"};
  rt::Frame FrameUnit{&F_ParamF, "FrameUnit"};
  rt::ControlArray<rt::OptionButton> F_OutUnit{&FrameUnit, "F_OutUnit", 0, 1};
  rt::Frame FrameZeros{&F_ParamF, "FrameZeros"};
  rt::ControlArray<rt::OptionButton> F_Zeros{&FrameZeros, "F_Zeros", 0, 1};
  rt::Frame FrameTable{&F_ParamF, "FrameTable"};
  rt::Label F_Atable{&FrameTable, "F_Atable"};
  rt::CommandButton F_Apts{&FrameTable, "F_Apts"};
  rt::Frame FrameScale{&F_ParamF, "FrameScale"};
  rt::ControlArray<rt::Label> LabelScale{&FrameScale, "LabelScale", 0, 1};
  rt::ControlArray<rt::TextBox> F_ScaleF{&FrameScale, "F_ScaleF", 0, 1};
  rt::Frame FramePrecision{&F_ParamF, "FramePrecision"};
  rt::ControlArray<rt::Label> LabelFormat{&FramePrecision, "LabelFormat", 0, 1};
  rt::ControlArray<rt::ComboBox> F_OutFormat{&FramePrecision, "F_OutFormat", 0, 1};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::Label F_MsgLine{this, "F_MsgLine"};
  rt::CommonDialog F_FSelect{this, "F_FSelect"};

 private:
  void ShowSettings();
  void ShowTableAndScales();
  void TakeScale(int16_t axis);
  void TakePrecision(int16_t axis);
  // False when no file was chosen.
  bool ChooseFile(int16_t n);
  void ShowInfo();
  void Preprocess();
  void ShowMessage(const std::string& text);

  bool changed_ = false;
  bool typed_ = false;
};

// Two files to superimpose: their names' suffixes (the two characters
// before the name's first ".") should be the layer + 50 and the layer.
// The same file twice is refused with message 91; other doubts ask whether
// to preprocess anyway. True to go on.
bool CheckGerberPairing(const std::string& backgroundPath, const std::string& superimposedPath);

// Shows the dialog modally.
void ShowGerberViewerDialog();

}  // namespace layps

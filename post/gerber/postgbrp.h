// The Gerber setup dialog: output format, units, omitted zeros, precision,
// scale, the photoplotting options, the aperture table choice, the output
// directory and file name base, and the offset and step-and-repeat with the
// film size they need. Choices are stored at once; Close and the buttons
// that open the other Gerber dialogs write the settings.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTGBRP : public rt::Form {
 public:
  POSTGBRP();

  rt::Frame FrameFormat{this, "FrameFormat"};
  rt::ControlArray<rt::OptionButton> F_Extended{&FrameFormat, "F_Extended", 0, 1};
  rt::Frame FrameOutUnit{this, "FrameOutUnit"};
  rt::ControlArray<rt::OptionButton> F_OutUnit{&FrameOutUnit, "F_OutUnit", 0, 1};
  rt::Frame FrameZeros{this, "FrameZeros"};
  rt::ControlArray<rt::OptionButton> F_Zeros{&FrameZeros, "F_Zeros", 0, 1};
  rt::Frame FramePrecision{this, "FramePrecision"};
  rt::ListBox F_OutFormat{&FramePrecision, "F_OutFormat"};
  rt::Frame FrameScale{this, "FrameScale"};
  rt::TextBox F_ScaleF{&FrameScale, "F_ScaleF"};
  rt::Frame FrameOptions{this, "FrameOptions"};
  rt::CheckBox F_Fkill{&FrameOptions, "F_Fkill"};
  rt::CheckBox F_Interpolate{&FrameOptions, "F_Interpolate"};
  rt::Label F_ArcStepL{&FrameOptions, "F_ArcStepL"};
  rt::TextBox F_ArcStep{&FrameOptions, "F_ArcStep"};
  rt::CheckBox F_Polygon{&FrameOptions, "F_Polygon"};
  rt::CheckBox F_FillFlash{&FrameOptions, "F_FillFlash"};
  rt::CheckBox F_StepEmbeded{&FrameOptions, "F_StepEmbeded"};
  rt::CheckBox F_PosNegSingle{&FrameOptions, "F_PosNegSingle"};
  rt::Frame FrameTable{this, "FrameTable"};
  rt::Label F_Atable{&FrameTable, "F_Atable"};
  rt::CheckBox F_AutoApt{&FrameTable, "F_AutoApt"};
  rt::CommandButton F_Apts{&FrameTable, "F_Apts"};
  rt::Frame FrameFiles{this, "FrameFiles"};
  rt::Frame FrameName{&FrameFiles, "FrameName"};
  rt::TextBox F_Fname{&FrameName, "F_Fname"};
  rt::Frame FramePath{&FrameFiles, "FramePath"};
  rt::Label F_Path{&FramePath, "F_Path"};
  rt::DriveListBox Drive1{&FrameFiles, "Drive1"};
  rt::DirListBox Dir1{&FrameFiles, "Dir1"};
  rt::Frame FrameOffsets{this, "FrameOffsets"};
  rt::ControlArray<rt::OptionButton> F_ODUnit{&FrameOffsets, "F_ODUnit", 0, 1};
  rt::Frame FrameOffset{&FrameOffsets, "FrameOffset"};
  rt::ControlArray<rt::TextBox> F_Offset{&FrameOffset, "F_Offset", 0, 1};
  rt::Frame FrameStep{&FrameOffsets, "FrameStep"};
  rt::ControlArray<rt::TextBox> F_Step{&FrameStep, "F_Step", 0, 1};
  rt::Frame FrameDist{&FrameOffsets, "FrameDist"};
  rt::ControlArray<rt::TextBox> F_Dist{&FrameDist, "F_Dist", 0, 1};
  rt::Frame FrameFilm{&FrameOffsets, "FrameFilm"};
  rt::ControlArray<rt::Label> F_Film{&FrameFilm, "F_Film", 0, 1};
  rt::ControlArray<rt::CommandButton> F_Art{this, "F_Art", 0, 1};
  rt::CommandButton F_Return{this, "F_Return"};

  // Rewrites every text box and the film size from the stored values.
  void RefreshGerberSetupDisplay();

 private:
  void Layout();
  void ConnectHandlers();
  void Form_Load();
  void LoadGerberSetupControls();
  void ShowGerberSetupPaths();
  void ShowFormatControls();
  void ShowApertureTableChoice();
  void RunPendingRefresh();
  // Validates a text box against its stored value; a rejected text beeps.
  void Validate(rt::TextBox& box);
  void ChooseDrive();
  // The drive list shows the drive of a path that has one.
  void ShowDriveOf(const std::string& dir);

  bool refreshPending_ = false;
  bool showingPaths_ = false;
};

// Gerber > Setup: the dialog shown modally, unloaded after.
void GerberSetup();

}  // namespace layps

// RTSTRGDS: the strategy designer. It shows the strategy named by the run
// control's StrategyName as text lines, edits them only through the command
// frame, the layer dialog and one parameter frame per line, and on Accept
// stores the lines as the strategy's record.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTSTRGDS : public rt::Form {
 public:
  RTSTRGDS();

  rt::ListBox List_Batch{this, "List_Batch"};
  rt::CommandButton ComBut_Accept{this, "ComBut_Accept"};
  rt::CommandButton ComBut_Cancel{this, "ComBut_Cancel"};

  // The command frame.
  rt::Frame F_MainCommandActive{this, "F_MainCommandActive"};
  rt::Label Lab_ListOfCommands{&F_MainCommandActive, "Lab_ListOfCommands"};
  rt::ListBox List_ListOfCommands{&F_MainCommandActive, "List_ListOfCommands"};
  rt::Label Lab_SelectedCommand{&F_MainCommandActive, "Lab_SelectedCommand"};
  rt::Label Lab_SelectedCommandView{&F_MainCommandActive, "Lab_SelectedCommandView"};
  rt::CommandButton ComBut_InsertBefore{&F_MainCommandActive, "ComBut_InsertBefore"};
  rt::CommandButton ComBut_InsertAfter{&F_MainCommandActive, "ComBut_InsertAfter"};
  rt::CommandButton ComBut_DeleteCommand{&F_MainCommandActive, "ComBut_DeleteCommand"};

  // The parameter frames.
  rt::Frame F_DEVCommandActive{this, "F_DEVCommandActive"};
  rt::Label Lab_Deviation{&F_DEVCommandActive, "Lab_Deviation"};
  rt::HScrollBar HSB_Deviation{&F_DEVCommandActive, "HSB_Deviation"};
  rt::Label Lab_DeviationMin{&F_DEVCommandActive, "Lab_DeviationMin"};
  rt::Label Lab_DeviationMax{&F_DEVCommandActive, "Lab_DeviationMax"};
  rt::Label Lab_DeviationPerCent{&F_DEVCommandActive, "Lab_DeviationPerCent"};

  rt::Frame F_NETCommandActive{this, "F_NETCommandActive"};
  rt::CheckBox ChB_POWER{&F_NETCommandActive, "ChB_POWER"};
  rt::CheckBox ChB_SIGNAL{&F_NETCommandActive, "ChB_SIGNAL"};

  rt::Frame F_DIRECTIONCommandActive{this, "F_DIRECTIONCommandActive"};
  rt::ControlArray<rt::OptionButton> Opt_Direction{&F_DIRECTIONCommandActive, "Opt_Direction", 0, 3};
  rt::Frame Fram_DeltaX{&F_DIRECTIONCommandActive, "Fram_DeltaX"};
  rt::ControlArray<rt::OptionButton> Opt_DeltaX{&Fram_DeltaX, "Opt_DeltaX", 0, 1};
  rt::TextBox TB_DeltaX{&Fram_DeltaX, "TB_DeltaX"};
  rt::Frame Fram_DeltaY{&F_DIRECTIONCommandActive, "Fram_DeltaY"};
  rt::ControlArray<rt::OptionButton> Opt_DeltaY{&Fram_DeltaY, "Opt_DeltaY", 0, 1};
  rt::TextBox TB_DeltaY{&Fram_DeltaY, "TB_DeltaY"};

  rt::Frame F_TYPECommandActive{this, "F_TYPECommandActive"};
  rt::CheckBox ChB_PMD{&F_TYPECommandActive, "ChB_PMD"};
  rt::CheckBox ChB_SMD{&F_TYPECommandActive, "ChB_SMD"};

  rt::Frame F_VIACommandActive{this, "F_VIACommandActive"};
  rt::ControlArray<rt::OptionButton> Opt_Via{&F_VIACommandActive, "Opt_Via", 0, 3};

  rt::Frame F_REDUCECommandActive{this, "F_REDUCECommandActive"};
  rt::ControlArray<rt::OptionButton> Opt_ViaReduce{&F_REDUCECommandActive, "Opt_ViaReduce", 0, 2};

  rt::Frame F_DIRFANCommandActive{this, "F_DIRFANCommandActive"};
  rt::ControlArray<rt::OptionButton> Opt_DirFan{&F_DIRFANCommandActive, "Opt_DirFan", 0, 2};

  rt::Frame F_DIMFANCommandActive{this, "F_DIMFANCommandActive"};
  rt::ControlArray<rt::Label> Lab_DimFan{&F_DIMFANCommandActive, "Lab_DimFan", 0, 2};
  rt::ControlArray<rt::ComboBox> Comb_DimFan{&F_DIMFANCommandActive, "Comb_DimFan", 0, 2};

  rt::Frame F_SHORTCommandActive{this, "F_SHORTCommandActive"};
  rt::Label Lab_ShortRout{&F_SHORTCommandActive, "Lab_ShortRout"};
  rt::ComboBox Comb_ShortRout{&F_SHORTCommandActive, "Comb_ShortRout"};

  rt::Frame F_TERFANCommandActive{this, "F_TERFANCommandActive"};
  rt::ControlArray<rt::OptionButton> Opt_TerFan{&F_TERFANCommandActive, "Opt_TerFan", 0, 1};

  rt::Frame F_COSTCommandActive{this, "F_COSTCommandActive"};
  rt::Frame Fram_LineCost{&F_COSTCommandActive, "Fram_LineCost"};
  rt::TextBox Text_Cost{&Fram_LineCost, "Text_Cost"};

  rt::Frame Fram_Clearan{this, "Fram_Clearan"};
  rt::ComboBox Comb_Clearance{&Fram_Clearan, "Comb_Clearance"};

  rt::Frame F_WIDTHVIACommandActive{this, "F_WIDTHVIACommandActive"};
  rt::Frame Fram_PowerWidth{&F_WIDTHVIACommandActive, "Fram_PowerWidth"};
  rt::Frame Fram_SignalWidth{&F_WIDTHVIACommandActive, "Fram_SignalWidth"};
  rt::ControlArray<rt::Label> Lab_Width{&F_WIDTHVIACommandActive, "Lab_Width", 0, 1};
  rt::ControlArray<rt::Label> Lab_Via{&F_WIDTHVIACommandActive, "Lab_Via", 0, 1};
  rt::ControlArray<rt::ComboBox> Comb_Width{&F_WIDTHVIACommandActive, "Comb_Width", 0, 1};
  rt::ControlArray<rt::ComboBox> Comb_Via{&F_WIDTHVIACommandActive, "Comb_Via", 0, 1};

  // Replaces the layer lines under the selected "LAYERS" line with those of
  // the working layer arrays, then sets the arrays back to the router's.
  void RenderLayerLines();
  // Reads the layer lines under the selected "LAYERS" line into the working
  // layer arrays; the count of lines read.
  int32_t ParseLayerLines();

 private:
  void Form_Load();
  void Accept();
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  std::string Line(int32_t i) const;
  void SetLine(int32_t i, const std::string& text);
  int32_t Selected() const { return List_Batch.ListIndex(); }

  // Command editing.
  void ShowEditorForLine();
  void HideFrames();
  void ChooseCommand();
  void InsertBefore();
  void InsertAfter();
  void DeleteCommand();
  void InsertCommand(int32_t at, bool before);
  bool RefuseMiter(int32_t next);
  void EditLayers();

  // The parameter frames: filled from a line, a control's event writes it.
  void ConnectFrames();
  void FillValueLists();
  void ShowDeviation(const std::string& line);
  void ShowNets(int32_t at);
  void ShowRouteDirection(int32_t at);
  void ShowPadTypes(int32_t at);
  void ShowViaCount(const std::string& line);
  void ShowReduce(const std::string& line);
  void ShowFanoutDirection(const std::string& line);
  void ShowTerminal(const std::string& line);
  void ShowDistances(const std::string& line);
  void ShowShared(const std::string& line);
  void ShowCost(const std::string& line);
  void ShowClearance(const std::string& line);
  void ShowWidthAndVia(int32_t at);
  void WriteDeviation();
  void WriteDelta();
  void TakeDelta(rt::TextBox& box);
  void WriteDistances();
  void WriteShared();
  void WriteCost();
  void TakeClearance();
  void TakeWidth(int32_t k);
  void TakeVia(int32_t k);
  std::string DeltaPart(int32_t hugeOption, const rt::TextBox& box) const;

  // Set while a frame is filled from its line: its controls write nothing.
  bool filling_ = false;
  int32_t netLine_ = 0, typeLine_ = 0, directionLine_ = 0, widthLine_ = 0, clearanceLine_ = 0;
  int32_t widthMils_[2] = {0, 0}, via_[2] = {0, 0};
  // A length typed and not yet taken: leaving its box takes it.
  bool clearanceTyped_ = false;
  std::array<bool, 2> widthTyped_ = {false, false};
};

}  // namespace layrt

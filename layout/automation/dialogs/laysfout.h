// "Fanout Autogeneration Setup": the nets that get fanouts and each one's
// fanout parameters. Edits the editor's fanout list in place; Accept stores
// it in the design, Cancel leaves the stored records as they were.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYSFOUT : public rt::Form {
 public:
  LAYSFOUT();

  // 0: "Select Net:" (nets without a record), 1: "Generate Fanouts for Nets:".
  rt::ControlArray<rt::Frame> F_NetSelFrame{this, "F_NetSelFrame", 0, 1};
  rt::ControlArray<rt::ListBox> F_Nets{this, "F_Nets", 0, 1};
  // 0: "->" gives the selected nets records, 1: "<-" takes them away.
  rt::ControlArray<rt::CommandButton> F_AddDelete{this, "F_AddDelete", 0, 1};
  rt::Frame F_ParamFrame{this, "F_ParamFrame"};
  rt::MSGrid F_Fparams{&F_ParamFrame, "F_Fparams"};
  rt::Label F_Prompt{&F_ParamFrame, "F_Prompt"};
  rt::TextBox F_Value{&F_ParamFrame, "F_Value"};
  rt::ComboBox F_ValueCombo{&F_ParamFrame, "F_ValueCombo"};
  rt::ComboBox F_ValueList{&F_ParamFrame, "F_ValueList"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void SetupFanoutForm();
  void LoadFanoutDialog();
  void FillFanoutNetLists();
  void ClearFanoutGrid();
  void MoveNets(int32_t k);
  void SelectFanoutNet(const std::string& name);
  void ShowFanoutRecord();
  void EnableChoice(bool on);
  void OpenFanoutEditor();
  void OpenFanoutListEditor();
  void OpenFanoutWidthEditor();
  void OpenFanoutTextEditor();
  void TakeListEntry();
  void TakeWidth();
  void ApplyFanoutValueText();

  int32_t current_ = -1;  // index of the shown record in the list, -1 none
  int32_t row_ = 0;       // the grid row being edited
  bool typed_ = false;
  bool opening_ = false;  // an editor shows the record's value
};

// Shows the dialog modally.
void ShowFanoutSetupDialog();

}  // namespace layed

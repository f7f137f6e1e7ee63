// The net test window LAYNTEST: modeless and on top of the editor. Its Test
// Setup page chooses one net or the stored list of nets and runs the test;
// its Results page lists the faulty nets with their unconnected nodes, trace
// branches and pour-area groups, asks the editor to show the one clicked and
// chooses what stays highlighted after closing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

inline constexpr int16_t kSetupPage = 0;
inline constexpr int16_t kResultsPage = 1;

class LAYNTEST : public rt::Form {
 public:
  LAYNTEST();

  rt::SSTab F_Tab{this, "F_Tab"};
  // Test Setup
  rt::ControlArray<rt::Frame> F_NetsFrame{&F_Tab, kSetupPage, "F_NetsFrame", 0, 1};
  rt::ControlArray<rt::ListBox> F_NList{&F_Tab, kSetupPage, "F_NList", 0, 1};
  rt::ControlArray<rt::CommandButton> F_AddDelete{&F_Tab, kSetupPage, "F_AddDelete", 0, 1};
  rt::ControlArray<rt::OptionButton> F_Opt{&F_Tab, kSetupPage, "F_Opt", 0, 2};
  rt::TextBox F_Net{&F_Tab, kSetupPage, "F_Net"};
  rt::CommandButton F_Apply{&F_Tab, kSetupPage, "F_Apply"};
  rt::Label F_MsgLine{&F_Tab, kSetupPage, "F_MsgLine"};
  // Results
  rt::Frame F_FaultyNets{&F_Tab, kResultsPage, "F_FaultyNets"};
  rt::ListBox F_FNets{&F_FaultyNets, "F_FNets"};
  rt::Frame F_FaultsFrame{&F_Tab, kResultsPage, "F_FaultsFrame"};
  rt::ControlArray<rt::Frame> F_BrFrame{&F_Tab, kResultsPage, "F_BrFrame", 0, 2};
  rt::ControlArray<rt::ListBox> F_BranchList{&F_Tab, kResultsPage, "F_BranchList", 0, 4};
  rt::Frame Frame3D2{&F_Tab, kResultsPage, "Frame3D2"};
  rt::ControlArray<rt::CheckBox> F_DspOption{&Frame3D2, "F_DspOption", 0, 3};
  rt::Label F_FaultRemarks{&F_Tab, kResultsPage, "F_FaultRemarks"};
  // Close on either page; 1 is the cancel button.
  rt::ControlArray<rt::CommandButton> F_Close{this, "F_Close", 0, 1};
  rt::TextBox F_CTxt{this, "F_CTxt"};  // mailbox

  // The nets chosen for testing, in the order they were added.
  std::vector<int32_t> TestNets;
  int32_t ShownNetId = 0;
  int32_t ShownResultIndex = 0;  // position of its faulty-net record from 1, 0 none
  int32_t ShownHighlightFlags = 0;

 private:
  void Form_Load();
  void SetTestMessage(const std::string& text);
  void FillNetLists();
  void StartNewTest();
  void F_AddDelete_Click(int16_t k);
  void F_NList_Click(int16_t k);
  void F_Apply_Click();
  void F_Close_Click();
  void F_CTxt_Change();
  // The Results page.
  void F_Tab_Click(int16_t previousTab);
  void F_FNets_Click();
  void F_DspOption_Click(int16_t i);
  void F_BranchList_Click(int16_t k);
};

// Writes "" and then the word into the editor's mailbox.
void SendEditorCommand(const std::string& word);

// What the editor does with the window. Open: a shown window prepares a new
// test, otherwise it is loaded (which tests the current net) and centred.
void OpenNetTestWindow();
// Shown modeless and on top without being activated.
void ShowNetTestWindow();
void HideNetTestWindow();
// A shown window goes on top again, without activation, move or size.
void KeepNetTestWindowOnTop();
// A shown window drops its results and closes without saving or answering.
void CloseNetTestWindow();

}  // namespace layed

// The net test result window: one line per finding of the last artwork net
// test and its fault report; choosing a line pans the main window's view to
// the finding while the window stays open above it.
#pragma once

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTUCND : public rt::Form {
 public:
  POSTUCND();

  rt::ListBox F_Nodes{this, "F_Nodes"};
  rt::TextBox F_Results{this, "F_Results"};
  rt::CommandButton F_Close{this, "F_Close"};

  // Fills the window from the result list and the report.
  void Formfill();

 private:
  void ArrangeLists();
  void ChooseLine();
  void KeepMinimumSize();
};

bool IsNetTestWindowShown();
// Loads the window (its load fills it) or refills it, and shows it modeless;
// `refill` asks for a refill at its next activation as well.
void ShowNetTestWindow(bool refill);
void CloseNetTestWindow();

}  // namespace layps

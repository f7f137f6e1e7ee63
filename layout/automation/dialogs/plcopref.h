// "Select Comps Orientations by Name Prefixes": up to 32 component-name
// prefixes per orientation group, unique over the whole table.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class PLCOPREF : public rt::Form {
 public:
  PLCOPREF();

  rt::MSGrid OPrefGrid{this, "OPrefGrid"};
  rt::TextBox OPrefText{this, "OPrefText"};
  rt::Label OPrefLable{this, "OPrefLable"};
  rt::CommandButton OPref_Accept{this, "OPref_Accept"};
  rt::CommandButton OPref_Cancel{this, "OPref_Cancel"};

 private:
  void FillOrientationGrid();
  void StartEdit();
  void EndEdit();
  void Close(bool accept);

  bool reload_ = true;
  int32_t editRow_ = 1, editCol_ = 1;
};

// Shows the dialog modally; Accept stores the grid into the table.
void ShowOrientationPrefixDialog();

}  // namespace layed

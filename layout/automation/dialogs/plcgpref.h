// "Assign Comps to Patterns by Name Prefixes": up to 32 component-name
// prefixes per placement pattern of each board side, unique within a side.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class PLCGPREF : public rt::Form {
 public:
  PLCGPREF();

  rt::MSGrid GPrefGrid{this, "GPrefGrid"};
  rt::Frame GPrefFrameSide{this, "GPrefFrameSide"};
  rt::OptionButton GPrefRadioComp{&GPrefFrameSide, "GPrefRadioComp"};
  rt::OptionButton GPrefRadioSold{&GPrefFrameSide, "GPrefRadioSold"};
  rt::Frame GPrefFrameText{this, "GPrefFrameText"};
  rt::TextBox GPrefText{&GPrefFrameText, "GPrefText"};
  rt::CommandButton GPrefAccept{this, "GPrefAccept"};
  rt::CommandButton GPrefCancel{this, "GPrefCancel"};

 private:
  void FillPatternPrefixGrid();
  void ShowSide(int32_t side);
  void SetEditing(bool on);
  void StartEdit();
  void EndEdit();
  void Close(bool accept);

  int32_t side_ = 0;  // 0 component side, 1 solder side
  bool reload_ = true;
  int32_t editRow_ = 1, editCol_ = 1;
};

// Shows the dialog modally; Accept stores the grid into the shown side's
// table, a side switched away from keeps what the switch stored.
void ShowPatternPrefixDialog();

}  // namespace layed

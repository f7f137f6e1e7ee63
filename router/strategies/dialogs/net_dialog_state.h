// What the nets dialog shares with its layers and pairs windows: its current
// net and which companion windows show, and the dialog itself, which they
// sit beside. Defined with the dialog (rtnets.cpp).
#pragma once

#include <cstdint>

namespace rt {
class Form;
}

namespace layrt {

// Alive while the front end is loaded; the pattern and the class filter are
// the run control's (its defaults set them at start and on "UP").
struct NetDialogState {
  int32_t CurrentNetRow = 0;  // the row position the companion windows show
  int32_t SelectedNetCount = 0;
  int32_t TotalNetCount = 0;
  bool LayersWindowShown = false;
  bool PairsWindowShown = false;
};
NetDialogState& NetDialog();
// The nets dialog's form.
const rt::Form& NetsDialogForm();

}  // namespace layrt

// "Select Active Layers": the 32 layers with their names and shown flags;
// a click or a drag over rows switches their layers, "Set to Used" keeps
// only the layers that carry components or traces. Accept writes the
// library's layer table into the design's layer mask; Cancel puts the
// flags back as they were. Both the layout editor and the post-processor
// show it, each on its own layer table.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYACTIV : public rt::Form {
 public:
  // `drawCancelled` is the library's cancelled flag: Cancel sets it to -1.
  explicit LAYACTIV(int32_t& drawCancelled);

  rt::MSGrid F_Layer{this, "F_Layer"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_SetToUsed{this, "F_SetToUsed"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  void LayOutLayerGrid();
  void ShowLayerRow(int32_t row);
  void FillLayerGrid();
  void InvertSelectedRows();
  void SetToUsed();
  void F_Cancel_Click();

  int32_t& drawCancelled_;
  int32_t startRow_ = 1;
  std::array<int32_t, 32> shownAtLoad_{};
};

// Shows the dialog modally over the library's layer table.
void ShowActiveLayersDialog(int32_t& drawCancelled);

}  // namespace layed

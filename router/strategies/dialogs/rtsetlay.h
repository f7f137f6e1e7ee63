// RTSetLay: the routing layers the net table's current net may use.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

// The current net's allowed-layer flags by layer 0..31, 1 allowed.
std::array<int32_t, 32>& NetLayerFlags();

class RTSetLay : public rt::Form {
 public:
  RTSetLay();

  rt::MSGrid LayTbl{this, "LayTbl"};
  rt::CommandButton BuClose{this, "BuClose"};

  // The Route column from the current net's flags; empty while the net
  // table has no net selected.
  void RefreshLayersWindow();

 private:
  void Form_Load();
  void LayTbl_DblClick();

  std::vector<int32_t> rowLayers_;  // data row i (from 1) stands for rowLayers_[i - 1]
};

}  // namespace layrt

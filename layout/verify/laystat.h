// The board statistics LAYSTAT: the board's size, the numbers of
// components, pads, drilled pins and vias, and per copper layer the trace
// segments, pad items and copper items on it. Computed once, when it loads.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYSTAT : public rt::Form {
 public:
  LAYSTAT();

  rt::Label Label1{this, "Label1"};
  rt::ControlArray<rt::Label> F_Gstat{this, "F_Gstat", 0, 6};
  rt::Label Label2{this, "Label2"};
  rt::Label Label7{this, "Label7"};
  rt::Label Label4{this, "Label4"};
  rt::Label Label5{this, "Label5"};
  rt::Label Label6{this, "Label6"};
  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::MSGrid F_Layer{&Frame3D1, "F_Layer"};
  rt::CommandButton F_Return{this, "F_Return"};

 private:
  enum Column { kTraceSegments, kPadItems, kCopperItems };
  void SetupUsageGrid();
  void ShowBoardStatistics();
  void CountComponentPads();
  void CountLayerItems(Column column, int32_t mirror, int32_t itemArray, bool surfacePad = false);
  void CountTraceSegments();
  void Count(int32_t layer, Column column);

  // Rows 0..31 the layers, row 32 the totals.
  std::array<std::array<int64_t, 3>, 33> usage_{};
  int32_t pads_ = 0;
  int32_t drilledPins_ = 0;
};

}  // namespace layed

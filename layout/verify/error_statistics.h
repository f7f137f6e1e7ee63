// The clearance error statistics LAYINFOE: the recorded errors counted per
// layer and type, their total, and Clear, which deletes every marker.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYINFOE : public rt::Form {
 public:
  LAYINFOE();

  rt::Label Label1{this, "Label1"};
  rt::Label F_Ename{this, "F_Ename"};
  rt::MSGrid F_Layer{this, "F_Layer"};
  rt::CommandButton F_Clear{this, "F_Clear"};
  rt::CommandButton F_Return{this, "F_Return"};
  rt::Label Label2{this, "Label2"};
  rt::Label F_Total{this, "F_Total"};

 private:
  void SetupErrorGrid();
  void CountClearanceErrors();
  void ShowErrorCountRow(int32_t row);
  void F_Layer_Click();
  void F_Clear_Click();

  // Row 0 all counted errors, rows 1..6 by type; one column per layer.
  std::array<std::array<int32_t, 32>, 7> counts_{};
  int32_t total_ = 0;
};

// Shows LAYINFOE modally.
void ShowErrorList();

}  // namespace layed

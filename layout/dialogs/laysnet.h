// The net page window: the net report's text, its pages and nodes; closing
// it leaves the point to pan to, or none.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// x 220,000,000: no point to pan to.
inline constexpr int32_t kNoPanPoint = 220000000;
std::array<int32_t, 2>& PanPoint();

class LAYSNET : public rt::Form {
 public:
  LAYSNET();

  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};
  rt::ListBox F_Nodes{this, "F_Nodes"};  // the report's nodes, in order
  rt::CheckBox F_Pan{this, "F_Pan"};     // "Pan to Node on Close"
  rt::CommandButton F_Close{this, "F_Close"};

 private:
  void Form_Load();
  void F_Close_Click();
};

// Shows the net page window modally through the dialog routines.
void ShowNetPageWindow();

}  // namespace layed

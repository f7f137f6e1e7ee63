// The buried-via sandwich map: one grid column per via sandwich marking its
// copper layers; in selection mode a click on a column chooses the sandwich
// for the NC-drill output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

struct SandwichMapState {
  int32_t selectionMode = 0;  // set by the opener
  int32_t chosen = 0;         // read by the opener: 0 none
  // The description and first and last layer of sandwich n; the layout
  // editor's DescribeViaSpan unless the library sets its own.
  std::function<void(int32_t n, std::string& text, int32_t& firstLayer, int32_t& lastLayer)> describe;
};
SandwichMapState& SandwichMap();

class POSTDVIA : public rt::Form {
 public:
  POSTDVIA();

  rt::Label F_Sel{this, "F_Sel"};
  rt::MSGrid F_Layer{this, "F_Layer"};
  rt::Label F_Message{this, "F_Message"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

  void FillSandwichMap();

 private:
  void Form_Load();
  void F_Layer_Click();
};

}  // namespace layed

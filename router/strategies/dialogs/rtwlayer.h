// RTWLayer: each copper layer's preferred direction and whether power and
// signal nets may use it, edited in the run control's three layer arrays.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

// Shared with the strategy designer, -1 true and 0 false: in strategy mode
// Accept only stores the arrays and sets the accepted flag.
int32_t& StrategyLayerMode();
int32_t& StrategyLayersAccepted();

class RTWLayer : public rt::Form {
 public:
  RTWLayer();

  rt::Frame Frame3D1{this, "Frame3D1"};
  rt::MSGrid GrDirections{&Frame3D1, "GrDirections"};
  rt::CommandButton BuAccept{this, "BuAccept"};
  rt::CommandButton BuCancel{this, "BuCancel"};

 private:
  void Form_Load();
  void GrDirections_DblClick();
  void BuAccept_Click();
};

}  // namespace layrt

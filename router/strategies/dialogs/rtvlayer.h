// RTVLayer: which copper layers the router's view shows and which one it
// draws on top.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTVLayer : public rt::Form {
 public:
  RTVLayer();

  rt::Frame LayerFrame{this, "LayerFrame"};
  rt::MSGrid LayerGrid{&LayerFrame, "LayerGrid"};
  rt::CommandButton BuAccept{this, "BuAccept"};
  rt::CommandButton BuCancel{this, "BuCancel"};

 private:
  void Form_Load();
  void ShowRow(int32_t layer);
  void LayerGrid_DblClick();

  int32_t upper_ = 0;
  std::array<bool, 32> visible_{};
};

}  // namespace layrt

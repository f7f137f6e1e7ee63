// RTWidth: the trace width and via type of power nets and of signal nets.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTWidth : public rt::Form {
 public:
  RTWidth();

  rt::Frame FrPower{this, "FrPower"};
  rt::Frame FrSignal{this, "FrSignal"};
  rt::ControlArray<rt::Label> LaWidthLabel{this, "LaWidthLabel", 0, 1};
  rt::ControlArray<rt::Label> LaViaLabel{this, "LaViaLabel", 0, 1};
  rt::ControlArray<rt::ComboBox> LaWidth{this, "LaWidth", 0, 1};  // 0 power, 1 signal
  rt::ControlArray<rt::ComboBox> LaVia{this, "LaVia", 0, 1};
  rt::CommandButton BuAccept{this, "BuAccept"};
  rt::CommandButton BuCancel{this, "BuCancel"};

 private:
  void Form_Load();
  void TakeWidth(int32_t k);

  std::array<int32_t, 2> width_{};
  std::array<int32_t, 2> via_{};
  std::array<bool, 2> typed_{};
};

}  // namespace layrt

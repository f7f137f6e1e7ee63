// The monocolour dialog POSTDCLR: the four colours of a monochrome printout
// (background, draw colour, CP & reference points, grid) picked from the
// 32 palette swatches.
#pragma once

#include <array>
#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

class POSTDCLR : public rt::Form {
 public:
  POSTDCLR();

  rt::Label Label1{this, "Label1"};
  rt::Label Label2{this, "Label2"};
  rt::Label Label5{this, "Label5"};
  rt::Label Label6{this, "Label6"};
  rt::ControlArray<rt::Label> F_BackF{this, "F_BackF", 0, 3};
  rt::ControlArray<rt::Label> F_Back{this, "F_Back", 0, 3};
  rt::Label Label4{this, "Label4"};
  rt::Label Label3{this, "Label3"};
  rt::ControlArray<rt::Shape> F_ColorF{this, "F_ColorF", 0, 31};
  rt::ControlArray<rt::Label> F_Color{this, "F_Color", 0, 31};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};

 private:
  struct Pair {
    int32_t index = 0, rgb = 0;
  };
  void LoadColours();
  void SelectTarget(int32_t target);

  std::array<Pair, 4> working_{};
  int32_t target_ = 1;
};

// -1 after Accept, 0 after Cancel.
int32_t& MonocolourAccepted();

}  // namespace layps

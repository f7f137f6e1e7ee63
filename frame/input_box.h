// The library's own one-line input box and the F10 abort key of long loops.
#pragma once

#include <string>
#include <utility>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace frame {

class QrtInpBG : public rt::Form {
 public:
  QrtInpBG();
  rt::PictureBox Picture1{this, "Picture1"};
  rt::TextBox InpPrompt{&Picture1, "InpPrompt"};
  rt::TextBox InpText{this, "InpText"};
  rt::CommandButton InpOK{this, "InpOK"};
  rt::CommandButton InpCancel{this, "InpCancel"};

  // The answer the box left on Accept ("" after Cancel), emptied as it is taken.
  std::string TakeAnswer() { return std::exchange(answer_, std::string()); }

 private:
  void Form_Load();
  void Form_Activate();
  void Form_KeyDown(int16_t& keyCode, int16_t shift);
  void Form_KeyUp(int16_t& keyCode, int16_t shift);
  void InpOK_Click();
  void InpCancel_Click();

  std::string answer_;
};

// The trimmed answer; "" when cancelled or left blank.
std::string ShowInputBox(const std::string& prompt, const std::string& heading,
                         const std::string& defaultText);
// True when F10 is down now or was pressed since the previous query.
bool CheckAbortKey();

}  // namespace frame

// The text block dialog: the lines of a new text block, or of a picked text
// being replaced, typed with the text size and the line pitch. It edits the
// library's text-block buffer and text settings only; the opener makes the
// texts. The layout editor's LAYITEXT and the post-processor's POSTITXT are
// one form over each library's settings.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// What the dialog reads and writes of its library.
struct TextBlockSettings {
  std::string* buffer = nullptr;  // lines separated by CR LF
  bool* accepted = nullptr;
  int32_t* textSize = nullptr;  // 1..15
  int32_t* pitch = nullptr;     // database units between two lines
  int32_t maxPitch = 0;
  bool editingExisting = false;  // the size list is hidden
  double unitFactor = 1;         // millimetres into the display unit
  std::string unitFormat;
  std::string unitSymbol;
  std::function<void(rt::ListControl&)> fillTextSizes;
  bool postProcessor = false;  // POSTITXT: laid out while loading, brought to the top
};

class LAYITEXT : public rt::Form {
 public:
  explicit LAYITEXT(std::string name = "LAYITEXT");

  rt::PictureBox F_MenuPan{this, "F_MenuPan"};
  rt::Frame Frame1{this, "Frame1"};  // "Text Size and Pitch: "
  rt::ComboBox F_Tsize{this, "F_Tsize"};
  rt::TextBox F_Pitch{this, "F_Pitch"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};

  // Set by the opener before the dialog loads.
  TextBlockSettings settings;

 private:
  void Form_Load();
  void Form_Resize();
  void SetupTextBlockControls();
  void ShowTextPitch();
  void CommitTextPitch();

  bool formSetup_ = false;
  bool pitchEdited_ = false;
};

// The post-processor's name of the same form.
class POSTITXT : public LAYITEXT {
 public:
  POSTITXT() : LAYITEXT("POSTITXT") {}
};

// Shows the layout editor's dialog modally over its own settings.
void ShowTextBlockDialog();
// Shows the post-processor's dialog modally over the settings given.
void ShowPostTextBlockDialog(const TextBlockSettings& settings);
// The Texts mode reaches the dialog through this.
void LinkTextDialog();

}  // namespace layed

// The net dialog: a net's name and its power/ground and named marks, with
// the net's nodes as text. Mode 0 renames a net, mode 1 makes a net from
// the edited text, mode 2 names the nodes split off a net (modeless; its
// Accept sends "C19" to the main window).
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

class LAYINET : public rt::Form {
 public:
  LAYINET();

  rt::PictureBox F_MenuPan{this, "F_MenuPan"};
  rt::Frame Frame1{this, "Frame1"};  // "Netname:"
  rt::TextBox F_NetName{this, "F_NetName"};
  rt::CheckBox F_PwrGnd{this, "F_PwrGnd"};
  rt::CheckBox F_Named{this, "F_Named"};
  rt::CommandButton F_Accept{this, "F_Accept"};
  rt::CommandButton F_Cancel{this, "F_Cancel"};
  rt::Label F_Bus{this, "F_Bus"};
  rt::TextBox F_TxtBuffer{this, "F_TxtBuffer"};

  // Fills every control from the net-edit exchange.
  void FillNetEditDialog();

 private:
  void Form_Load();
  void Form_Resize();
  void ValidateNetName();
  void F_TxtBuffer_Change();
  void F_PwrGnd_Click();
  void F_Accept_Click();
  void F_Cancel_Click();
  void StorePosition();

  std::string openingName_;
  std::string currentName_;
  bool powerGround_ = false;
  bool named_ = false;
  bool nameHadFocus_ = false;
  bool loading_ = false;
  bool restoring_ = false;
};

// Shows the net dialog: modal (unloaded when it returns), or modeless and
// topmost (the main window unloads it when its split command ends).
void ShowNetDialog(bool modal);
// Forgets where the dialog was closed: the editor closes.
void ForgetNetDialogPlace();
// The design-data routines reach the net dialog and the net page window
// through these.
void LinkNetDialogs();

}  // namespace layed

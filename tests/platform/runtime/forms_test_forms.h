// Small test forms and helpers shared by the forms, controls, user and
// keyboard tests.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace forms_test {

// The event trace from entry `from` on, without the lines that do not start
// with one of `prefixes` (all lines when none is given).
inline std::vector<std::string> TraceFrom(size_t from, std::vector<std::string> prefixes = {}) {
  std::vector<std::string> out;
  const auto& t = rt::TheUser().Trace().Entries();
  for (size_t i = from; i < t.size(); ++i) {
    bool keep = prefixes.empty();
    for (auto& p : prefixes)
      if (t[i].text.rfind(p, 0) == 0) keep = true;
    if (keep) out.push_back(t[i].text);
  }
  return out;
}
inline size_t Mark() { return rt::TheUser().Trace().size(); }

inline int32_t ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::BasicError& e) {
    return e.Number();
  }
  return 0;
}

inline std::string FaultOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const rt::ScriptFault& e) {
    return e.Message();
  }
  return {};
}

// A form with a text box, two buttons, a picture box and a menu.
class Main : public rt::Form {
 public:
  Main() : rt::Form("Main") {
    SetCaption("Main window");
    Move(0, 0, 6000, 4500);
    Text1.Move(120, 120, 1500, 300);
    OK.Move(120, 600, 1000, 400);
    Quit.Move(1300, 600, 1000, 400);
    Pic.Move(120, 1200, 3000, 2000);
    M_Save.SetShortcut(83, 2);
  }
  rt::TextBox Text1{this, "Text1"};
  rt::CommandButton OK{this, "OK"};
  rt::CommandButton Quit{this, "Quit"};
  rt::PictureBox Pic{this, "Pic"};
  rt::Menu M_File{this, "M_File"};
  rt::Menu M_Save{&M_File, "M_Save"};
};

// A dialog placed over the main window's picture box.
class Dlg : public rt::Form {
 public:
  Dlg() : rt::Form("Dlg") {
    SetCaption("Dialog");
    SetBorderStyle(3);
    Move(600, 1800, 2400, 1800);
    Field.Move(100, 100, 1500, 300);
    Accept.Move(100, 600, 900, 400);
    Accept.SetDefault(true);
    Cancel.Move(1100, 600, 900, 400);
    Cancel.SetCancel(true);
  }
  rt::TextBox Field{this, "Field"};
  rt::CommandButton Accept{this, "Accept"};
  rt::CommandButton Cancel{this, "Cancel"};
};

// A dialog far from the main window.
class Far : public rt::Form {
 public:
  Far() : rt::Form("Far") {
    Move(10000, 8000, 2000, 1500);
    Close.Move(100, 100, 900, 400);
  }
  rt::CommandButton Close{this, "Close"};
};

}  // namespace forms_test

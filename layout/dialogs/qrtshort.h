// The floating toolbox: a topmost window with one button per shortcut of the
// settings file ("ShortCutsLay"), 20 to a row; a press selects that function
// in the main window, switching the edit mode first where the function may.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

// What the toolbox asks of the layout editor's main window, which fills
// these in when it loads.
struct ToolboxWindow {
  std::function<bool()> panelEnabled;                    // its function panel
  std::function<bool(int32_t mode)> modeEnabled;         // its Edit menu's item
  std::function<void(const std::string&)> writeMailbox;  // F_Short
  std::function<const rt::PictureClip*()> pictureStrip;  // P_FSI
  std::function<void()> closed;                          // the toolbox unloaded
};
ToolboxWindow& ToolboxHooks();

class QRTSHORT : public rt::Form {
 public:
  QRTSHORT();

  rt::ControlArray<rt::SSRibbon> F_FSI{this, "F_FSI", 1, 1};

  void SelectShortcutFunction(int32_t j);

 private:
  void LayOutToolboxButtons();
  std::string baseCaption_;
};

// Shows the toolbox modeless (made anew from the shortcut list) / unloads it
// / hides it while it stays loaded.
void ShowFloatingToolbox();
void CloseFloatingToolbox();
void HideFloatingToolbox();

}  // namespace layed

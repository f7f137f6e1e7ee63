/*
 * Keeps a floating, topmost window of shortcut buttons, where button j stands for entry j of the
 * configured shortcut tools. Loading builds the buttons from the settings and the toolbox mode
 * table. A press goes straight to the main window's hook if its mode is already active; otherwise
 * the function is marked in the mode table and the mode is sent through the mailbox hook. Hooks
 * are optional and tested before each call.
 */
#include "layout/dialogs/qrtshort.h"

#include <algorithm>

#include "frame/dialog_wiring.h"
#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "frame/settings.h"
#include "frame/toolbox_pictures.h"
#include "frame/window_services.h"
#include "layout/editing/command_state.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int32_t kButtonsPerRow = 20;

// Only the stacking order changes: the flags make the zero position and size ignored and keep the
// window from being activated.
void MakeTopmost(rt::Form& form, bool topmost) {
  win::SetWindowPos(form.hWnd(), topmost ? win::HWND_TOPMOST : win::HWND_NOTOPMOST, 0, 0, 0, 0,
                    win::SWP_NOACTIVATE | win::SWP_NOMOVE | win::SWP_NOSIZE);
}

const frame::ShortcutTool& Shortcut(int32_t j) {
  return frame::Settings().shortcutTools[static_cast<size_t>(j)];
}

}  // namespace

ToolboxWindow& ToolboxHooks() {
  static ToolboxWindow hooks;
  return hooks;
}

QRTSHORT::QRTSHORT() : rt::Form("QRTSHORT") {
  SetCaption("Layout Editor");
  SetBorderStyle(4);
  SetKeyPreview(true);
  Move(0, 0, 4000, 825);
  // Button 1 is the pattern whose width and height LayOutToolboxButtons uses for the others.
  F_FSI(1).Move(0, 0, 420, 420);
  F_FSI(1).SetVisible(false);
  Load.connect([this] {
    frame::SetupForm(*this);
    LayOutToolboxButtons();
    // Must follow the layout, which sets the width needed to align the window with the screen's
    // right edge.
    Move(rt::Screen().Width() - Width(), 0);
    baseCaption_ = frame::GetMessageText("Layout Editor", "99815");
    MakeTopmost(*this, true);
    SetCaption(baseCaption_);
  });
  Activate.connect([this] { MakeTopmost(*this, true); });
  // A press selects; a release does nothing.
  F_FSI.On(&rt::SSRibbon::Click, [this](int16_t j, int16_t value) {
    if (value != 0) SelectShortcutFunction(j);
  });
  F_FSI.On(&rt::SSRibbon::MouseMove, [this](int16_t j, int16_t, int16_t, float, float) {
    const frame::ShortcutTool& t = Shortcut(j);
    // Built from baseCaption_ each time, so hints replace one another and do not pile up.
    SetCaption(
        baseCaption_ + " (" +
        frame::ToolboxModes()[static_cast<size_t>(t.Mode)].Functions[static_cast<size_t>(t.Function)].Hint +
        ")");
  });
  Unload.connect([this](int16_t&) {
    if (ToolboxHooks().closed) ToolboxHooks().closed();
    MakeTopmost(*this, false);
  });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

void QRTSHORT::LayOutToolboxButtons() {
  const int32_t n = frame::Settings().ShortcutCount();
  const float w = F_FSI(1).Width();
  const float h = F_FSI(1).Height();
  SetWidth(w * static_cast<float>(std::min(n, kButtonsPerRow)) + 100);
  const rt::PictureClip* strip = ToolboxHooks().pictureStrip ? ToolboxHooks().pictureStrip() : nullptr;
  for (int32_t j = 1; j <= n; ++j) {
    if (!F_FSI.Exists(j)) F_FSI.Load(j);
    rt::SSRibbon& button = F_FSI(j);
    // Button 21 starts the second row: 20 % 20 is column 0 and 20 / 20 is row 1.
    button.Move(w * static_cast<float>((j - 1) % kButtonsPerRow),
                h * static_cast<float>((j - 1) / kButtonsPerRow), w, h);
    const frame::ShortcutTool& s = Shortcut(j);
    const frame::ToolboxModeRecord& mode = frame::ToolboxModes()[static_cast<size_t>(s.Mode)];
    frame::ShowToolboxCell(button, strip, mode.FirstPicture + s.Function,
                           mode.Functions[static_cast<size_t>(s.Function)].Hint);
    button.SetVisible(true);
  }
  // One button height is added per extra row: none for 20 tools, one for 21, two for 41.
  if (n > kButtonsPerRow) SetHeight(Height() + h * static_cast<float>((n - 1) / kButtonsPerRow));
}

void QRTSHORT::SelectShortcutFunction(int32_t j) {
  const frame::ShortcutTool& s = Shortcut(j);
  const int32_t m = s.Mode;
  const int32_t f = s.Function;
  if (Command().CommandState != 0) {
    // A press during a running command is undone; the Click handler ignores a value of 0, so this
    // cannot select anything again.
    F_FSI(j).SetValue(false);
    return;
  }
  if (ToolboxHooks().panelEnabled && !ToolboxHooks().panelEnabled()) return;
  frame::ToolboxModeRecord& mode = frame::ToolboxModes()[static_cast<size_t>(m)];
  frame::ToolboxFunctionEntry& function = mode.Functions[static_cast<size_t>(f)];
  if (rt::Trim(function.Key).empty()) return;
  // The function's mode is already active, so no mode switch is needed.
  if (m == Command().EditMode) {
    if (WindowHooks().pressFunction) WindowHooks().pressFunction(f);
    return;
  }
  if (function.ModeSwitch == 0) return;
  if (ToolboxHooks().modeEnabled && !ToolboxHooks().modeEnabled(m)) return;
  // Cleared first so that one function per mode is left pressed.
  for (frame::ToolboxFunctionEntry& other : mode.Functions) other.Pressed = 0;
  mode.SelectedFunction = f;
  function.Pressed = -1;
  // The message carries only the mode, "+3" for mode 3, so the function must already be stored in
  // the mode table.
  if (ToolboxHooks().writeMailbox) {
    ToolboxHooks().writeMailbox(" ");
    ToolboxHooks().writeMailbox("+" + rt::CStr(m));
  }
}

void ShowFloatingToolbox() { rt::Default<QRTSHORT>().Show(0); }

void CloseFloatingToolbox() {
  // Exists is asked first, so Default is not called for a window that is not there.
  if (rt::Exists<QRTSHORT>() && rt::Default<QRTSHORT>().Loaded()) rt::Default<QRTSHORT>().Unload();
}

void HideFloatingToolbox() {
  if (rt::Exists<QRTSHORT>() && rt::Default<QRTSHORT>().Loaded() && rt::Default<QRTSHORT>().Visible())
    rt::Default<QRTSHORT>().Hide();
}

}  // namespace layed

// The main window's keyboard, previewed before the focused control: cursor
// keys move the pointer over the view, Esc presses the end button, F1..F11
// toggle the option buttons, Shift with a letter runs a view command, "*"
// and two characters press a toolbox function by its key, Ctrl+F1 opens the
// help topic and Enter with a modifier clicks at the pointer.
#include <algorithm>
#include <cctype>
#include <string>

#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/data/editor_options.h"
#include "layout/data/integrity_check.h"
#include "layout/editing/command_state.h"
#include "layout/verify/clearance_check.h"
#include "layout/window/laymain.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int16_t kShift = 1;
constexpr int16_t kCtrlOrAlt = 2 | 4;
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyF1 = 112;

bool PointerInside(rt::PictureBox& view) {
  win::POINT p{};
  win::RECT r{};
  win::GetCursorPos(&p);
  win::GetWindowRect(view.hWnd(), &r);
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

}  // namespace

void LAYMAIN::Form_KeyDown(int16_t& keyCode, int16_t shift) {
  ComboClickMuted = -1;
  if (ShiftCommandRunning) return;
  if ((shift & kCtrlOrAlt) != 0) return;
  if (keyCode == kKeyEsc) {
    if (CheckBusy() != 0) {
      RequestClearanceCheckCancel();
    } else {
      F_OST(10).SetValue(true);
      keyCode = 0;
      return;
    }
  }
  const rt::Control* active = nullptr;
  try {
    active = ActiveControl();
  } catch (const rt::BasicError&) {}
  if (active != nullptr && dynamic_cast<const rt::PictureBox*>(active) == nullptr) return;

  if (keyCode >= 37 && keyCode <= 40) {
    win::POINT p{};
    win::GetCursorPos(&p);
    if (keyCode == 37) p.x -= 1;
    if (keyCode == 39) p.x += 1;
    if (keyCode == 38) p.y -= 1;
    if (keyCode == 40) p.y += 1;
    win::RECT r{};
    win::GetWindowRect(ViewPicture.hWnd(), &r);
    win::SetCursorPos(std::clamp(p.x, r.left, r.right), std::clamp(p.y, r.top, r.bottom));
  }
  if (ShortcutPending != 0) return;
  const int16_t key = keyCode;
  keyCode = 0;
  if (shift == kShift) {
    ShiftCommandRunning = true;
    try {
      RunShiftCommand(key);
    } catch (const rt::BasicError&) {}
    ShortcutKeys.clear();
    ShortcutPending = 0;
    ShiftCommandRunning = false;
    return;
  }
  const int16_t n = static_cast<int16_t>(key - kKeyF1);
  if (n < 0 || n > 10) return;
  if (F_OST(n).Enabled()) {
    F_OST(n).SetValue(!F_OST(n).Value());
    const int32_t mode = Command().EditMode;
    if (mode == 4 || mode == 7 || mode == 8) OST_MouseUp(n);
    ShortcutKeys.clear();
    ShortcutPending = 0;
  }
  ReplayMouseMove();
}

void LAYMAIN::RunShiftCommand(int16_t key) {
  switch (key) {
    case 'U': ZoomStep(0); break;
    case 'D': ZoomStep(1); break;
    case 'V': ZoomStep(-1); break;
    case 'B':
      Command().BoxZoomPending = -1;
      SetMessageLine(frame::GetMessageText("Select Box Zoom Area", "991172"));
      break;
    case 'S':
      Command().BoxCopyPending = -1;
      SetMessageLine(frame::GetMessageText("Select Box Copy Area", "991171"));
      break;
    case 'Z': FullScreenCrosshair = ~FullScreenCrosshair; break;
    case 'P': SetReferencePoint(0); break;
    case 'G': SetReferencePoint(1); break;
    case 'R': SetReferencePoint(2); break;
    case 'Q': DeleteErrorLabels(); break;
    case 'T': IntegrityCheck(); break;
    case 'W': ClearErrorMarkers(); break;
    default: break;
  }
}

void LAYMAIN::ClearErrorMarkers() {
  DrawAllTexts(6);
  if (NonOrthogonalList.size() < 2) return;
  OpenViewContext();
  DrawNonOrthogonalTraces(0);
  CloseViewContext();
  NonOrthogonalList.assign(1, {});
}

void LAYMAIN::Form_KeyPress(int16_t& keyAscii) {
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(keyAscii & 0xFF)));
  if (Command().CommandState != 0 || Command().RedispatchClick != 0) {
    ShortcutKeys.clear();
    ShortcutPending = 0;
    return;
  }
  const std::string prompt = frame::GetMessageText("Shortcut: ", "991210");
  if (c == '*') {
    keyAscii = 0;
    ShortcutKeys.clear();
    ShortcutPending = -1;
    SetMessageLine(prompt);
    return;
  }
  if (ShortcutPending == 0) return;
  keyAscii = 0;
  ShortcutKeys += c;
  SetMessageLine(prompt + ShortcutKeys);
  if (ShortcutKeys.size() < 2) return;
  SearchShortcut();
  ShortcutKeys.clear();
  ShortcutPending = 0;
}

// Modes 10 and 11 have no Edit menu item, so a key of theirs never switches.
void LAYMAIN::SearchShortcut() {
  frame::ToolboxTable& table = frame::ToolboxModes();
  for (int32_t m = 1; m <= 11; ++m) {
    frame::ToolboxModeRecord& record = table[static_cast<size_t>(m)];
    for (int32_t f = 0; f <= 10; ++f) {
      const frame::ToolboxFunctionEntry& e = record.Functions[static_cast<size_t>(f)];
      if (e.Key != ShortcutKeys) continue;
      if (m == Command().EditMode) {
        F_FSI(f).SetValue(true);
        break;
      }
      if (e.ModeSwitch == 0 || !M_FSI.Exists(m) || !M_FSI(m).Enabled()) continue;
      for (frame::ToolboxFunctionEntry& other : record.Functions) other.Pressed = 0;
      record.SelectedFunction = f;
      record.Functions[static_cast<size_t>(f)].Pressed = -1;
      SelectEditMode(m);
    }
  }
  // The hint of the function the key selected, as after a click on its
  // button: pressing a button that is already down, or one that a mode's
  // set-up presses, raises no Click.
  const frame::ToolboxModeRecord& current = table[static_cast<size_t>(Command().EditMode)];
  const int32_t selected = current.SelectedFunction;
  if (selected >= 0 && selected <= 10 && current.Functions[static_cast<size_t>(selected)].Key == ShortcutKeys)
    ShowFunctionHint(selected);
}

void LAYMAIN::Form_KeyUp(int16_t& keyCode, int16_t shift) {
  if (keyCode == kKeyF1 && shift == 2) {
    frame::ShowCurrentHelp();
  } else if (keyCode == kKeyEnter && (shift & 7) != 0 && PointerInside(ViewPicture)) {
    ViewPicture.MouseUp.raise(1, shift, static_cast<float>(Rx), static_cast<float>(Ry));
    ReplayMouseMove();
  }
  keyCode = 0;
}

}  // namespace layed

// The window's keyboard, previewed before the focused control: Esc presses
// the end button, cursor keys move the pointer over the view, F1..F11 toggle
// the option buttons, Shift with a letter runs a view command, "*" and two
// characters press a function by its key (switching environment where its
// flag allows), Ctrl+F1 opens the help topic and Enter with a modifier clicks
// at the pointer.
#include <algorithm>
#include <cctype>
#include <string>

#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"
#include "post/editor/point_markers.h"
#include "post/window/postmain.h"

namespace layps {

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

void POSTMAIN::Form_KeyDown(int16_t& keyCode, int16_t shift) {
  if (KeyHandlerBusy || (shift & kCtrlOrAlt) != 0) return;
  try {
    if (keyCode == kKeyEsc) {
      PressEndButton();
      keyCode = 0;
      return;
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
      KeyHandlerBusy = true;
      RunShiftCommand(key);
      ShortcutKeys.clear();
      ShortcutPending = 0;
      KeyHandlerBusy = false;
      return;
    }
    const int16_t n = static_cast<int16_t>(key - kKeyF1);
    if (n < 0 || n > 10) return;
    if (F_OST(n).Enabled()) {
      F_OST(n).SetValue(!F_OST(n).Value());
      ShortcutKeys.clear();
      ShortcutPending = 0;
    }
    ReplayMouseMove();
  } catch (const rt::BasicError&) {
    KeyHandlerBusy = false;
  }
}

void POSTMAIN::RunShiftCommand(int16_t key) {
  switch (key) {
    case 'U': ZoomStep(0); break;
    case 'D': ZoomStep(1); break;
    case 'V': ZoomStep(-1); break;
    case 'B':
      BoxZoomPending = -1;
      SetMessageLine(frame::GetMessageText("Select Box Zoom Area", "991172"));
      break;
    case 'S':
      BoxCopyPending = -1;
      SetMessageLine(frame::GetMessageText("Select Box Copy Area", "991171"));
      break;
    case 'Z': FullLengthCrosshair = ~FullLengthCrosshair; break;
    case 'P': ToggleReferencePoint(0); break;
    case 'G': ToggleReferencePoint(1); break;
    case 'R': ToggleReferencePoint(2); break;
    case 'C': ClearPointMarkers(-1); break;
    default:
      if (key >= '0' && key <= '6') {
        EditVars().MarkerSnapKind = key - '0' + 4;
        EditVars().MarkerRequested = -1;
      }
      break;
  }
}

void POSTMAIN::Form_KeyPress(int16_t& keyAscii) {
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(keyAscii & 0xFF)));
  if (EditState != 0 || OperationFlag != 0) {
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

// Environments 9 to 11 have no Edit menu entry, so a key of theirs never
// switches.
void POSTMAIN::SearchShortcut() {
  frame::ToolboxTable& table = frame::ToolboxModes();
  for (int32_t m = 1; m <= 11; ++m) {
    frame::ToolboxModeRecord& record = table[static_cast<size_t>(m)];
    for (int32_t f = 0; f <= 10; ++f) {
      const frame::ToolboxFunctionEntry& e = record.Functions[static_cast<size_t>(f)];
      if (e.Key != ShortcutKeys) continue;
      if (m == CurrentEnvironment) {
        // A button already down raises no Click: the key selects it all the same.
        if (F_FSI(f).Value())
          FSI_Click(static_cast<int16_t>(f), 1);
        else
          F_FSI(f).SetValue(true);
        break;
      }
      if (e.ModeSwitch == 0 || m > 8 || !M_FSI(static_cast<int16_t>(m)).Enabled()) continue;
      for (frame::ToolboxFunctionEntry& other : record.Functions) other.Pressed = 0;
      record.SelectedFunction = f;
      record.Functions[static_cast<size_t>(f)].Pressed = -1;
      EnterEnvironment(m);
    }
  }
}

void POSTMAIN::Form_KeyUp(int16_t& keyCode, int16_t shift) {
  if (keyCode == kKeyF1 && shift == 2) {
    frame::ShowCurrentHelp();
  } else if (keyCode == kKeyEnter && (shift & 7) != 0 && PointerInside(ViewPicture)) {
    ViewPicture.MouseUp.raise(1, shift, static_cast<float>(Rx), static_cast<float>(Ry));
    ReplayMouseMove();
  }
  keyCode = 0;
}

}  // namespace layps

// The keyboard and the ribbons' hints every view window shares; what a
// window does differently (Esc, its own Shift commands, which modes a
// shortcut may switch to) is a hook.
#include <algorithm>
#include <cctype>
#include <string>

#include "frame/help.h"
#include "frame/menu_profile.h"
#include "frame/messages.h"
#include "layout/window/view/view_window.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

// Turns key strokes into view commands, option toggles and two-letter tool shortcuts, and keeps
// the toolbox table in step with the ribbon buttons. KeyDown takes Esc, arrows, Shift commands and
// function keys, but leaves keys alone while a shortcut is pending so that KeyPress can collect
// them. KeyPress gathers the letters after an asterisk and hands them to SearchShortcut. Pressed
// buttons and option values are stored per mode and function, so the hints and options shown
// follow the current mode.
constexpr int16_t kShift = 1;
constexpr int16_t kCtrlOrAlt = 2 | 4;
constexpr int16_t kKeyEsc = 27;
constexpr int16_t kKeyEnter = 13;
constexpr int16_t kKeyF1 = 112;

// Pointer and window rectangle are both in screen coordinates, so they compare directly; the edges
// count as inside.
bool PointerInside(rt::PictureBox& view) {
  win::POINT p{};
  win::RECT r{};
  win::GetCursorPos(&p);
  win::GetWindowRect(view.hWnd(), &r);
  return p.x >= r.left && p.x <= r.right && p.y >= r.top && p.y <= r.bottom;
}

frame::ToolboxModeRecord& ModeRecord(int32_t mode) {
  return frame::ToolboxModes()[static_cast<size_t>(mode)];
}

}  // namespace

void ViewWindow::Form_KeyDown(int16_t& keyCode, int16_t shift) {
  // A key arriving while a Shift command still runs is dropped, and combinations with Ctrl or Alt
  // are left to others.
  if (KeyHandlerBusy || (shift & kCtrlOrAlt) != 0) return;
  try {
    if (keyCode == kKeyEsc && EscapeKey()) {
      keyCode = 0;
      return;
    }
    const rt::Control* active = nullptr;
    try {
      // A failure here counts as no active control, and the key is then treated as meant for the
      // view.
      active = ActiveControl();
    } catch (const rt::BasicError&) {}
    // Keys belong to any other focused control, such as a text field, and stay unconsumed.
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
      // Arrow keys move the real pointer by one screen pixel but cannot push it out of the view.
      win::SetCursorPos(std::clamp(p.x, r.left, r.right), std::clamp(p.y, r.top, r.bottom));
    }
    // Returns before keyCode is zeroed, so the character still reaches Form_KeyPress as part of
    // the shortcut.
    if (ShortcutPending != 0) return;
    const int16_t key = keyCode;
    keyCode = 0;
    if (shift == kShift) {
      KeyHandlerBusy = true;
      try {
        // Errors end here so that the busy flag is always taken back; otherwise the keyboard would
        // stay dead.
        RunShiftCommand(key);
      } catch (const rt::BasicError&) {}
      ShortcutKeys.clear();
      ShortcutPending = 0;
      KeyHandlerBusy = false;
      return;
    }
    // F1 to F11 map to options 0 to 10, so F3 with code 114 toggles option 2. An arrow key gives a
    // negative number and stops here.
    const int16_t n = static_cast<int16_t>(key - kKeyF1);
    if (n < 0 || n > 10) return;
    if (F_OST(n).Enabled()) {
      F_OST(n).SetValue(!F_OST(n).Value());
      OptionKeyToggled(n);
      ShortcutKeys.clear();
      ShortcutPending = 0;
    }
    ReplayMouseMove();
  } catch (const rt::BasicError&) {
    KeyHandlerBusy = false;
  }
}

void ViewWindow::RunShiftCommand(int16_t key) {
  switch (key) {
    case 'U': ZoomStep(0); break;
    case 'D': ZoomStep(1); break;
    case 'V': ZoomStep(-1); break;
    case 'B':
      ArmBox(false);
      SetMessageLine(frame::GetMessageText("Select Box Zoom Area", "991172"));
      break;
    case 'S':
      ArmBox(true);
      SetMessageLine(frame::GetMessageText("Select Box Copy Area", "991171"));
      break;
    case 'Z': ToggleCrosshair(); break;
    case 'P': ReferencePointKey(0); break;
    case 'G': ReferencePointKey(1); break;
    case 'R': ReferencePointKey(2); break;
    default: WindowShiftCommand(key); break;
  }
}

void ViewWindow::Form_KeyPress(int16_t& keyAscii) {
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(keyAscii & 0xFF)));
  // While shortcuts are held, a half-typed one is forgotten and the key passes on unchanged.
  if (ShortcutsHeld()) {
    ShortcutKeys.clear();
    ShortcutPending = 0;
    return;
  }
  const std::string prompt = frame::GetMessageText("Shortcut: ", "991210");
  // An asterisk starts afresh even in the middle of a shortcut.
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
  // Two characters make a shortcut: after the asterisk, a and b search for AB. The collected keys
  // are cleared whether or not something matched.
  if (ShortcutKeys.size() < 2) return;
  SearchShortcut();
  ShortcutKeys.clear();
  ShortcutPending = 0;
}

void ViewWindow::PressFunctionByKey(int32_t function) { F_FSI(function).SetValue(true); }

void ViewWindow::SearchShortcut() {
  frame::ToolboxTable& table = frame::ToolboxModes();
  for (int32_t m = 1; m <= 11; ++m) {
    frame::ToolboxModeRecord& record = table[static_cast<size_t>(m)];
    for (int32_t f = 0; f <= 10; ++f) {
      const frame::ToolboxFunctionEntry& e = record.Functions[static_cast<size_t>(f)];
      if (e.Key != ShortcutKeys) continue;
      // In the current mode the button is simply pressed. In another mode the function must allow
      // switching and the window must agree, and its record is prepared before the switch.
      if (m == ToolboxMode()) {
        PressFunctionByKey(f);
        break;
      }
      if (e.ModeSwitch == 0 || !MaySwitchByKey(m)) continue;
      // Clears all marks first so that exactly one function is pressed in the mode about to be
      // shown.
      for (frame::ToolboxFunctionEntry& other : record.Functions) other.Pressed = 0;
      record.SelectedFunction = f;
      record.Functions[static_cast<size_t>(f)].Pressed = -1;
      SwitchByKey(m);
    }
  }
  AfterShortcut();
}

void ViewWindow::Form_KeyUp(int16_t& keyCode, int16_t shift) {
  if (keyCode == kKeyF1 && shift == 2) {
    // Enter with Shift, Ctrl or Alt acts as a left click at the last view position, but only with
    // the pointer over the view.
    frame::ShowCurrentHelp();
  } else if (keyCode == kKeyEnter && (shift & 7) != 0 && PointerInside(ViewPicture)) {
    ViewPicture.MouseUp.raise(1, shift, static_cast<float>(Rx), static_cast<float>(Ry));
    ReplayMouseMove();
  }
  keyCode = 0;
}

void ViewWindow::ShowFunctionHint(int32_t function) {
  const frame::ToolboxFunctionEntry& e = ModeRecord(ToolboxMode()).Functions[static_cast<size_t>(function)];
  SetMessageLine(e.Hint + frame::GetMessageText(" (Shortcut: *", "99116") + e.Key + ")");
}

void ViewWindow::SelectFunction(int16_t index) {
  const int32_t mode = ToolboxMode();
  frame::ToolboxModeRecord& record = ModeRecord(mode);
  // The old mark goes before the new one is set, so choosing the same function again leaves it
  // pressed.
  record.Functions[static_cast<size_t>(record.SelectedFunction)].Pressed = 0;
  record.Functions[static_cast<size_t>(index)].Pressed = -1;
  record.SelectedFunction = index;
  F_FSI(index).SetValue(true);
  SetupFunctionOptions(mode, index);
  ShowFunctionHint(index);
  frame::SetMenuHelpContext(3, mode, index + 1, 0);
  EnableView();
}

void ViewWindow::RecordOption(int16_t index, bool pressed) {
  frame::ToolboxModeRecord& record = ModeRecord(ToolboxMode());
  frame::ToolboxFunctionEntry& entry = record.Functions[static_cast<size_t>(record.SelectedFunction)];
  const int32_t group = F_OST(index).GroupNumber();
  // Options sharing a nonzero group exclude each other: pressing one sets the stored values of the
  // rest to 0. Group 0 options are independent, and releasing an option changes only its own
  // value.
  if (pressed && group != 0) {
    for (int32_t j = 0; j <= 10; ++j)
      if (j != index && entry.Options[static_cast<size_t>(j)].Group == group)
        entry.Options[static_cast<size_t>(j)].Value = 0;
  }
  entry.Options[static_cast<size_t>(index)].Value = pressed ? -1 : 0;
}

void ViewWindow::ConnectRibbonHints() {
  F_FSI.On(&rt::SSRibbon::MouseMove, [this](int16_t i, int16_t, int16_t, float, float) {
    ShowFunctionHint(i);
    HintShown = -1;
  });
  F_OST.On(&rt::SSRibbon::MouseMove, [this](int16_t i, int16_t, int16_t, float, float) {
    // The record is looked up at each move, so the hint follows the mode and function selected at
    // that moment.
    const frame::ToolboxModeRecord& record = ModeRecord(ToolboxMode());
    SetMessageLine(
        record.Functions[static_cast<size_t>(record.SelectedFunction)].Options[static_cast<size_t>(i)].Hint);
    HintShown = -1;
  });
  const auto modeHint = [this](int16_t, int16_t, float, float) {
    SetMessageLine(ModeRecord(ToolboxMode()).Hint);
  };
  F_FSIPan.MouseMove.connect(modeHint);
  F_OSTPan.MouseMove.connect(modeHint);
}

}  // namespace layed

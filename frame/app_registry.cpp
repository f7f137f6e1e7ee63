/*
 * Tracks the suite's applications through kernel strings: a running flag under a prefixed key, and
 * a comma-separated state string under the application's name. PublishAppState writes this
 * program's own state, while the busy check and the activation code parse the strings of the
 * others. LoadAppRegistry has to run before the busy check means anything, because an empty name
 * list reports nobody busy. Starting and commanding other programs goes through the main form.
 */
#include "frame/app_registry.h"

#include "frame/error_table.h"
#include "frame/library.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/win32/win32.h"

namespace frame {

namespace {
AppRegistry appRegistry;

std::string KernelString(const std::string& key) { return ReadCString(E_GetString(key.c_str())); }

bool IsOwnName(const std::string& name) { return rt::StrEqualNoCase(rt::Trim(name), Library().registryName); }
}  // namespace

AppRegistry& Registry() { return appRegistry; }

AppState ParseAppState(const std::string& text) {
  AppState s;
  if (text.empty()) return s;
  // The split leaves its fields where Split, SplitTexts and SplitValues find them, counted from 1,
  // so they are read out before anything else is split. "Board,0,0,2" gives busyValue 2 and, with
  // no fifth field, modalDepth 0.
  SplitCommaList(text);
  const int32_t n = Split().Count();
  auto number = [n](int32_t i) { return i <= n ? rt::ClampLng(SplitValues(i)) : 0; };
  s.caption = SplitTexts(1);
  s.windowState = number(2);
  s.editDialogOpen = number(3);
  s.busyValue = number(4);
  s.modalDepth = number(5);
  return s;
}

std::string FormatAppState(const std::string& caption, int32_t windowState, int32_t a, int32_t b, int32_t c) {
  return caption + "," + rt::Str(windowState) + "," + rt::Str(a) + "," + rt::Str(b) + "," + rt::Str(c);
}

void LoadAppRegistry() {
  AppRegistry& r = appRegistry;
  if (Library().registersMessage) r.windowMessage = win::RegisterWindowMessageA("QARTO32");
  // Clearing before the early returns means a missing or empty list leaves no stale names.
  r.names.clear();
  const char* p = E_GetString("AllAps");
  if (p == nullptr) return;
  const std::string text = ReadCString(p);
  if (text.empty()) return;
  SplitCommaList(text);
  const int32_t n = Split().Count();
  for (int32_t i = 1; i <= n; ++i) r.names.push_back(SplitTexts(i));
}

// With up at 0 the string published is empty, which SendToApp takes as nobody to send to, and the
// main form is not touched.
void PublishAppState(int32_t up, int32_t busy) {
  std::string text;
  if (up != 0) {
    rt::Form& m = MainForm().Window();
    text = FormatAppState(m.Caption(), m.WindowState(), appRegistry.editDialogOpen, busy,
                          appRegistry.modalDepth);
  }
  E_SetString(Library().registryName.c_str(), text.c_str());
}

bool IsAppRunning(const std::string& name) {
  // The prefix is upper-cased with the name, so " layout " is looked up as "MW_LAYOUT".
  const std::string key = rt::UCase("mw_" + rt::Trim(name));
  const char* p = E_GetString(key.c_str());
  if (p == nullptr) return false;
  return rt::Trim(ReadCString(p)) == "1";
}

void ReadAppState(const std::string& name, std::string& caption, int32_t& windowState, int32_t& a, int32_t& b,
                  int32_t& c) {
  caption.clear();
  windowState = a = b = c = 0;
  const std::string trimmed = rt::Trim(name);
  // An application that is not running has its leftover state string emptied, and the caller gets
  // the blank caption and zeros set above.
  if (!IsAppRunning(trimmed)) {
    E_SetString(trimmed.c_str(), "");
    return;
  }
  const AppState s = ParseAppState(KernelString(name));
  caption = s.caption;
  windowState = s.windowState;
  a = s.editDialogOpen;
  b = s.busyValue;
  c = s.modalDepth;
}

// On entry a nonzero flag suppresses the message box; on return it is 1 or 0 for busy or not. The
// search stops at the first busy application, and caption is changed only when one is found.
void CheckAppsBusy(int32_t& flag, std::string& caption) {
  const int32_t quiet = flag;
  for (const std::string& entry : appRegistry.names) {
    if (IsOwnName(entry)) continue;
    const std::string name = rt::Trim(entry);
    if (!IsAppRunning(name)) {
      E_SetString(name.c_str(), "");
      continue;
    }
    const AppState s = ParseAppState(KernelString(entry));
    if (!s.Busy()) continue;
    flag = 1;
    caption = s.caption;
    if (quiet == 0) {
      ShowMessageBox(GetMessageText("Finish current operation for: ", "99688") + caption,
                     kIconExclamation + kSystemModal, "Qarto32");
    }
    return;
  }
  flag = 0;
}

bool AnotherAppBusy() {
  int32_t busy = 0;
  std::string caption;
  CheckAppsBusy(busy, caption);
  return busy != 0;
}

void StartOrActivateApp(const std::string& name, int16_t mode) {
  std::string caption;
  int32_t state = 0, a = 0, b = 0, c = 0;
  ReadAppState(name, caption, state, a, b, c);
  // A caption means the application is already up, so it is brought forward; if that raises an
  // error, control falls through to starting it.
  if (!caption.empty()) {
    const int32_t failed = rt::Try([&] {
      win::AppActivate(caption);
      if (state == 1) win::SendKeys("{Enter}", true);
    });
    if (failed == 0) return;
  }
  if (rt::Try([&] { MainForm().AP_Shell(name, mode); }) != 0) {
    ShowMessageBox("Can't start: " + name, kIconExclamation + kSystemModal, "Qarto32");
  }
}

void SendToApp(const std::string& target, const std::string& command) {
  if (target == Library().registryName) return;
  // An empty state string means the target has published nothing, so the command is dropped
  // silently.
  if (KernelString(target).empty()) return;
  MainForm().AP_SendCmd(target, target + "," + command);
}

void SendToAll(const std::string& text) { MainForm().AP_SendCmdAll("All," + text); }

int32_t IsViewLocked() {
  int32_t value = 0;
  // Copies the four raw bytes of system table entry 17; the value is passed on as it is, not
  // reduced to 0 or 1.
  E_MemCopy(&value, E_SysTable(17), 4);
  return value;
}

}  // namespace frame

// The forms' and the User's part of the test fixture.
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/testing/testing.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace rt::testing {

namespace {

// Run by both BeginForms and EndForms, so handle numbers, screen size and pump limits start from
// the same values each time. The cursor starts at the centre: 1024 / 2 = 512 and 768 / 2 = 384.
void ResetScreenState() {
  auto& d = Desktop::Get();
  d.nextHwnd = 0x00010000;
  d.seq = 0;
  d.paints.clear();
  d.activation.clear();
  d.modal.clear();
  d.active = nullptr;
  d.screenW = 1024;
  d.screenH = 768;
  d.cursorX = 512;
  d.cursorY = 384;
  d.dispatchDepth = 0;
  d.deliveryDepth = 0;
  d.inspecting = 0;
  d.eventChain.clear();
  TheUser().Reset();
  Clipboard().Clear();
  Screen().SetMousePointer(0);
  ResetInstalledFonts();
  ResetPictureHandles();
  ResetCursors();
  ResetWindowServices();
  SetPumpLimits(1000, 50000000);
}

void BeginForms() { ResetScreenState(); }

std::string AnswerText(const User::Answer& a) {
  std::string t = a.kind + " answer";
  if (a.cancel) t += " cancel";
  if (a.useDefault) t += " default";
  if (a.kind == "box" || a.kind == "printer") t += " " + std::to_string(a.result);
  if (!a.text.empty()) t += " \"" + a.text + "\"";
  if (!a.expected.empty()) t += " expecting \"" + a.expected + "\"";
  return t;
}

void EndForms(std::vector<std::string>& failures) {
  User& u = TheUser();
  // The leftovers are collected before ResetScreenState, which resets the User. A standing answer
  // counts as unused only while its use count is 0.
  for (const char* kind : {"box", "popup", "file", "printer", "input"})
    for (auto& a : u.AnswerQueue(kind)) failures.push_back("unused " + AnswerText(a));
  for (auto& a : u.StandingBoxes())
    if (a.uses == 0) failures.push_back("unused standing " + AnswerText(a));
  for (auto& it : u.Items())
    if (it.scripted) failures.push_back("unused queued input: " + it.label);
  for (auto& w : u.Watchers())
    if (!w.always) failures.push_back("OnShown handler for " + w.name + " never ran");
  // Emptied before the unloading below, so no leftover input or watcher is still queued while
  // forms unload.
  u.Items().clear();
  u.Watchers().clear();
  try {
    auto& d = Desktop::Get();
    // Takes the last form in the list first; the guard ends the loop after 10000 rounds if forms
    // stay in the list.
    for (int guard = 0; !d.loaded.empty() && guard < 10000; ++guard) d.loaded.back()->DoUnload(2, true);
    for (Project* p : Project::All()) p->CloseAll();
  } catch (const ScriptFault& f) {
    // A fault skips the rest of the unloading and closing, but becomes a test failure, and the
    // reset below still runs.
    failures.push_back("ScriptFault while unloading the forms: " + f.Message());
  }
  ResetScreenState();
}

// Ends before the surfaces and the errors: unloading deletes window surfaces
// and may record run-time errors.
const bool kForms = detail::RegisterFixturePart({"forms", 10, BeginForms, EndForms});

}  // namespace

// Without the rt:: prefix the name would find this member again and the call would recurse.
void Fixture::SetInstalledFonts(std::vector<std::string> names) { rt::SetInstalledFonts(std::move(names)); }
void Fixture::SetScreen(int32_t widthPx, int32_t heightPx) { SetScreenSize(widthPx, heightPx); }
void Fixture::SetPumpLimits(int64_t idle, int64_t total) { rt::SetPumpLimits(idle, total); }

}  // namespace rt::testing

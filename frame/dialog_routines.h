// Showing dialogs: modal dialogs centred and counted in the published
// application state, the information window, the sizing border.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace rt {
class Form;
class TextBox;
}  // namespace rt

namespace frame {

// Set to -1 before a modal dialog is shown; the dialog clears it once it has
// initialised its controls.
int32_t& DialogInitPending();

// The library's information window and its text box. `create` false asks
// only for a window that already exists (null form otherwise).
struct InformationWindow {
  rt::Form* form = nullptr;
  rt::TextBox* text = nullptr;
};
using InformationWindowSource = std::function<InformationWindow(bool create)>;
void SetInformationWindow(InformationWindowSource source);

void ShowModalDialog(rt::Form& form);
// The steps before a dialog shows: hourglass, the information window hidden,
// DialogInitPending set, the form centred, the default pointer back.
void PrepareDialog(rt::Form& form);
// Runs `show` with the modal-dialog depth raised and published, lowered
// again also when it fails.
void ShowCounted(const std::function<void()>& show);
// Steps of a modal show without hiding, initialising or centring.
void ShowCountedModal(rt::Form& form);
void CenterForm(rt::Form& form, rt::Form* owner);
void AddSizingBorder(int32_t hWnd, rt::Form& owner);
void ShowInfoText(const std::string& text, int32_t x, int32_t y);
// Repaints the information window at once when it exists.
void RefreshInfoWindow();
// Sets the flag and lets window messages run until another window clears
// it, or until the dialog is gone (the host's "EX" unloads every window).
void WaitUntilCleared(bool& flag, const rt::Form& dialog);

}  // namespace frame

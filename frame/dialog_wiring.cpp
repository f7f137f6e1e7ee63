/*
 * Lays out dialog controls from a table and attaches shared event handlers. For modal dialogs
 * these work with DialogInitPending: Load initialises the controls and clears it, and Activate
 * does so only if it finds the flag still set.
 */
#include "frame/dialog_wiring.h"

#include <utility>

#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/window_services.h"
#include "platform/runtime/forms/forms.h"

namespace frame {

void PlaceControls(std::initializer_list<PlacedControl> controls) {
  for (const PlacedControl& p : controls) {
    if (p.control.HasCaption()) p.control.SetCaption(p.caption);
    p.control.SetTag(p.tag);
    p.control.Move(p.left, p.top, p.width, p.height);
  }
}

void ConnectModalDialog(rt::Form& form, std::function<void()> setUp, std::function<void()> initialise) {
  form.Load.connect([&form, setUp = std::move(setUp), initialise] {
    SetupForm(form);
    setUp();
    initialise();
    DialogInitPending() = 0;
  });
  // A form that is already loaded gets no second Load, so the -1 from PrepareDialog is still there
  // and triggers the initialisation.
  form.Activate.connect([initialise] {
    if (DialogInitPending() == 0) return;
    initialise();
    DialogInitPending() = 0;
  });
  ConnectHelpKey(form);
}

void ConnectHelpKey(rt::Form& form) {
  form.KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) ShowCurrentHelp();
  });
}

void ConnectTypedField(rt::Control& field, bool& typed, std::function<void()> take) {
  field.KeyPressEvent_()->connect([&typed, take](int16_t& key) {
    typed = true;
    if (key != 13) return;
    key = 0;
    take();
  });
  field.LostFocusEvent()->connect([&typed, take = std::move(take)] {
    // Leaving the field without a key press does not run take.
    if (typed) take();
  });
}

}  // namespace frame

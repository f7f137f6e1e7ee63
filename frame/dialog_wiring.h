// What dialogs share: their controls as one table (caption with its message
// number, place in twips), and the events every modal dialog answers alike.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace rt {
class Control;
class Form;
}  // namespace rt

namespace frame {

struct PlacedControl {
  rt::Control& control;
  const char* caption;  // set where the control has one
  const char* tag;      // the caption's message number, or ""
  int32_t left, top, width, height;
};

void PlaceControls(std::initializer_list<PlacedControl> controls);

// Load: captions localised, `setUp`, then `initialise`; Activate:
// `initialise` once more while the modal show's initialise flag is still
// set; both clear it. Ctrl+F1 shows the current help topic.
void ConnectModalDialog(rt::Form& form, std::function<void()> setUp, std::function<void()> initialise);
// A field taking a typed value: every key sets `typed`; Enter (swallowed)
// and leaving the field after a key run `take`, which clears `typed`.
void ConnectTypedField(rt::Control& field, bool& typed, std::function<void()> take);
// Ctrl+F1 anywhere in the form (its key preview on) shows the current help
// topic.
void ConnectHelpKey(rt::Form& form);

}  // namespace frame

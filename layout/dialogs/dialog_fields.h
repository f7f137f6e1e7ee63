// What the editor's dialogs share: entry fields read on Enter or when left
// after typing, and the place under the main window's top edge.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "frame/library.h"
#include "platform/runtime/forms/forms.h"

namespace layed {

inline constexpr int16_t kEnterKey = 13;

// Enter (swallowed) or leaving the field after typing in it runs `read`.
template <class Field>
void ConnectField(Field& box, bool& edited, std::function<void()> read) {
  box.KeyPress.connect([&edited, read](int16_t& key) {
    edited = true;
    if (key == kEnterKey) {
      key = 0;
      read();
    }
  });
  box.LostFocus.connect([&edited, read] {
    if (edited) read();
  });
}

// Top edge 315 twips below the main window's top edge, left edges aligned:
// at the first activation after each load, once the show has centred it.
inline void PlaceUnderMainWindow(rt::Form& form) {
  auto placed = std::make_shared<bool>(false);
  form.Load.connect([placed] { *placed = false; });
  form.Activate.connect([&form, placed] {
    if (*placed || !frame::HasMainForm()) return;
    *placed = true;
    const rt::Form& main = frame::MainForm().Window();
    form.Move(main.Left(), main.Top() + 315);
  });
}

}  // namespace layed

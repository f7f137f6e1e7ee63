// The router window on the bundled example with its board loaded, and the
// parameter dialogs opened as a user opens them: the toolbar's dialog
// function and an option, or a menu item, with the dialog's work done as it
// shows.
#pragma once

#include <functional>
#include <string>

#include "platform/runtime/forms/forms.h"
#include "platform/runtime/user/user.h"
#include "tests/router/frontend/router_window_fixture.h"

namespace layrt_test {

class RouterDialogs : public RouterWindow {
 protected:
  void SetUp() override {
    RouterWindow::SetUp();
    ASSERT_TRUE(Start("STANDARD"));
    LoadBoard();
  }

  // `act` runs when the form shows and closes it.
  template <class F>
  static void WhenShown(const char* form, std::function<void(F&)> act) {
    U().OnShown(form, [act](rt::Form& f) { act(static_cast<F&>(f)); });
  }
  // Option `option` of the toolbar's dialog function.
  template <class F>
  static void OpenDialog(const char* form, int32_t option, std::function<void(F&)> act) {
    WhenShown<F>(form, act);
    Press(0, option);
  }
  // A field given a text by typing, then Enter.
  static void TypeAndEnter(rt::Control& field, const std::string& text) {
    U().SetText(field, text);
    U().Keys("~");
  }
  static size_t Beeps() { return U().Beeps().size(); }
};

}  // namespace layrt_test

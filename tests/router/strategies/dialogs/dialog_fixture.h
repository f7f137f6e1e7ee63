// The router window on the bundled example with its board loaded, and the
// parameter dialogs opened as a user opens them: the toolbar's dialog
// function and an option, or a menu item, with the dialog's work done as it
// shows.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/kernel.h"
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
  // The saved design holds vias, each of a pad stack the design holds.
  static void ExpectSavedViasOfTheDesignsPadStacks() {
    int32_t vias = 0, cursor = OM_GetFirst(DB_ViaMap());
    for (int32_t id; (id = OM_SearchMask(DB_ViaMap(), cursor, 0, 0)) != 0; ++vias) {
      ViaRecord v;
      ASSERT_EQ(V_ReadVia(id, v), 1);
      EXPECT_NE(OM_Object(DB_PadStackMap(), v.padStack), 0) << "via " << id << " of pad stack " << v.padStack;
    }
    EXPECT_GT(vias, 0);
  }
};

}  // namespace layrt_test

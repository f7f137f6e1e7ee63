// A dialog reached the way a user reaches it: the user's action (a menu, a
// click on the view, a grid cell) shows the form, and the test acts on it
// while it is shown.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <type_traits>

#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/user/user.h"

namespace formtest {

// Runs `open`, and `act` on the form named `name` once it is shown; the test
// fails when `open` did not show it.
template <class F>
void ActWhenShown(const char* name, const std::function<void()>& open,
                  const std::type_identity_t<std::function<void(F&)>>& act) {
  bool shown = false;
  rt::TheUser().OnShown(name, [&](rt::Form& f) {
    shown = true;
    act(static_cast<F&>(f));
  });
  open();
  EXPECT_TRUE(shown) << name << " was not shown";
}

// The same with the form opened by a click on `menu`.
template <class F>
void ActWhenShown(const char* name, rt::Menu& menu,
                  const std::type_identity_t<std::function<void(F&)>>& act) {
  ActWhenShown<F>(
      name, [&menu] { rt::TheUser().ClickMenu(menu); }, act);
}

}  // namespace formtest

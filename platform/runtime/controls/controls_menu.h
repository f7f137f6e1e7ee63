// Menus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_common.h"

namespace rt {

// Menu adds a caption, a check mark and a shortcut to what Control keeps. The menu tree is the
// control tree itself: ParentMenu looks up through the container and Items looks down through the
// children. Code acting for a program uses the plain accessors, which call LoadFormOnTouch first,
// while the popup code reads through the Raw getters.
struct Shortcut {
  int16_t keyCode = 0;
  int16_t shift = 0;
};

class Menu : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Menu"; }
  bool IsMenu() const override { return true; }
  bool HasCaption() const override { return true; }
  const std::string& Caption() const override {
    LoadFormOnTouch();
    return p_.caption;
  }
  void SetCaption(std::string s) override {
    LoadFormOnTouch();
    p_.caption = std::move(s);
  }
  bool Checked() const {
    LoadFormOnTouch();
    return p_.checked;
  }
  void SetChecked(bool v) {
    LoadFormOnTouch();
    p_.checked = v;
  }
  // Only stores the flag; Control::SetVisible is not called.
  void SetVisible(bool v) override {
    LoadFormOnTouch();
    visible_ = v;
  }
  void SetEnabled(bool v) override {
    LoadFormOnTouch();
    enabled_ = v;
  }
  Shortcut GetShortcut() const {
    LoadFormOnTouch();
    return p_.shortcut;
  }
  void SetShortcut(int16_t keyCode, int16_t shift = 0) {
    LoadFormOnTouch();
    p_.shortcut = {keyCode, shift};
  }
  RT_CLICK_EVENT

  // --- for the runtime
  Menu* ParentMenu() const { return dynamic_cast<Menu*>(ContainerObject()); }
  // Direct children that are menus, in child order; deeper levels need a recursive walk.
  std::vector<Menu*> Items() const;
  // Visible and enabled, and so are all parent menus.
  bool Reachable() const;
  const std::string& RawCaption() const { return p_.caption; }
  bool RawChecked() const { return p_.checked; }
  Shortcut RawShortcut() const { return p_.shortcut; }

 private:
  // One struct for both p_ and d_, so a field added here exists in both.
  struct P {
    std::string caption;
    bool checked = false;
    Shortcut shortcut;
  } p_, d_;
};

using MenuArray = ControlArray<Menu>;

}  // namespace rt

// The tab control.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/controls/controls_common.h"

namespace rt {

// A tab control; controls placed on page i show only while Tab is i.
class SSTab : public Control {
  RT_APPEARANCE
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "SSTab"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  bool HasCaption() const override { return true; }
  // The control's caption is that of the current page, so it changes when Tab does.
  const std::string& Caption() const override;
  void SetCaption(std::string s) override;
  int16_t Tabs() const {
    LoadFormOnTouch();
    return static_cast<int16_t>(p_.pages.size());
  }
  void SetTabs(int16_t n);
  int16_t Tab() const {
    LoadFormOnTouch();
    return p_.tab;
  }
  void SetTab(int16_t t);
  std::string TabCaption(int16_t i) const;
  void SetTabCaption(int16_t i, std::string s);
  bool TabEnabled(int16_t i) const;
  void SetTabEnabled(int16_t i, bool v);
  bool TabVisible(int16_t i) const;
  void SetTabVisible(int16_t i, bool v);
  // Carries the page that was left; a handler reads the new one from Tab.
  Event<int16_t> Click{this, "Click"};
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  int16_t RawTab() const { return p_.tab; }
  struct PageState {
    std::string caption;
    bool enabled = true;
    bool visible = true;
  };
  // Checks the index as the properties do, but does not load the form.
  const PageState& RawPage(int16_t i) const;

 private:
  const PageState& PageAt(int16_t i) const;
  struct P {
    // The list is never empty: it starts with three pages and SetTabs refuses fewer than one.
    std::vector<PageState> pages{PageState{"Tab 0"}, PageState{"Tab 1"}, PageState{"Tab 2"}};
    // Always a valid index into pages.
    int16_t tab = 0;
  } p_, d_;
};

// Hands the tab and page on as one Place. Being a template, the body has to be visible wherever it
// is instantiated, so it stays in a header.
template <class K>
ControlArray<K>::ControlArray(SSTab* tab, int16_t page, std::string name, int16_t lbound, int16_t ubound)
    : ControlArray(Place{tab, page}, std::move(name), lbound, ubound) {}

}  // namespace rt

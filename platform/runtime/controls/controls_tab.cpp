// The tab control.
#include "platform/runtime/controls/controls_tab.h"

#include "platform/runtime/basic/errors.h"

namespace rt {

// Looks up, changes and switches the pages of a tab control. Page numbers from callers pass
// through PageAt, which raises 380 outside the list; the setters call it for that check alone and
// then write to p_.pages, because it returns a const page. SetTab and SetTabs keep p_.tab inside
// the list, and SetCaption relies on that.
const SSTab::PageState& SSTab::PageAt(int16_t i) const {
  if (i < 0 || i >= static_cast<int16_t>(p_.pages.size())) Raise(380);
  return p_.pages[static_cast<size_t>(i)];
}
const SSTab::PageState& SSTab::RawPage(int16_t i) const { return PageAt(i); }

const std::string& SSTab::Caption() const {
  LoadFormOnTouch();
  return PageAt(p_.tab).caption;
}
void SSTab::SetCaption(std::string s) {
  LoadFormOnTouch();
  p_.pages[static_cast<size_t>(p_.tab)].caption = std::move(s);
}
void SSTab::SetTabs(int16_t n) {
  LoadFormOnTouch();
  if (n < 1) Raise(380);
  // New pages come with an empty caption, enabled and visible; shrinking drops pages from the end.
  p_.pages.resize(static_cast<size_t>(n));
  // With page 4 current and n at 3, page 2 becomes current, and no Click is raised.
  if (p_.tab >= n) p_.tab = static_cast<int16_t>(n - 1);
}
void SSTab::SetTab(int16_t t) {
  LoadFormOnTouch();
  PageAt(t);
  if (t == p_.tab) return;
  int16_t prev = p_.tab;
  p_.tab = t;
  // The new page is stored and the focus settled before Click, so a handler already sees the final
  // state.
  LoseFocusIfGone();
  Click.raise(prev);
}
std::string SSTab::TabCaption(int16_t i) const {
  LoadFormOnTouch();
  return PageAt(i).caption;
}
void SSTab::SetTabCaption(int16_t i, std::string s) {
  LoadFormOnTouch();
  PageAt(i);
  p_.pages[static_cast<size_t>(i)].caption = std::move(s);
}
bool SSTab::TabEnabled(int16_t i) const {
  LoadFormOnTouch();
  return PageAt(i).enabled;
}
void SSTab::SetTabEnabled(int16_t i, bool v) {
  LoadFormOnTouch();
  PageAt(i);
  p_.pages[static_cast<size_t>(i)].enabled = v;
}
bool SSTab::TabVisible(int16_t i) const {
  LoadFormOnTouch();
  return PageAt(i).visible;
}
void SSTab::SetTabVisible(int16_t i, bool v) {
  LoadFormOnTouch();
  PageAt(i);
  p_.pages[static_cast<size_t>(i)].visible = v;
}

}  // namespace rt

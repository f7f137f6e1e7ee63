// Popup menus: the menu opens (its Click), the User chooses an item, whose
// Click runs before PopupMenu returns.
#include <algorithm>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

namespace {

// Runs a popup menu from opening to the Click of the chosen item. Form::PopupMenu raises the
// menu's own Click, then Collect gathers the visible items of all levels, parents before children,
// and Offered describes them for messages and records. The choice comes from the display if no
// answer is queued, otherwise from the queue by way of ScriptedPopupChoice. The outcome is
// recorded before the Clicks of the submenus on the way and of the item itself run.
void Collect(Menu& m, std::vector<Menu*>& out) {
  for (Menu* item : m.Items()) {
    // An invisible item hides its whole subtree, since the recursion below is skipped as well.
    if (!item->RawVisible()) continue;
    out.push_back(item);
    Collect(*item, out);
  }
}

// Gives a text such as: Form1.mnuCut "Cut" greyed, Form1.mnuPaste "Paste" checked, if those are
// the paths and captions.
std::string Offered(const std::vector<Menu*>& items) {
  std::string s;
  for (Menu* m : items) {
    s += (s.empty() ? "" : ", ") + m->Path() + " \"" + m->RawCaption() + "\"";
    if (!m->RawEnabled()) s += " greyed";
    if (m->RawChecked()) s += " checked";
  }
  return s;
}

// The scripted answer to a popup menu: the chosen item, nullptr when the
// script dismisses it; a fault when nothing is scripted or the answer fits
// no item offered.
Menu* ScriptedPopupChoice(const std::string& question, const std::vector<Menu*>& items) {
  auto& q = TheUser().AnswerQueue("popup");
  if (q.empty()) Fault(question + " has no scripted answer");
  // A copy, because pop_front below destroys the queued answer while its fields are still needed.
  User::Answer a = q.front();
  // An answer may name a text that some offered caption must contain. The check comes before
  // pop_front, so on a mismatch the answer is still in the queue when Fault is called.
  if (!a.expected.empty()) {
    bool shows = std::any_of(items.begin(), items.end(),
                             [&a](Menu* m) { return m->RawCaption().find(a.expected) != std::string::npos; });
    if (!shows) Fault(question + " does not show the expected text \"" + a.expected + "\"");
  }
  q.pop_front();
  if (a.cancel) return nullptr;
  // A negative index in the answer matches any index, so the first enabled item of that name wins.
  for (Menu* m : items)
    if (StrEqualNoCase(m->Name(), a.text) && (a.index < 0 || m->Index() == a.index) && m->RawEnabled())
      return m;
  std::string item = a.text + (a.index >= 0 ? "(" + std::to_string(a.index) + ")" : "");
  Fault(question + ": the answer " + item + " is no visible, enabled item of it");
}

}  // namespace

std::vector<Menu*> Menu::Items() const {
  std::vector<Menu*> out;
  for (Control* c : Children())
    if (auto* m = dynamic_cast<Menu*>(c)) out.push_back(m);
  return out;
}

bool Menu::Reachable() const {
  // One hidden or disabled menu on the way up is enough to make the item unreachable.
  for (const Menu* m = this; m; m = m->ParentMenu())
    if (!m->RawVisible() || !m->RawEnabled()) return false;
  return true;
}

void Form::PopupMenu(Menu& menu, int32_t flags, std::optional<double> x, std::optional<double> y) {
  LoadFormOnTouch();
  (void)flags;
  // Error 5 unless the form is visible and the menu is a top-level menu of this very form.
  if (!visible_ || &menu.OwnerForm() != this || menu.ParentMenu()) Raise(5);
  auto& d = Desktop::Get();
  RectPx client = ClientRectPx();
  // Each coordinate stands alone: one that is left out takes the cursor position, one that is
  // given is converted from the form's units and offset by the client area.
  int64_t sx = x ? client.left + TwipsToPx(UnitsToTwipsX(*x, true)) : d.cursorX;
  int64_t sy = y ? client.top + TwipsToPx(UnitsToTwipsY(*y, true)) : d.cursorY;
  // Comes before the items are collected, so that changes the handler makes to visibility,
  // captions or enabling show in what is offered.
  menu.Click.raise();
  // The handler may have unloaded the form, in which case there is nothing left to show.
  if (!loaded_) return;
  std::vector<Menu*> items;
  Collect(menu, items);
  std::string question = "Popup menu " + menu.Path() + " at (" + std::to_string(sx) + "," +
                         std::to_string(sy) + ") offering " +
                         (items.empty() ? std::string("nothing") : Offered(items));
  User& u = TheUser();
  auto& q = u.AnswerQueue("popup");
  Menu* chosen = nullptr;
  bool scripted = true;
  // Nothing scripted: a person at the display chooses.
  if (DisplayObserver* display = TheDisplayObserver(); display != nullptr && q.empty()) {
    // Three outcomes: an empty optional means the display gave no answer, nullptr means dismissed,
    // and a menu is taken only if it was offered and is enabled. In the cases without a result the
    // scripted path below takes over.
    if (std::optional<Menu*> answer = display->AskPopup(menu, sx, sy)) {
      if (*answer == nullptr) {
        u.Popups().Add(QuestionRecord{0, project_.Name(), Name(), question, "dismissed", false});
        return;
      }
      if (std::find(items.begin(), items.end(), *answer) != items.end() && (*answer)->RawEnabled()) {
        chosen = *answer;
        scripted = false;
      }
    }
  }
  if (!chosen) chosen = ScriptedPopupChoice(question, items);
  if (!chosen) {
    u.Popups().Add(QuestionRecord{0, project_.Name(), Name(), question, "dismissed", true});
    return;
  }
  u.Popups().Add(QuestionRecord{0, project_.Name(), Name(), question, chosen->Path(), scripted});
  std::vector<Menu*> way;
  // Inserting at the front puts the outermost submenu first. The popup menu itself is left out
  // because its Click has already run.
  for (Menu* p = chosen->ParentMenu(); p && p != &menu; p = p->ParentMenu()) way.insert(way.begin(), p);
  for (Menu* p : way) {
    if (!p->RawEnabled()) Fault(question + ": the submenu " + p->Path() + " is disabled");
    p->Click.raise();
    // Each Click may unload the form, so this is asked again before the next one is raised.
    if (!loaded_) return;
  }
  chosen->Click.raise();
}

}  // namespace rt

// The user's mouse: clicks on controls, points that must hit their control
// as a real mouse would, the capture of a press, menus, lists, grids, tabs
// and scroll bars.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

namespace {

// Hit tests skip menus and the kinds named here, so these neither cover a point nor become the
// target of a cursor move.
bool ShownAtRunTime(const Control& c) {
  const char* k = c.Kind();
  return !c.IsMenu() && std::strcmp(k, "Timer") != 0 && std::strcmp(k, "CommonDialog") != 0 &&
         std::strcmp(k, "PictureClip") != 0;
}

// Follows the containers outwards and reverses the result, so the outermost object comes first: a
// button in a frame on a form gives form, frame, button. The walk ends with the first object that
// is not a Control, which is still included.
std::vector<const Object*> Chain(const Control* c) {
  std::vector<const Object*> chain;
  for (const Object* o = c; o; o = (dynamic_cast<const Control*>(o) ? o->ContainerObject() : nullptr))
    chain.push_back(o);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace

// Whether a lies above b on their form.
bool ControlAbove(const Control* a, const Control* b) {
  // Both controls must be on the same form. The chains then share at least that form, and the
  // first entries that differ are two controls in the same container, whose order decides for
  // everything inside them. A control compared with itself gives false.
  auto ca = Chain(a), cb = Chain(b);
  size_t i = 0;
  while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
  if (i == ca.size()) return false;  // a contains b
  if (i == cb.size()) return true;   // b contains a
  auto* sa = dynamic_cast<const Control*>(ca[i]);
  auto* sb = dynamic_cast<const Control*>(cb[i]);
  // A windowed sibling lies above one without a window whatever their ranks; ZRank() only decides
  // between two of the same sort. Equal ranks give false both ways.
  if (sa->Windowed() != sb->Windowed()) return sa->Windowed();
  return sa->ZRank() > sb->ZRank();
}

namespace {

bool Above(const Control* a, const Control* b) { return ControlAbove(a, b); }

// The point (x, y) in the control's units to screen pixels.
struct ScreenPoint {
  int64_t x, y;
};

ScreenPoint ToScreen(const Control& c, double x, double y) {
  Window::RectPx client = c.ClientRectPx();
  double tx, ty;
  // Only a control with a scale has units of its own. For the others x and y are already twips,
  // counted from the corner of the client area.
  if (c.HasScale()) {
    tx = c.UnitsToTwipsX(x, true);
    ty = c.UnitsToTwipsY(y, true);
  } else {
    tx = x;
    ty = y;
  }
  return {client.left + TwipsToPx(tx), client.top + TwipsToPx(ty)};
}

std::string PointText(const Control& c, double x, double y) {
  return "(" + Str(x) + "," + Str(y) + ") of " + c.Path();
}

// Why the point misses the control: outside its client area or one of its
// containers', or covered by a control above it ("" when it hits).
std::string HitRefusal(const Control& c, double x, double y) {
  if (c.HasScale()) {
    // The cast is unchecked, so HasScale() may be true only for controls that are a PictureBox.
    // CenterOf relies on the same rule.
    auto& w = static_cast<const PictureBox&>(c);
    double l = w.ScaleLeft(), t = w.ScaleTop(), sw = w.ScaleWidth(), sh = w.ScaleHeight();
    // The starting edge belongs to the area and the far edge does not. A negative scale width runs
    // downwards: with ScaleLeft 100 and ScaleWidth -100, x = 100 and x = 1 are inside, x = 0 is
    // outside.
    bool inX = sw >= 0 ? (x >= l && x < l + sw) : (x <= l && x > l + sw);
    bool inY = sh >= 0 ? (y >= t && y < t + sh) : (y <= t && y > t + sh);
    if (!inX || !inY) return "The point " + PointText(c, x, y) + " lies outside its client area";
  } else if (x < 0 || y < 0 || x >= c.WidthTwips() || y >= c.HeightTwips()) {
    return "The point " + PointText(c, x, y) + " lies outside the control";
  }
  ScreenPoint p = ToScreen(c, x, y);
  // The test above compares with the control's width and height, while ToScreen counts from the
  // client corner. A point near the far edge can therefore pass that test and still miss the
  // client area here.
  if (!c.ClientRectPx().Contains(p.x, p.y))
    return "The point " + PointText(c, x, y) + " lies on the control's frame";
  // The pixel must lie in the client area of every window that holds the control, up to the form,
  // since a container clips what it holds. Containers that are not windows are passed over.
  for (const Object* o = c.ContainerObject(); o;
       o = dynamic_cast<const Control*>(o) ? o->ContainerObject() : nullptr) {
    auto* w = dynamic_cast<const Window*>(o);
    if (w && !w->ClientRectPx().Contains(p.x, p.y))
      return "The point " + PointText(c, x, y) + " lies outside the container " + o->Path();
  }
  // Children of the control count as above it, so a point on a frame that is occupied by a visible
  // button in it is refused. The control's own containers never count as covering it. The outer
  // rectangle is used, so the frame of another control covers too.
  for (Control* other : c.OwnerForm().AllControls()) {
    if (other == &c || !ShownAtRunTime(*other) || !other->EffectivelyVisible()) continue;
    if (!other->OuterRectPx().Contains(p.x, p.y)) continue;
    if (Above(other, &c)) return "The point " + PointText(c, x, y) + " is covered by " + other->Path();
  }
  return {};
}

// The point hits the control; else a ScriptFault.
void HitCheck(const Control& c, double x, double y) {
  if (const std::string why = HitRefusal(c, x, y); !why.empty()) Fault(why);
}

// Handlers can unload or hide the form or activate another one, so this is asked again after each
// step that may run them. A false answer ends the input quietly, without a fault.
bool FormStillHas(const Control& c) {
  Form& f = c.OwnerForm();
  return f.Loaded() && f.RawVisible() && Desktop::Get().active == &f;
}

// Stricter than FormStillHas: the control itself must also still be visible and enabled. DblClick
// asks this between its steps.
bool ControlStillTakes(const Control& c) {
  return FormStillHas(c) && c.EffectivelyVisible() && c.EffectivelyEnabled();
}

void MoveCursor(const Control& c, double x, double y) {
  ScreenPoint p = ToScreen(c, x, y);
  Desktop::Get().cursorX = p.x;
  Desktop::Get().cursorY = p.y;
}

// Activation of the form and the focus move of a click.
void TakeFocus(Control& c) {
  auto& d = Desktop::Get();
  Form& f = c.OwnerForm();
  // With no target the form is still activated, but if it is active already the focus stays where
  // it was.
  Control* target = c.CanTakeFocus() ? &c : nullptr;
  if (d.active != &f)
    d.Activate(&f, target);
  else if (target)
    d.MoveFocus(&f, target);
}

// The click of 3.2 after the move: focus, MouseDown, the value change,
// MouseUp, Click. Returns false when a step dropped the rest.
bool ClickSequence(Control& c, int16_t button, int16_t shift, float x, float y) {
  TakeFocus(c);
  if (!FormStillHas(c)) return false;
  // True is returned although no mouse event was raised, so the caller must test for a ComboBox
  // itself if it wants to go on; DblClick does.
  if (dynamic_cast<ComboBox*>(&c)) return true;  // the text part: focus only
  if (auto* e = c.MouseDownEvent()) e->raise(button, shift, x, y);
  if (!FormStillHas(c)) return false;
  // The value changes between MouseDown and MouseUp: a MouseDown handler still sees the old value,
  // MouseUp and Click handlers the new one.
  c.UserPress();
  if (!FormStillHas(c)) return false;
  if (auto* e = c.MouseUpEvent()) e->raise(button, shift, x, y);
  if (!FormStillHas(c)) return false;
  // For these kinds the sequence ends with MouseUp; no Click is raised from here.
  bool clickable =
      !dynamic_cast<SSRibbon*>(&c) && !dynamic_cast<ListControl*>(&c) && !dynamic_cast<SSTab*>(&c);
  if (clickable)
    if (auto* e = c.ClickEvent()) e->raise();
  return FormStillHas(c);
}

void CenterOf(const Control& c, float& x, float& y) {
  if (c.HasScale()) {
    auto& w = static_cast<const PictureBox&>(c);
    // The formula also holds for a negative scale: left 100 and width -100 give 50.
    x = static_cast<float>(w.ScaleLeft() + w.ScaleWidth() / 2);
    y = static_cast<float>(w.ScaleTop() + w.ScaleHeight() / 2);
  } else {
    // Rounded down to whole twips, so a width of 1215 gives 607, not 607.5.
    x = std::floor(c.WidthTwips() / 2);
    y = std::floor(c.HeightTwips() / 2);
  }
}

// The cursor is placed before the event, so a handler finds it at the new point. Button 0 means
// that none is held during the move.
void MouseMoveTo(Control& c, int16_t shift, float x, float y) {
  MoveCursor(c, x, y);
  if (auto* e = c.MouseMoveEvent()) e->raise(0, shift, x, y);
}

}  // namespace

bool Hits(const Control& c, double x, double y) { return HitRefusal(c, x, y).empty(); }

// ---------------------------------------------------------------------------

void User::ClickAt(Control& c, int16_t button, int16_t shift, float x, float y) {
  Act([&] {
    CheckControlInput(c, "click " + c.Path());
    HitCheck(c, x, y);
    MouseMoveTo(c, shift, x, y);
    // The MouseMove handler may have unloaded or hidden the form. Whether the form is active is
    // not asked yet, because ClickSequence activates it first.
    if (!c.OwnerForm().Loaded() || !c.OwnerForm().RawVisible()) return;
    ClickSequence(c, button, shift, x, y);
  });
}

void User::Click(Control& c) {
  Act([&] {
    CheckControlInput(c, "click " + c.Path());
    float x, y;
    CenterOf(c, x, y);
    // ClickAt repeats the input check and adds the hit test, so a control covered at its centre
    // faults here too.
    ClickAt(c, 1, 0, x, y);
  });
}

// The events come in the order MouseMove, MouseDown, MouseUp, Click, DblClick, MouseUp. DblClick
// stands in for the second MouseDown, and no second Click follows.
void User::DblClick(Control& c) {
  Act([&] {
    CheckControlInput(c, "double-click " + c.Path());
    float x, y;
    CenterOf(c, x, y);
    HitCheck(c, x, y);
    MouseMoveTo(c, 0, x, y);
    if (!c.OwnerForm().Loaded() || !c.OwnerForm().RawVisible()) return;
    if (!ClickSequence(c, 1, 0, x, y)) return;
    if (!ControlStillTakes(c)) return;
    Event<>* dbl = c.DblClickEvent();
    // A control without a DblClick event gets a second full click instead, so its value change
    // happens twice. A ComboBox has already had its focus move and gets nothing more.
    if (!dbl || dynamic_cast<ComboBox*>(&c)) {
      if (!dynamic_cast<ComboBox*>(&c)) ClickSequence(c, 1, 0, x, y);
      return;
    }
    dbl->raise();
    if (!ControlStillTakes(c)) return;
    if (auto* e = c.MouseUpEvent()) e->raise(1, 0, x, y);
  });
}

void User::MouseDown(Control& c, int16_t button, int16_t shift, float x, float y) {
  Act([&] {
    CheckControlInput(c, "press the mouse on " + c.Path());
    HitCheck(c, x, y);
    MoveCursor(c, x, y);
    TakeFocus(c);
    if (!FormStillHas(c)) return;
    if (auto* e = c.MouseDownEvent()) e->raise(button, shift, x, y);
    if (!FormStillHas(c)) return;
    c.UserPress();
    // The capture begins only when the press went through; if a handler took the form away before
    // UserPress, the method has returned and the earlier capture stands.
    capture = &c;
    captureButton = button;
  });
}

void User::MouseMove(Control& c, int16_t button, int16_t shift, float x, float y) {
  Act([&] {
    // While a control holds the capture its moves are not checked, so a drag may leave it and x
    // and y may be negative or beyond its size.
    if (capture != &c) {
      CheckControlInput(c, "move the mouse over " + c.Path());
      HitCheck(c, x, y);
    }
    MoveCursor(c, x, y);
    if (auto* e = c.MouseMoveEvent()) e->raise(button, shift, x, y);
  });
}

void User::MouseUp(Control& c, int16_t button, int16_t shift, float x, float y) {
  Act([&] {
    bool captured = capture == &c;
    bool inside = true;
    if (!captured) {
      CheckControlInput(c, "release the mouse on " + c.Path());
      HitCheck(c, x, y);
    } else {
      // Released before any event is raised, so a handler that fails or sends more input does not
      // find the old capture. The local flag remembers that it was held.
      capture = nullptr;
      // Releasing a captured press outside the control is no fault. It only suppresses the Click:
      // press a button, drag off it, release, and MouseUp comes alone.
      try {
        HitCheck(c, x, y);
      } catch (const ScriptFault&) {
        inside = false;
      }
    }
    MoveCursor(c, x, y);
    if (auto* e = c.MouseUpEvent()) e->raise(button, shift, x, y);
    if (captured && inside && FormStillHas(c) && !dynamic_cast<SSRibbon*>(&c) &&
        !dynamic_cast<ListControl*>(&c))
      if (auto* e = c.ClickEvent()) e->raise();
  });
}

// ---------------------------------------------------------------------------
// Menus

void User::ClickMenu(Menu& m) {
  Act([&m] {
    CheckFormInput(m.OwnerForm(), "choose the menu " + m.Path());
    if (m.OwnerForm().RawWindowState() == 1) Fault("Cannot choose " + m.Path() + ": its form is minimised");
    std::vector<Menu*> chain;
    // Inserting at the front puts the outermost menu first; the chosen item itself is not in the
    // chain.
    for (Menu* p = m.ParentMenu(); p; p = p->ParentMenu()) chain.insert(chain.begin(), p);
    for (Menu* p : chain) {
      if (!p->RawVisible() || !p->RawEnabled())
        Fault("Cannot choose " + m.Path() + ": the menu " + p->Path() + " is " +
              (p->RawVisible() ? "disabled" : "hidden"));
      // Each parent raises Click as it opens, and the next level is tested only afterwards, so a
      // parent's handler can still show, hide, enable or disable what lies below it.
      p->Click.raise();
      if (!m.OwnerForm().Loaded()) return;
    }
    if (!m.RawVisible() || !m.RawEnabled())
      Fault("Cannot choose the menu item " + m.Path() + ": it is " +
            (m.RawVisible() ? "disabled" : "hidden"));
    m.Click.raise();
  });
}

// ---------------------------------------------------------------------------
// Lists, grids, tabs, scroll bars

void User::Choose(ListControl& l, int32_t index, int16_t shift) {
  Act([&l, index, shift] {
    CheckControlInput(l, "choose in " + l.Path());
    bool dir = dynamic_cast<DirListBox*>(&l) != nullptr;
    // Valid indexes run from 0 to the size less one, so a list of three items ends at 2. Only a
    // DirListBox also takes negative ones, which are passed on as they are.
    if (index >= static_cast<int32_t>(l.RawItems().size()) || (index < 0 && !dir))
      Fault("The list " + l.Path() + " has no item " + std::to_string(index));
    TakeFocus(l);
    if (!FormStillHas(l)) return;
    // Shift matters only for a ListBox with multiple selection; the other lists ignore it.
    if (auto* several = dynamic_cast<ListBox*>(&l); several != nullptr && several->MultiSelect() != 0) {
      several->UserSelect(index, shift);
      return;
    }
    l.UserChoose(index);
  });
}

void User::Choose(ListControl& l, std::string_view text) {
  Act([this, &l, text] {
    CheckControlInput(l, "choose in " + l.Path());
    // A DirListBox resolves the text itself, so FindItem and its fault are bypassed.
    if (auto* dir = dynamic_cast<DirListBox*>(&l)) {
      TakeFocus(l);
      if (FormStillHas(l)) dir->UserChooseText(text);
      return;
    }
    int32_t i = l.FindItem(text);
    if (i < 0) Fault("The list " + l.Path() + " has no item \"" + std::string(text) + "\"");
    Choose(l, i);
  });
}

// Rows and columns count from 0. The callers check before moving the focus, so a wrong cell faults
// without side effects.
static void CheckCellArg(Grid& g, int32_t row, int32_t col) {
  if (row < 0 || col < 0 || row >= g.RawRows() || col >= g.RawCols())
    Fault("The grid " + g.Path() + " has no cell (" + std::to_string(row) + "," + std::to_string(col) + ")");
}

void User::GridClick(Grid& g, int32_t row, int32_t col) {
  Act([&] {
    CheckControlInput(g, "click the grid " + g.Path());
    CheckCellArg(g, row, col);
    TakeFocus(g);
    if (FormStillHas(g)) g.UserClick(row, col);
  });
}

// Both ends must exist, but they may come in either order; the grid receives them unsorted.
void User::GridDrag(Grid& g, int32_t r1, int32_t c1, int32_t r2, int32_t c2) {
  Act([&] {
    CheckControlInput(g, "drag over the grid " + g.Path());
    CheckCellArg(g, r1, c1);
    CheckCellArg(g, r2, c2);
    TakeFocus(g);
    if (FormStillHas(g)) g.UserDrag(r1, c1, r2, c2);
  });
}

void User::GridDblClick(Grid& g, int32_t row, int32_t col) {
  Act([&] {
    CheckControlInput(g, "double-click the grid " + g.Path());
    CheckCellArg(g, row, col);
    TakeFocus(g);
    if (FormStillHas(g)) g.UserDblClick(row, col);
  });
}

void User::ClickTab(SSTab& t, int16_t tab) {
  Act([&t, tab] {
    CheckControlInput(t, "click a tab of " + t.Path());
    if (tab < 0 || tab >= static_cast<int16_t>(t.Tabs()))
      Fault("The tab control " + t.Path() + " has no page " + std::to_string(tab));
    // The range test must come first, since the page is looked up by this number.
    if (!t.RawPage(tab).enabled || !t.RawPage(tab).visible)
      Fault("The page " + std::to_string(tab) + " of " + t.Path() + " is disabled or hidden");
    TakeFocus(t);
    if (!FormStillHas(t)) return;
    t.SetTab(tab);
  });
}

void User::Scroll(ScrollBar& s, ScrollAction action, int32_t value) {
  Act([&s, action, value] {
    CheckControlInput(s, "scroll " + s.Path());
    TakeFocus(s);
    if (FormStillHas(s)) s.UserScroll(action, value);
  });
}

// ---------------------------------------------------------------------------
// The cursor moved by code: a MouseMove to the window under the point.

void QueueCursorMove(int64_t x, int64_t y) {
  User& u = TheUser();
  // Shift is taken now and stored with the move, because the key stroke may be over when the item
  // runs.
  int16_t shift = u.inKeyStroke ? u.strokeShift : 0;
  auto& d = Desktop::Get();
  auto order = d.StackingOrder();
  Form* form = nullptr;
  // The stacking order ends with the uppermost form, so the search starts at the back.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if ((*it)->OuterRectPx().Contains(x, y)) {
      form = *it;
      break;
    }
  if (!form) return;
  // The uppermost control whose outer rectangle holds the point.
  Control* hit = nullptr;
  for (Control* c : form->AllControls()) {
    if (!ShownAtRunTime(*c) || !c->EffectivelyVisible() || !c->OuterRectPx().Contains(x, y)) continue;
    // A child counts as above its container, so the innermost control wins. Disabled controls are
    // not skipped: they stop the move from reaching what lies below, and the item is dropped when
    // it runs if they are still disabled.
    if (!hit || Above(c, hit)) hit = c;
  }
  User::Item item;
  item.label = "cursor move (" + std::to_string(x) + "," + std::to_string(y) + ")";
  if (hit) {
    if (!hit->ClientRectPx().Contains(x, y)) return;  // on its frame
    Window::RectPx cl = hit->ClientRectPx();
    // At 15 twips to the pixel, a point 10 pixels right of the client edge is at 150 twips.
    double tx = static_cast<double>(x - cl.left) * 15, ty = static_cast<double>(y - cl.top) * 15;
    float ux = static_cast<float>(hit->HasScale() ? hit->TwipsToUnitsX(tx, true) : tx);
    float uy = static_cast<float>(hit->HasScale() ? hit->TwipsToUnitsY(ty, true) : ty);
    // The item runs later, so input, enabling and visibility are tested then, while the
    // coordinates stay those of the call. The control is held by plain pointer and must outlive
    // the item.
    item.action = [hit, shift, ux, uy] {
      Form& f = hit->OwnerForm();
      if (!Desktop::Get().AcceptsInput(&f) || !hit->EffectivelyEnabled() || !hit->EffectivelyVisible()) {
        TraceLine("dropped cursor move to " + hit->Path());
        return;
      }
      if (auto* e = hit->MouseMoveEvent()) e->raise(0, shift, ux, uy);
    };
  } else {
    Window::RectPx cl = form->ClientRectPx();
    if (!cl.Contains(x, y)) return;  // frame, caption or menu bar
    float ux = static_cast<float>(form->TwipsToUnitsX(static_cast<double>(x - cl.left) * 15, true));
    float uy = static_cast<float>(form->TwipsToUnitsY(static_cast<double>(y - cl.top) * 15, true));
    item.action = [form, shift, ux, uy] {
      if (!Desktop::Get().AcceptsInput(form)) {
        TraceLine("dropped cursor move to " + form->Name());
        return;
      }
      form->MouseMove.raise(0, shift, ux, uy);
    };
  }
  item.queuedAtPump = u.PumpCount();
  item.scripted = false;
  u.Enqueue(std::move(item));
}

}  // namespace rt

// The common members of every control, control arrays.
#include <algorithm>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/forms/forms.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace rt {

// Carries out what controls have in common: joining and leaving a form, stored properties,
// visibility and focus tests, pixel geometry, saved design state, and helpers for control arrays.
// Construction ends in Register, which enters the control in the form's list and its container's
// children; the destructor undoes both. Accessors for stored properties call LoadFormOnTouch
// first, while the internal tests and geometry read the fields directly. Stacking and focus go
// through the one Desktop, whose rising seq supplies z values.
Control::Control(Object* container, std::string name) : Control(Place{container, -1}, std::move(name), -1) {}

Control::Control(SSTab* tab, int16_t page, std::string name)
    : Control(Place{tab, page}, std::move(name), -1) {}

Control::Control(Place place, std::string name, int16_t index)
    : Window(&place.container->OwnerForm(), place, std::move(name), index) {
  Register();
}

void Control::Register() {
  Form& f = OwnerForm();
  f.AddControl(this);
  ContainerObject()->children_.push_back(this);
  z_ = ++Desktop::Get().seq;
  // Read after AddControl, so the new control is counted: the third one in the form's list gets
  // tab index 2.
  c_.tabIndex = static_cast<int16_t>(f.controls_.size() - 1);
  g_ = {0, 0, 1215, 495};
}

// The container and form must still be alive here, since both are asked to drop their pointers to
// this control. Mouse capture is cleared for the same reason.
Control::~Control() {
  if (RawHDC()) DeleteWindowSurfaceFor(*this);
  if (TheUser().capture == this) TheUser().capture = nullptr;
  auto& ch = ContainerObject()->children_;
  ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
  OwnerForm().RemoveControl(this);
  Desktop::Get().Forget(this);
}

void Control::NotSupported() const { Raise(438); }

const std::string& Control::Tag() const {
  // Even a plain read goes through the load; TouchForm relies on that by calling Tag and dropping
  // the result.
  LoadFormOnTouch();
  return c_.tag;
}
void Control::SetTag(std::string s) {
  LoadFormOnTouch();
  c_.tag = std::move(s);
}
int16_t Control::TabIndex() const {
  LoadFormOnTouch();
  return c_.tabIndex;
}
void Control::SetTabIndex(int16_t i) {
  LoadFormOnTouch();
  c_.tabIndex = i;
}
bool Control::TabStop() const {
  LoadFormOnTouch();
  return c_.tabStop;
}
void Control::SetTabStop(bool b) {
  LoadFormOnTouch();
  c_.tabStop = b;
}
const std::string& Control::ToolTipText() const {
  LoadFormOnTouch();
  return c_.toolTip;
}
void Control::SetToolTipText(std::string s) {
  LoadFormOnTouch();
  c_.toolTip = std::move(s);
}
int16_t Control::MousePointer() const {
  LoadFormOnTouch();
  return c_.mousePointer;
}
void Control::SetMousePointer(int16_t m) {
  LoadFormOnTouch();
  c_.mousePointer = m;
}

void Control::SetVisible(bool v) {
  LoadFormOnTouch();
  if (visible_ == v) return;
  // Set before LoseFocusIfGone, whose CanTakeFocus test reads this flag.
  visible_ = v;
  // Showing or hiding a control damages nothing: a paint it missed while
  // hidden stays pending until it shows.
  if (!v) LoseFocusIfGone();
}

void Control::SetEnabled(bool v) {
  LoadFormOnTouch();
  if (enabled_ == v) return;
  enabled_ = v;
  if (!v) LoseFocusIfGone();
}

// The focused control (or one inside it) went away on its own: LostFocus,
// and the form keeps no active control.
void Control::LoseFocusIfGone() {
  Form& f = OwnerForm();
  Control* a = f.RawActiveControl();
  // Tests the form's active control, not this one, so hiding a sibling leaves focus alone while
  // hiding or disabling a container takes it from a control inside.
  if (!a || a->CanTakeFocus()) return;
  // Cleared before the event, so a LostFocus handler already sees no active control.
  f.SetRawActiveControl(nullptr);
  if (Desktop::Get().active == &f)
    if (auto* e = a->LostFocusEvent()) e->raise();
}

void Control::ZOrder(int16_t position) {
  LoadFormOnTouch();
  auto& d = Desktop::Get();
  if (position == 0) {
    z_ = ++d.seq;
  } else {
    // Siblings with z 4, 7 and 9: sending the 9 to the back gives it 3. Values may drop below
    // zero; only their order within the container counts.
    int64_t lowest = z_;
    for (Control* c : ContainerObject()->Children()) lowest = std::min(lowest, c->z_);
    z_ = lowest - 1;
  }
}

void Control::SetFocus() {
  LoadFormOnTouch();
  Form& f = OwnerForm();
  if (!f.RawVisible() || !CanTakeFocus()) Raise(5);
  auto& d = Desktop::Get();
  // An inactive form is activated with this control as the target; within the active form only the
  // focus moves.
  if (d.active != &f)
    d.Activate(&f, this);
  else
    d.MoveFocus(&f, this);
}

void Control::Refresh() {
  LoadFormOnTouch();
  TraceLine(Path() + ".Refresh");
}

// Has no return statement, so it depends on NotSupported leaving by raising 438.
const std::string& Control::Caption() const { NotSupported(); }
void Control::SetCaption(std::string) { NotSupported(); }
const Font& Control::GetFont() const { NotSupported(); }
void Control::SetFont(const Font&) { NotSupported(); }
void Control::SetFontName(std::string n) {
  if (n.empty()) Raise(380);
  // Changes a copy and hands it back whole through SetFont, so the other font attributes are kept.
  Font f = GetFont();
  f.Name = FontFace(n);
  SetFont(f);
}
void Control::SetFontSize(float s) {
  Font f = GetFont();
  f.Size = s;
  SetFont(f);
}
void Control::SetFontBold(bool b) {
  Font f = GetFont();
  f.Bold = b;
  SetFont(f);
}

bool Control::EffectivelyVisible(bool ignoreTabPage) const {
  const Control* c = this;
  while (c) {
    if (!c->visible_) return false;
    Object* cont = c->ContainerObject();
    // A control on page 2 counts as hidden while the tab shows page 0, unless ignoreTabPage is
    // set. Page -1 means it sits on no tab page.
    if (c->Page() >= 0 && !ignoreTabPage) {
      auto* tab = dynamic_cast<SSTab*>(cont);
      if (tab && tab->RawTab() != c->Page()) return false;
    }
    // A container that is not a Control, such as the form, gives null and ends the walk, which is
    // why CanTakeFocus checks the form separately.
    c = dynamic_cast<const Control*>(cont);
  }
  return true;
}

bool Control::EffectivelyEnabled() const {
  const Control* c = this;
  while (c) {
    if (!c->enabled_) return false;
    c = dynamic_cast<const Control*>(c->ContainerObject());
  }
  return true;
}

bool Control::CanTakeFocus() const {
  const Form& f = OwnerForm();
  return Focusable() && f.Loaded() && f.RawVisible() && f.RawEnabled() && EffectivelyVisible() &&
         EffectivelyEnabled();
}

double Control::GeomToTwipsX(double v, bool pos) const { return ContainerObject()->UnitsToTwipsX(v, pos); }
double Control::GeomToTwipsY(double v, bool pos) const { return ContainerObject()->UnitsToTwipsY(v, pos); }
double Control::TwipsToGeomX(double t, bool pos) const { return ContainerObject()->TwipsToUnitsX(t, pos); }
double Control::TwipsToGeomY(double t, bool pos) const { return ContainerObject()->TwipsToUnitsY(t, pos); }

Window::RectPx Control::OuterRectPx() const {
  RectPx origin;
  if (auto* w = dynamic_cast<const Window*>(ContainerObject())) origin = w->ClientRectPx();
  int64_t l = origin.left + TwipsToPx(g_.left), t = origin.top + TwipsToPx(g_.top);
  // Width and height are converted on their own, so rounding never makes the pixel size depend on
  // the position.
  return {l, t, l + TwipsToPx(g_.width), t + TwipsToPx(g_.height)};
}
int64_t Control::ClientWidthPx() const {
  // With 2 px of border and frame per side, a 20 px control leaves 16, and a 3 px one leaves 0
  // rather than -1.
  return std::max<int64_t>(0, TwipsToPx(g_.width) - 2 * (BorderPx() + ExtraFramePx()));
}
int64_t Control::ClientHeightPx() const {
  return std::max<int64_t>(0, TwipsToPx(g_.height) - 2 * (BorderPx() + ExtraFramePx()));
}
Window::RectPx Control::ClientRectPx() const {
  RectPx o = OuterRectPx();
  int64_t b = BorderPx() + ExtraFramePx();
  return {o.left + b, o.top + b, o.left + b + ClientWidthPx(), o.top + b + ClientHeightPx()};
}

void Control::SaveDesign() {
  Window::SaveDesign();
  cDesign_ = c_;
  zDesign_ = z_;
}
void Control::RestoreDesign() {
  Window::RestoreDesign();
  c_ = cDesign_;
  z_ = zDesign_;
}

// The copy starts hidden whatever the source shows, and keeps its own z_ from Register.
void Control::CopyFrom(const Control& o) {
  g_ = o.g_;
  sc_ = o.sc_;
  enabled_ = o.enabled_;
  visible_ = false;
  c_ = o.c_;
}

// ---------------------------------------------------------------------------
// Control arrays

namespace detail {
void RaiseNoElement(int32_t i) {
  Raise(340, "Control array element '" + std::to_string(i) + "' doesn't exist");
}
void RaiseAlreadyLoaded() { Raise(360); }
void RaiseDesignElement() { Raise(362); }
void TouchForm(Control& c) { (void)c.Tag(); }
void PrepareLoaded(Control& c) {
  Form& f = c.OwnerForm();
  auto& d = Desktop::Get();
  if (f.Loaded() && c.Windowed()) c.SetRawHWnd(d.nextHwnd++);
  if (f.Loaded()) {
    if (auto* pb = dynamic_cast<PictureBox*>(&c)) pb->CreateSurfaceNow();
  }
  // Comes last, so a later RestoreDesign returns the element to its state at loading.
  c.SaveDesign();
}
void PrepareUnload(Control& c) {
  Form& f = c.OwnerForm();
  // Compares directly instead of using LoseFocusIfGone, because an element being unloaded may
  // still be able to take focus.
  if (f.RawActiveControl() == &c) {
    f.SetRawActiveControl(nullptr);
    if (Desktop::Get().active == &f)
      if (auto* e = c.LostFocusEvent()) e->raise();
  }
  if (auto* pb = dynamic_cast<PictureBox*>(&c)) DeleteWindowSurfaceFor(*pb);
}
// The callback goes to the owning form even when the array sits in a nested container.
void RegisterArrayReset(Object& container, std::function<void()> reset) {
  container.OwnerForm().RegisterArrayReset(std::move(reset));
}
}  // namespace detail

}  // namespace rt

// Objects, windows and their geometry, the form lifecycle.
#include "platform/runtime/forms/forms.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/forms/display_observer.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/forms/metrics.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"

namespace rt {

// Halves round upward, also below zero: 22 twips give floor(1.97) = 1, -22 give floor(-0.97) = -1,
// and -7.5 give 0.
int64_t TwipsToPx(double twips) { return static_cast<int64_t>(std::floor(twips / 15.0 + 0.5)); }

// With the top bit clear the value is a plain colour and its top byte is dropped. With it set, the
// low 16 bits select a system colour: the default back colour 0x8000000F selects 15 and gives
// 0xC0C0C0. Numbers not listed give that same grey.
int32_t ResolveColor(int32_t c) {
  uint32_t u = static_cast<uint32_t>(c);
  if ((u & 0x80000000u) == 0) return static_cast<int32_t>(u & 0x00FFFFFFu);
  switch (u & 0xFFFFu) {
    case 1: return 0x808000;
    case 2: return 0x800000;
    case 4: return 0xC0C0C0;
    case 5: return 0xFFFFFF;
    case 7: return 0;
    case 8: return 0;
    case 9: return 0xFFFFFF;
    case 12: return 0x808080;
    case 13: return 0x800000;
    case 14: return 0xFFFFFF;
    case 15: return 0xC0C0C0;
    case 16: return 0x808080;
    case 17: return 0x808080;
    case 18: return 0;
    case 20: return 0xFFFFFF;
    default: return 0xC0C0C0;
  }
}

// ---------------------------------------------------------------------------
// Picture

namespace {
int32_t g_nextPicture = 0x00060000;
const std::vector<uint32_t> kNoPixels;
}  // namespace

// The caller gets a reference, so a picture without an image answers with a shared empty vector
// that outlives the call.
const std::vector<uint32_t>& Picture::Pixels() const { return pixels_ ? *pixels_ : kNoPixels; }

// Width and height are stored as given and not compared with the number of pixels, so the caller
// must pass values that agree.
Picture Picture::FromPixels(int32_t width, int32_t height, std::vector<uint32_t> pixels) {
  Picture p;
  p.handle_ = g_nextPicture++;
  p.width_ = width;
  p.height_ = height;
  p.pixels_ = std::make_shared<const std::vector<uint32_t>>(std::move(pixels));
  return p;
}

// Pictures compare by handle alone. After this call the numbers start again, so a new picture can
// equal one made before it.
void ResetPictureHandles() { g_nextPicture = 0x00060000; }

// ---------------------------------------------------------------------------
// Object

Object::Object(Form* form, Place place, std::string name, int16_t index)
    : form_(form), place_(place), name_(std::move(name)), index_(index) {}

Object::~Object() = default;

// A form is its own owner, which is how it is told from a control here. A negative index means the
// object is no array element and gets no parentheses.
std::string Object::Path() const {
  if (static_cast<const Object*>(form_) == this) return name_;
  std::string p = form_->Name() + "." + name_;
  if (index_ >= 0) p += "(" + std::to_string(index_) + ")";
  return p;
}

// Without a scale of its own an object measures its contents in twips, so these four change
// nothing; Form overrides them with its scale.
double Object::UnitsToTwipsX(double v, bool) const { return v; }
double Object::UnitsToTwipsY(double v, bool) const { return v; }
double Object::TwipsToUnitsX(double t, bool) const { return t; }
double Object::TwipsToUnitsY(double t, bool) const { return t; }

// The resetting_ test matters during DoUnload: loaded_ is already false there, and a property
// touched while the design is restored would otherwise load the form again.
void Object::LoadFormOnTouch() const {
  Form* f = form_;
  if (f->loaded_ || f->designing_ || f->resetting_ || Desktop::Get().inspecting) return;
  if (f->everLoaded_) f->MarkReloaded();
  f->DoLoad();
}

// ---------------------------------------------------------------------------
// Window

Window::Window(Form* form, Place place, std::string name, int16_t index)
    : Object(form, place, std::move(name), index) {}

int32_t Window::hWnd() const {
  LoadFormOnTouch();
  return hwnd_;
}
int32_t Window::hDC() const {
  LoadFormOnTouch();
  return hdc_;
}

// A maximised form answers with its frame hanging over the screen edge: a 4-pixel frame gives -60
// twips. g_ still holds the normal rectangle, which counts again once the form is restored.
float Window::Left() const {
  LoadFormOnTouch();
  auto* f = dynamic_cast<const Form*>(this);
  if (f && f->RawWindowState() == 2) return static_cast<float>(-15 * f->FramePx());
  return static_cast<float>(TwipsToGeomX(g_.left, true));
}
float Window::Top() const {
  LoadFormOnTouch();
  auto* f = dynamic_cast<const Form*>(this);
  if (f && f->RawWindowState() == 2) return static_cast<float>(-15 * f->FramePx());
  return static_cast<float>(TwipsToGeomY(g_.top, true));
}
// Matches OuterRectPx for a maximised form: a screen 800 pixels wide with a 4-pixel frame gives
// 12000 + 120 = 12120 twips, or 808 pixels.
float Window::Width() const {
  LoadFormOnTouch();
  auto* f = dynamic_cast<const Form*>(this);
  if (f && f->RawWindowState() == 2)
    return static_cast<float>(Desktop::Get().screenW * 15 + 30 * f->FramePx());
  return static_cast<float>(TwipsToGeomX(g_.width, false));
}
float Window::Height() const {
  LoadFormOnTouch();
  auto* f = dynamic_cast<const Form*>(this);
  if (f && f->RawWindowState() == 2)
    return static_cast<float>(Desktop::Get().screenH * 15 + 30 * f->FramePx());
  return static_cast<float>(TwipsToGeomY(g_.height, false));
}

// The other three values are passed on as stored twips, so setting one side does not send the rest
// through a unit conversion and round them.
void Window::SetLeft(double v) {
  LoadFormOnTouch();
  ApplyGeometry(static_cast<float>(GeomToTwipsX(v, true)), g_.top, g_.width, g_.height);
}
void Window::SetTop(double v) {
  LoadFormOnTouch();
  ApplyGeometry(g_.left, static_cast<float>(GeomToTwipsY(v, true)), g_.width, g_.height);
}
void Window::SetWidth(double v) {
  LoadFormOnTouch();
  if (v < 0) Raise(380);
  ApplyGeometry(g_.left, g_.top, static_cast<float>(GeomToTwipsX(v, false)), g_.height);
}
void Window::SetHeight(double v) {
  LoadFormOnTouch();
  if (v < 0) Raise(380);
  ApplyGeometry(g_.left, g_.top, g_.width, static_cast<float>(GeomToTwipsY(v, false)));
}

// Sizes are checked before anything is stored, so a refused call leaves the window as it was. The
// four values are applied together, which gives at most one Resize from this call itself.
// Positions are converted with the scale origin (true), lengths without it (false).
void Window::Move(double left, std::optional<double> top, std::optional<double> width,
                  std::optional<double> height) {
  LoadFormOnTouch();
  if ((width && *width < 0) || (height && *height < 0)) Raise(380);
  float l = static_cast<float>(GeomToTwipsX(left, true));
  float t = top ? static_cast<float>(GeomToTwipsY(*top, true)) : g_.top;
  float w = width ? static_cast<float>(GeomToTwipsX(*width, false)) : g_.width;
  float h = height ? static_cast<float>(GeomToTwipsY(*height, false)) : g_.height;
  ApplyGeometry(l, t, w, h);
}

bool Window::Visible() const {
  LoadFormOnTouch();
  return visible_;
}
bool Window::Enabled() const {
  LoadFormOnTouch();
  return enabled_;
}

void Window::Raise380() { Raise(380); }

void Window::ApplyGeometry(float left, float top, float width, float height) {
  // The old client size must be taken before g_ is overwritten. Sizes are compared in whole
  // pixels: going from 4800 to 4805 twips stays at 320 pixels and raises no Resize.
  int64_t cw0 = ClientWidthPx(), ch0 = ClientHeightPx();
  g_ = {left, top, width, height};
  // While the form is not loaded, as during its design, the rectangle is just stored, with no
  // event and no notice to the display.
  if (!OwnerForm().Loaded()) return;
  int64_t cw1 = ClientWidthPx(), ch1 = ClientHeightPx();
  if (cw0 != cw1 || ch0 != ch1) {
    // This comes before the event so that a Resize handler already finds the drawing surface at
    // its new size.
    ClientSizeChanged();
    RaiseResize();
  }
  NotifyDisplay(OwnerForm());
}

void Window::SaveDesign() {
  gDesign_ = g_;
  scDesign_ = sc_;
  visibleDesign_ = visible_;
  enabledDesign_ = enabled_;
}
void Window::RestoreDesign() {
  g_ = gDesign_;
  sc_ = scDesign_;
  visible_ = visibleDesign_;
  enabled_ = enabledDesign_;
  // The style word and extra frame have no design copy; they go back to their initial 0.
  style_ = 0;
  extraFrame_ = 0;
}

// Scale units in twips.
static double ModeUnitX(int16_t mode) {
  switch (mode) {
    case 2: return 20;
    case 3: return 15;
    case 4: return 120;
    case 5: return 1440;
    // With 1440 twips to the inch, the next two modes are the millimetre and the centimetre. Mode
    // 0 has no fixed unit, so callers deal with it before they ask here.
    case 6: return 1440 / 25.4;
    case 7: return 1440 / 2.54;
    default: return 1;
  }
}
// Mode 4 is the one whose unit is not square: 120 twips wide and 240 high.
static double ModeUnitY(int16_t mode) { return mode == 4 ? 240 : ModeUnitX(mode); }

// In a user scale the unit follows the client size: 300 pixels are 4500 twips, and a scale width
// of 100 makes each unit 45 twips. A negative width gives a negative unit, which reverses the
// axis. A width of 0 falls back to 1 to avoid the division.
double Window::ScaleUnitTwipsX() const {
  if (sc_.mode != 0) return ModeUnitX(sc_.mode);
  double client = static_cast<double>(ClientWidthPx()) * 15;
  return sc_.width != 0 ? client / sc_.width : 1;
}
double Window::ScaleUnitTwipsY() const {
  if (sc_.mode != 0) return ModeUnitY(sc_.mode);
  double client = static_cast<double>(ClientHeightPx()) * 15;
  return sc_.height != 0 ? client / sc_.height : 1;
}
// Only positions are shifted by the scale origin. With an origin of 10 and 45 twips per unit,
// position 12 is 90 twips while length 12 is 540.
double Window::ScaleToTwipsX(double v, bool pos) const {
  return ((pos ? v - sc_.left : v)) * ScaleUnitTwipsX();
}
double Window::ScaleToTwipsY(double v, bool pos) const {
  return ((pos ? v - sc_.top : v)) * ScaleUnitTwipsY();
}
// The inverse of ScaleToTwipsX. The unit is 0 when a user scale meets a client area of no width,
// as in a minimised form; the answer is then 0 plus the origin, not a division by zero.
double Window::TwipsToScaleX(double t, bool pos) const {
  double u = ScaleUnitTwipsX();
  double v = u != 0 ? t / u : 0;
  return pos ? v + sc_.left : v;
}
double Window::TwipsToScaleY(double t, bool pos) const {
  double u = ScaleUnitTwipsY();
  double v = u != 0 ? t / u : 0;
  return pos ? v + sc_.top : v;
}

// The font is static because a reference to it is returned; Form overrides this with its own font.
const Font& Window::MetricsFont() const {
  static const Font kDefault;
  return kDefault;
}
float Window::TextWidthInScale(std::string_view s) const {
  double twips = static_cast<double>(TextWidthPx(s, MetricsFont().Size)) * 15;
  return static_cast<float>(TwipsToScaleX(twips, false));
}
float Window::TextHeightInScale(std::string_view s) const {
  double twips = static_cast<double>(TextHeightPx(s, MetricsFont().Size)) * 15;
  return static_cast<float>(TwipsToScaleY(twips, false));
}

void Window::SetScaleModeImpl(int16_t mode) {
  if (mode < 0 || mode > 7) Raise(380);
  // Switching to the user scale freezes the present size in the old units: 312 pixels in mode 3
  // become a scale width of 312. Both sizes must be read before the mode changes, since in mode 0
  // the getters return the stored numbers. If the mode is 0 already, the scale stays untouched.
  if (mode == 0) {
    if (sc_.mode != 0) {
      sc_.width = ScaleWidthImpl();
      sc_.height = ScaleHeightImpl();
      sc_.left = sc_.top = 0;
    }
    sc_.mode = 0;
    return;
  }
  sc_.mode = mode;
  sc_.left = sc_.top = 0;
}
float Window::ScaleLeftImpl() const { return sc_.left; }
float Window::ScaleTopImpl() const { return sc_.top; }
float Window::ScaleWidthImpl() const {
  auto* f = dynamic_cast<const Form*>(this);
  // A minimised form reports 0 even in a user scale, whose stored width would otherwise still
  // show.
  if (f && f->RawWindowState() == 1) return 0;
  if (sc_.mode == 0) return sc_.width;
  return static_cast<float>(static_cast<double>(ClientWidthPx()) * 15 / ModeUnitX(sc_.mode));
}
float Window::ScaleHeightImpl() const {
  auto* f = dynamic_cast<const Form*>(this);
  if (f && f->RawWindowState() == 1) return 0;
  if (sc_.mode == 0) return sc_.height;
  return static_cast<float>(static_cast<double>(ClientHeightPx()) * 15 / ModeUnitY(sc_.mode));
}
// Setting a single scale member turns a fixed mode into a user scale. The callers measure width
// and height before the mode changes, so the units keep their size until the new value is stored.
static void ToUserScale(Window::ScaleState& sc, float w, float h) {
  if (sc.mode != 0) {
    sc.width = w;
    sc.height = h;
    sc.mode = 0;
  }
}
void Window::SetScaleLeftImpl(double v) {
  ToUserScale(sc_, ScaleWidthImpl(), ScaleHeightImpl());
  sc_.left = static_cast<float>(v);
}
void Window::SetScaleTopImpl(double v) {
  ToUserScale(sc_, ScaleWidthImpl(), ScaleHeightImpl());
  sc_.top = static_cast<float>(v);
}
void Window::SetScaleWidthImpl(double v) {
  ToUserScale(sc_, ScaleWidthImpl(), ScaleHeightImpl());
  if (v == 0) Raise(380);
  sc_.width = static_cast<float>(v);
}
void Window::SetScaleHeightImpl(double v) {
  ToUserScale(sc_, ScaleWidthImpl(), ScaleHeightImpl());
  if (v == 0) Raise(380);
  sc_.height = static_cast<float>(v);
}
void Window::ScaleImpl(double x1, double y1, double x2, double y2) {
  // Equal corners would give a scale without extent. Reversed ones are allowed: from (0, 100) to
  // (100, 0) the height is -100, so y is 100 at the top and 0 at the bottom.
  if (x2 == x1 || y2 == y1) Raise(380);
  sc_.mode = 0;
  sc_.left = static_cast<float>(x1);
  sc_.top = static_cast<float>(y1);
  sc_.width = static_cast<float>(x2 - x1);
  sc_.height = static_cast<float>(y2 - y1);
}

// ---------------------------------------------------------------------------
// Form

Form::Form(std::string name, Project& project)
    : Window(this, Place{}, std::move(name), -1), project_(project) {
  g_ = {0, 0, 4800, 3600};
  // A Window starts visible; a form must stay hidden until it is shown.
  visible_ = false;
  Desktop::Get().allForms.push_back(this);
}

// Takes the form out of the lists that hold plain pointers to it, without raising QueryUnload or
// Unload. The surface and the project's entry are made by DoLoad, so they are removed here just
// for a form still loaded.
Form::~Form() {
  auto& d = Desktop::Get();
  if (loaded_) {
    loaded_ = false;
    DeleteWindowSurfaceFor(*this);
    auto& pf = project_.forms_.forms_;
    pf.erase(std::remove(pf.begin(), pf.end(), this), pf.end());
  }
  d.ForgetForm(this);
  d.allForms.erase(std::remove(d.allForms.begin(), d.allForms.end(), this), d.allForms.end());
}

void Form::EndDesign() {
  // A second call must not record again, or run-time changes would become the design that Unload
  // restores. DoLoad, Show and Hide call this too when the design is still open.
  if (!designing_) return;
  designing_ = false;
  SaveDesign();
  for (Control* c : controls_) c->SaveDesign();
  designRecorded_ = true;
}

void Form::SaveDesign() {
  Window::SaveDesign();
  pDesign_ = p_;
}
void Form::RestoreDesign() {
  Window::RestoreDesign();
  p_ = pDesign_;
  // Overrides the visibility just restored: a form designed as visible must not count as shown
  // after its unload.
  visible_ = false;
  topmost_ = false;
}

void Form::AddControl(Control* c) { controls_.push_back(c); }
void Form::RemoveControl(Control* c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), c), controls_.end());
  // The form keeps a plain pointer to its active control, which must not outlive the control's
  // removal.
  if (activeControl_ == c) activeControl_ = nullptr;
}

void Form::MarkReloaded() { TraceLine(Name() + ".reloaded"); }

void Form::DoLoad() {
  if (designing_) EndDesign();
  if (loaded_) return;
  auto& d = Desktop::Get();
  // Set before the steps below, so that a property read by them or by a Load handler does not
  // start a second load through LoadFormOnTouch.
  loaded_ = true;
  everLoaded_ = true;
  loading_ = true;
  unloadedDuringLoad_ = hiddenDuringLoad_ = shownDuringLoad_ = false;
  visible_ = false;
  firstShowDone_ = false;
  hwnd_ = d.nextHwnd++;
  for (Control* c : controls_)
    if (c->Windowed()) c->hwnd_ = d.nextHwnd++;
  hdc_ = CreateWindowSurfaceFor(*this, ClientWidthPx(), ClientHeightPx());
  for (Control* c : controls_)
    if (auto* pb = dynamic_cast<PictureBox*>(c)) pb->CreateSurfaceNow();
  // The form joins both lists before its Load event, so a handler already finds it among the
  // loaded forms.
  project_.forms_.forms_.push_back(this);
  d.loaded.push_back(this);
  for (Control* c : controls_) c->OnFormLoaded();
  // The destructor clears loading_ on every way out, also when an exception leaves the Load
  // handler.
  struct Done {
    Form* f;
    ~Done() { f->loading_ = false; }
  } done{this};
  Load.raise();
  // DoUnload sets this flag when a Load handler unloads its own form. The caller then gets error
  // 364, as there is no loaded form to continue with.
  if (unloadedDuringLoad_) {
    unloadedDuringLoad_ = false;
    Raise(364);
  }
}

void Form::Show(int16_t modal) {
  auto& d = Desktop::Get();
  if (designing_) EndDesign();
  // A form already on screen cannot be turned into a modal one.
  if (modal && loaded_ && visible_) Raise(400);
  if (!loaded_) {
    DoLoad();
    // A Show or Hide made by the Load handler has settled the visibility, so this outer call stops
    // and does not undo it.
    if (shownDuringLoad_ || hiddenDuringLoad_ || !loaded_) return;
  }
  if (!visible_) {
    MakeVisible();
  } else if (d.active != this) {
    d.Activate(this);
  }
  // Showing raises events whose handlers may hide or unload the form; then there is nothing to
  // wait for.
  if (!modal || !loaded_ || !visible_) return;
  d.modal.push_back(this);
  struct Pop {
    Form* f;
    ~Pop() {
      auto& m = Desktop::Get().modal;
      // Searches from the end for the newest entry, as the same form may not be last. erase needs
      // a forward iterator, and std::next(it).base() is the one for the same element: in [A, B]
      // with it at A, it yields begin().
      auto it = std::find(m.rbegin(), m.rend(), f);
      if (it != m.rend()) m.erase(std::next(it).base());
    }
  } pop{this};
  // Keeps the caller here until Hide or an unload clears one of the two flags; Pop then takes the
  // form off the modal stack.
  WaitWhile([this] { return loaded_ && visible_; }, "modal form " + Name());
}

void Form::MakeVisible() {
  auto& d = Desktop::Get();
  if (loading_) shownDuringLoad_ = true;
  visible_ = true;
  showSeq_ = ++d.seq;
  // DoLoad and DoUnload clear this flag, so the block runs once per load. The form is fitted
  // first, so the Resize handler sees the final size, and the event comes even if the size did not
  // change.
  if (!firstShowDone_) {
    firstShowDone_ = true;
    FitWithinScreen();
    Resize.raise();
    // A handler may have hidden or unloaded the form, so its state is checked again after the
    // event and after the activation.
    if (!loaded_ || !visible_) return;
  }
  d.Activate(this);
  if (!loaded_ || !visible_) return;
  d.Invalidate(this, true);
  for (Control* c : controls_)
    if (auto* pb = dynamic_cast<PictureBox*>(c))
      if (pb->EffectivelyVisible()) d.Invalidate(pb, true);
  NotifyDisplay(*this);
  NotifyFormShown(*this);
}

void Form::FitWithinScreen() {
  if (RawWindowState() != 0) return;
  const auto& d = Desktop::Get();
  const double screenW = d.screenW * 15.0, screenH = d.screenH * 15.0;
  // The size is cut to the screen first, which keeps the upper limits of the clamps below from
  // falling under 0. On a screen of 12000 twips, a form 4800 wide at left 9000 moves to 7200.
  const double width = std::min<double>(WidthTwips(), screenW),
               height = std::min<double>(HeightTwips(), screenH);
  const double left = std::clamp<double>(LeftTwips(), 0, screenW - width);
  const double top = std::clamp<double>(TopTwips(), 0, screenH - height);
  if (width != WidthTwips() || height != HeightTwips() || left != LeftTwips() || top != TopTwips())
    Move(left, top, width, height);
}

void Form::Hide() {
  if (designing_) EndDesign();
  auto& d = Desktop::Get();
  if (!loaded_) {
    // Hiding an unloaded form loads it, and its Load event runs; the form stays hidden unless a
    // handler shows it.
    DoLoad();
    return;
  }
  if (!visible_) {
    // Tells a Show that is still waiting for this load to finish that it must not show the form.
    if (loading_) hiddenDuringLoad_ = true;
    return;
  }
  RectPx r = OuterRectPx();
  // A minimised form covered nothing, so no window beneath it needs uncovering.
  bool wasMinimised = p_.windowState == 1;
  visible_ = false;
  if (!wasMinimised) d.Uncover(this, r);
  if (d.active == this) d.ActivateNext(this, true);
  NotifyDisplay(*this);
}

void Form::DoUnload(int16_t mode, bool ignoreCancel) {
  if (!loaded_ || unloading_) return;
  auto& d = Desktop::Get();
  // Guards against a handler that unloads the same form again; the nested call returns at the top.
  unloading_ = true;
  struct Done {
    Form* f;
    ~Done() { f->unloading_ = false; }
  } done{this};
  int16_t cancel = 0;
  QueryUnload.raise(cancel, mode);
  // Either event can stop the unload unless ignoreCancel is set. Up to this point nothing has been
  // taken down, so a cancelled form simply goes on. cancel is cleared in between, so an ignored
  // answer does not reach the Unload handler.
  if (cancel != 0 && !ignoreCancel) return;
  if (!loaded_) return;
  cancel = 0;
  Unload.raise(cancel);
  if (cancel != 0 && !ignoreCancel) return;
  if (!loaded_) return;
  // Rectangle, visibility and activation are noted now, because the reset below overwrites them
  // and they are needed after it.
  bool wasShown = visible_ && p_.windowState != 1;
  RectPx r = OuterRectPx();
  bool wasActive = d.active == this;
  if (loading_) unloadedDuringLoad_ = true;
  loaded_ = false;
  visible_ = false;
  auto& pf = project_.forms_.forms_;
  pf.erase(std::remove(pf.begin(), pf.end(), this), pf.end());
  d.loaded.erase(std::remove(d.loaded.begin(), d.loaded.end(), this), d.loaded.end());
  d.activation.erase(std::remove(d.activation.begin(), d.activation.end(), this), d.activation.end());
  for (Control* c : controls_) {
    d.Forget(c);
    if (auto* pb = dynamic_cast<PictureBox*>(c)) DeleteWindowSurfaceFor(*pb);
    c->hwnd_ = 0;
    c->hdc_ = 0;
  }
  d.Forget(this);
  DeleteWindowSurfaceFor(*this);
  hwnd_ = 0;
  hdc_ = 0;
  // Design reset: silently, runtime-loaded array elements removed.
  resetting_ = true;
  // Array elements loaded at run time are dropped before the controls are restored, as they have
  // no part in the design.
  for (auto& reset : arrayResets_) reset();
  RestoreDesign();
  for (Control* c : controls_) c->RestoreDesign();
  activeControl_ = nullptr;
  firstShowDone_ = false;
  resetting_ = false;
  if (wasShown) d.Uncover(this, r);
  if (wasActive) {
    // Cleared first so that the form just unloaded no longer counts as the active one while a
    // successor is sought.
    d.active = nullptr;
    d.ActivateNext(this, false);
  }
  NotifyDisplay(*this);
}

void Form::SetVisible(bool v) {
  if (v)
    Show(0);
  else
    Hide();
}

void Form::SetEnabled(bool v) {
  LoadFormOnTouch();
  enabled_ = v;
}

void Form::Refresh() {
  LoadFormOnTouch();
  auto& d = Desktop::Get();
  // With AutoRedraw on, the form itself gets no Paint here. Picture boxes are painted just when a
  // paint was already pending.
  if (!p_.autoRedraw) {
    d.Invalidate(this, true);
    d.DeliverPaint(this);
  }
  for (Control* c : controls_)
    if (auto* pb = dynamic_cast<PictureBox*>(c))
      if (d.PaintPending(pb)) d.DeliverPaint(pb);
}

void Form::Cls() {
  LoadFormOnTouch();
  EraseWindowSurface(*this);
}

void Form::SetFocus() {
  LoadFormOnTouch();
  if (!visible_) Raise(5);
  Desktop::Get().Activate(this);
}

void Form::ZOrder(int16_t) { LoadFormOnTouch(); }

const std::string& Form::Caption() const {
  LoadFormOnTouch();
  return p_.caption;
}
void Form::SetCaption(std::string s) {
  LoadFormOnTouch();
  p_.caption = std::move(s);
}
const std::string& Form::Tag() const {
  LoadFormOnTouch();
  return p_.tag;
}
void Form::SetTag(std::string s) {
  LoadFormOnTouch();
  p_.tag = std::move(s);
}
int16_t Form::WindowState() const {
  LoadFormOnTouch();
  return p_.windowState;
}
bool Form::KeyPreview() const {
  LoadFormOnTouch();
  return p_.keyPreview;
}
void Form::SetKeyPreview(bool v) {
  LoadFormOnTouch();
  p_.keyPreview = v;
}
int16_t Form::MousePointer() const {
  LoadFormOnTouch();
  return p_.mousePointer;
}
int16_t Form::BorderStyle() const {
  LoadFormOnTouch();
  return p_.borderStyle;
}
bool Form::ControlBox() const {
  LoadFormOnTouch();
  return p_.controlBox;
}
void Form::SetControlBox(bool v) {
  LoadFormOnTouch();
  p_.controlBox = v;
}
bool Form::MinButton() const {
  LoadFormOnTouch();
  return p_.minButton;
}
void Form::SetMinButton(bool v) {
  LoadFormOnTouch();
  p_.minButton = v;
}
bool Form::MaxButton() const {
  LoadFormOnTouch();
  return p_.maxButton;
}
void Form::SetMaxButton(bool v) {
  LoadFormOnTouch();
  p_.maxButton = v;
}
bool Form::ShowInTaskbar() const {
  LoadFormOnTouch();
  return p_.showInTaskbar;
}
void Form::SetShowInTaskbar(bool v) {
  LoadFormOnTouch();
  p_.showInTaskbar = v;
}
const Picture& Form::Icon() const {
  LoadFormOnTouch();
  return p_.icon;
}
void Form::SetIcon(Picture p) {
  LoadFormOnTouch();
  p_.icon = std::move(p);
}
int32_t Form::BackColor() const {
  LoadFormOnTouch();
  return p_.backColor;
}
void Form::SetBackColor(int32_t c) {
  LoadFormOnTouch();
  p_.backColor = c;
  EraseWindowSurface(*this);
}
int32_t Form::ForeColor() const {
  LoadFormOnTouch();
  return p_.foreColor;
}
void Form::SetForeColor(int32_t c) {
  LoadFormOnTouch();
  p_.foreColor = c;
}
bool Form::AutoRedraw() const {
  LoadFormOnTouch();
  return p_.autoRedraw;
}
void Form::SetAutoRedraw(bool v) {
  LoadFormOnTouch();
  bool was = p_.autoRedraw;
  p_.autoRedraw = v;
  // Only the change from on to off queues a paint; an unchanged value or switching on does not.
  if (was && !v && loaded_) Desktop::Get().Invalidate(this, true);
}
const Picture& Form::GetPicture() const {
  LoadFormOnTouch();
  return p_.picture;
}
void Form::SetPicture(Picture p) {
  LoadFormOnTouch();
  p_.picture = std::move(p);
  EraseWindowSurface(*this);
}
const Font& Form::GetFont() const {
  LoadFormOnTouch();
  return p_.font;
}
void Form::SetFont(const Font& f) {
  LoadFormOnTouch();
  p_.font = f;
}
void Form::SetFontName(std::string n) {
  LoadFormOnTouch();
  if (n.empty()) Raise(380);
  p_.font.Name = FontFace(n);
}
void Form::SetFontSize(float s) {
  LoadFormOnTouch();
  p_.font.Size = s;
}
void Form::SetFontBold(bool b) {
  LoadFormOnTouch();
  p_.font.Bold = b;
}
Control* Form::ActiveControl() const {
  LoadFormOnTouch();
  return activeControl_;
}

// Design controls come first and run-time array elements after them, each group in its stored
// order. The result is a copy, so loading or unloading controls does not disturb a loop over it,
// though a pointer to a removed control goes stale.
std::vector<Control*> Form::Controls() const {
  LoadFormOnTouch();
  std::vector<Control*> design, loadedLater;
  for (Control* c : controls_) (c->RuntimeLoaded() ? loadedLater : design).push_back(c);
  design.insert(design.end(), loadedLater.begin(), loadedLater.end());
  return design;
}

void Form::SetMousePointer(int16_t v) {
  LoadFormOnTouch();
  p_.mousePointer = v;
  RecordWindowCall(Name() + ".MousePointer = " + std::to_string(v));
}

void Form::SetBorderStyle(int16_t v) {
  LoadFormOnTouch();
  if (v < 0 || v > 5) Raise(380);
  // Frame and caption depend on the style, so the client area can change while the outer size
  // stays: a form of 320 by 240 pixels without a menu goes from 312 by 214 in style 2 to 320 by
  // 240 in style 0.
  int64_t cw0 = ClientWidthPx(), ch0 = ClientHeightPx();
  p_.borderStyle = v;
  if (loaded_ && (cw0 != ClientWidthPx() || ch0 != ClientHeightPx())) {
    ClientSizeChanged();
    Resize.raise();
  }
}

void Form::SetWindowState(int16_t s) {
  LoadFormOnTouch();
  if (s < 0 || s > 2) Raise(380);
  if (s == p_.windowState) return;
  auto& d = Desktop::Get();
  // Taken before the state changes, since it is the area to uncover when the form is minimised.
  RectPx r = OuterRectPx();
  int16_t old = p_.windowState;
  int64_t cw0 = ClientWidthPx(), ch0 = ClientHeightPx();
  p_.windowState = s;
  if (!loaded_) return;
  if (visible_ && s == 1) d.Uncover(this, r);
  bool sizeChanged = cw0 != ClientWidthPx() || ch0 != ClientHeightPx();
  if (sizeChanged) ClientSizeChanged();
  // A form coming back from minimised needs painting even where its surface is unchanged, and so
  // do its visible picture boxes.
  if (visible_ && old == 1) {
    d.Invalidate(this, true);
    for (Control* c : controls_)
      if (auto* pb = dynamic_cast<PictureBox*>(c))
        if (pb->EffectivelyVisible()) d.Invalidate(pb, true);
  }
  // Raised last, when state, surface and pending paints are settled. Minimising raises it too,
  // with a client size of 0.
  if (sizeChanged) Resize.raise();
}

int32_t Form::FramePx() const {
  switch (p_.borderStyle) {
    case 0: return 0;
    case 2:
    case 5: return 4;
    default: return 3;
  }
}
int32_t Form::CaptionPx() const {
  if (p_.borderStyle == 0) return 0;
  return (p_.borderStyle == 4 || p_.borderStyle == 5) ? 15 : 18;
}
int32_t Form::MenuBarPx() const {
  for (Control* c : controls_)
    if (c->IsMenu() && c->ContainerObject() == this && c->RawVisible()) return 19;
  return 0;
}

Window::RectPx Form::OuterRectPx() const {
  // The frame lies outside the screen, so the client area spans the full width: 800 + 2 * 4 pixels
  // less two frames is 800.
  if (p_.windowState == 2) {
    int64_t f = FramePx();
    return {-f, -f, Desktop::Get().screenW + f, Desktop::Get().screenH + f};
  }
  // Position and size are rounded separately, so a pure move cannot change the pixel size and
  // raise a Resize: 4800 twips stay 320 pixels at any left.
  int64_t l = TwipsToPx(g_.left), t = TwipsToPx(g_.top);
  return {l, t, l + TwipsToPx(g_.width), t + TwipsToPx(g_.height)};
}
int64_t Form::ClientWidthPx() const {
  if (p_.windowState == 1) return 0;
  RectPx o = OuterRectPx();
  return std::max<int64_t>(0, o.Width() - 2 * FramePx());
}
int64_t Form::ClientHeightPx() const {
  if (p_.windowState == 1) return 0;
  RectPx o = OuterRectPx();
  // A form too low for its frame and caption gets 0: 200 twips are 13 pixels, and 13 - 8 - 18
  // would be -13.
  return std::max<int64_t>(0, o.Height() - 2 * FramePx() - CaptionPx() - MenuBarPx());
}
Window::RectPx Form::ClientRectPx() const {
  RectPx o = OuterRectPx();
  int64_t l = o.left + FramePx(), t = o.top + FramePx() + CaptionPx() + MenuBarPx();
  // For a minimised form both client sizes are 0, so the rectangle is empty and contains no point.
  return {l, t, l + ClientWidthPx(), t + ClientHeightPx()};
}

void Form::ClientSizeChanged() {
  ResizeWindowSurfaceFor(*this, ClientWidthPx(), ClientHeightPx());
  if (loaded_) Desktop::Get().Invalidate(this, true);
}

// The resets are kept for the life of the form and run at every completed unload, so what they
// refer to must live as long.
void Form::RegisterArrayReset(std::function<void()> reset) { arrayResets_.push_back(std::move(reset)); }

}  // namespace rt

// Forms and the common base of controls: events with the guarded dispatcher,
// the object tree of a form, geometry in twips, scale modes, the lifecycle
// (Load, Show, Hide, Unload), activation and focus.
//
// A form is a class derived from rt::Form whose constructor is its design;
// controls are members constructed with their container. Forms are made with
// rt::Default<F>() or rt::NewForm<F>(), which end the design: until then no
// property access loads the form and no event is raised.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/runtime/forms/project.h"

namespace rt {

class Object;
class Window;
class Form;
class Control;
class Menu;
class SSTab;
class PictureBox;

// ---------------------------------------------------------------------------
// Font and Picture

struct Font {
  std::string Name = "MS Sans Serif";
  float Size = 8;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  int16_t Charset = 0;
  bool operator==(const Font&) const = default;
};

// A picture value: a handle (0 for none, numbered from 0x00060000) and its
// image. Copies share the image and the handle.
class Picture {
 public:
  Picture() = default;
  int32_t Handle() const { return handle_; }
  int32_t WidthPx() const { return width_; }
  int32_t HeightPx() const { return height_; }
  bool Empty() const { return handle_ == 0; }
  // The pixels, 0x00BBGGRR row by row from the top (empty for none).
  const std::vector<uint32_t>& Pixels() const;
  // Makes a picture of the given pixels with a new handle.
  static Picture FromPixels(int32_t width, int32_t height, std::vector<uint32_t> pixels);
  bool operator==(const Picture& o) const { return handle_ == o.handle_; }

 private:
  int32_t handle_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::shared_ptr<const std::vector<uint32_t>> pixels_;
};

// "" gives an empty picture; a missing file raises 53, a file that is no BMP
// or DIB 481.
Picture LoadPicture(std::string_view path);
// Writes a 24-bit BMP; an empty picture raises 380.
void SavePicture(const Picture& picture, std::string_view path);

// ---------------------------------------------------------------------------
// Events

namespace detail {
inline void AppendArg(std::string& s, int32_t v) { s += std::to_string(v); }
inline void AppendArg(std::string& s, int64_t v) { s += std::to_string(v); }
inline void AppendArg(std::string& s, int16_t v) { s += std::to_string(v); }
inline void AppendArg(std::string& s, bool v) { s += v ? "-1" : "0"; }
void AppendArg(std::string& s, double v);
inline void AppendArg(std::string& s, float v) { AppendArg(s, static_cast<double>(v)); }
inline void AppendArg(std::string& s, const std::string& v) { s += '"' + v + '"'; }
template <class T>
void AppendArg(std::string& s, const T&) {
  s += '?';
}

template <class... A>
std::string ArgText(const A&... a) {
  if constexpr (sizeof...(A) == 0) {
    return {};
  } else {
    std::string s = "(";
    bool first = true;
    ((s += first ? "" : ",", first = false, AppendArg(s, a)), ...);
    return s + ")";
  }
}

// Runs `body` (the handlers of one raise) through the guarded dispatcher: the
// raise is suppressed for an object whose form is unloaded or under design,
// traced, and an error leaving a handler becomes an unhandled run-time error.
void Dispatch(Object* owner, const char* name, bool always, const std::string& args,
              const std::function<void()>& body);
}  // namespace detail

template <class... A>
class Event {
 public:
  Event() = default;
  Event(Object* owner, const char* name, bool always = false) : owner_(owner), name_(name), always_(always) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  void connect(std::function<void(A...)> handler) { handlers_.push_back(std::move(handler)); }
  void raise(A... args) {
    auto handlers = handlers_;
    detail::Dispatch(owner_, name_, always_, detail::ArgText(args...), [&] {
      for (auto& h : handlers) h(args...);
    });
  }
  bool Connected() const { return !handlers_.empty(); }

 private:
  Object* owner_ = nullptr;
  const char* name_ = "Event";
  bool always_ = false;
  std::vector<std::function<void(A...)>> handlers_;
};

using KeyEvent = Event<int16_t&, int16_t>;
using KeyPressEvent = Event<int16_t&>;
using MouseEvent = Event<int16_t, int16_t, float, float>;

// ---------------------------------------------------------------------------
// Objects: forms, controls and menus

// Where a control sits: its container and, on a tab control, its page.
struct Place {
  Object* container = nullptr;
  int16_t page = -1;
};

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Name() const { return name_; }
  int16_t Index() const { return index_; }
  // "FORM", "FORM.CONTROL", "FORM.CONTROL(3)"
  std::string Path() const;
  virtual const char* Kind() const = 0;
  Form& OwnerForm() const { return *form_; }
  Object* ContainerObject() const { return place_.container; }
  int16_t Page() const { return place_.page; }
  const std::vector<Control*>& Children() const { return children_; }

  // Unit conversion of this object's client area, for what it contains.
  virtual double UnitsToTwipsX(double v, bool position) const;
  virtual double UnitsToTwipsY(double v, bool position) const;
  virtual double TwipsToUnitsX(double twips, bool position) const;
  virtual double TwipsToUnitsY(double twips, bool position) const;

  // The design state: recorded when the design ends, restored by Unload.
  virtual void SaveDesign() {}
  virtual void RestoreDesign() {}

 protected:
  Object(Form* form, Place place, std::string name, int16_t index);
  // Loads the form when it is not loaded (implicit load).
  void LoadFormOnTouch() const;

 private:
  friend class Form;
  friend class Control;
  Form* form_;
  Place place_;
  std::string name_;
  int16_t index_;
  std::vector<Control*> children_;
};

// Forms and the controls with a window. Geometry is kept as Single twips; a
// form's is on the screen, a control's relative to its container's client area.
class Window : public Object {
 public:
  int32_t hWnd() const;
  int32_t hDC() const;

  float Left() const;
  float Top() const;
  float Width() const;
  float Height() const;
  void SetLeft(double v);
  void SetTop(double v);
  void SetWidth(double v);
  void SetHeight(double v);
  void Move(double left, std::optional<double> top = {}, std::optional<double> width = {},
            std::optional<double> height = {});

  bool Visible() const;
  bool Enabled() const;
  virtual void SetVisible(bool v) = 0;
  virtual void SetEnabled(bool v) = 0;

  // Geometry in screen pixels.
  struct RectPx {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    bool Contains(int64_t x, int64_t y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool Overlaps(const RectPx& o) const {
      return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    int64_t Width() const { return right - left; }
    int64_t Height() const { return bottom - top; }
  };
  virtual RectPx OuterRectPx() const = 0;   // on the screen
  virtual RectPx ClientRectPx() const = 0;  // on the screen
  virtual bool Windowed() const { return true; }
  virtual bool HasScale() const { return false; }

  // Moves and sizes in twips (the runtime's window calls); error 380 for a
  // negative size.
  void MoveTwips(float left, float top, float width, float height) {
    if (width < 0 || height < 0) Raise380();
    ApplyGeometry(left, top, width, height);
  }
  [[noreturn]] static void Raise380();
  // Raw twips geometry, for the runtime (no implicit load).
  float LeftTwips() const { return g_.left; }
  float TopTwips() const { return g_.top; }
  float WidthTwips() const { return g_.width; }
  float HeightTwips() const { return g_.height; }

  // The scale of forms and picture boxes.
  struct ScaleState {
    int16_t mode = 1;
    float left = 0, top = 0, width = 0, height = 0;  // user scale (mode 0)
  };

  void SaveDesign() override;
  void RestoreDesign() override;
  int32_t RawHWnd() const { return hwnd_; }
  void SetRawHWnd(int32_t h) { hwnd_ = h; }
  void SetRawHDC(int32_t h) { hdc_ = h; }
  int32_t RawHDC() const { return hdc_; }
  int32_t StyleWord() const { return style_; }
  void SetStyleWord(int32_t s) { style_ = s; }
  int32_t ExtraFramePx() const { return extraFrame_; }
  void SetExtraFramePx(int32_t px) { extraFrame_ = px; }
  bool RawVisible() const { return visible_; }
  bool RawEnabled() const { return enabled_; }

 protected:
  Window(Form* form, Place place, std::string name, int16_t index);

  // Converts a value in the units of this window's own geometry (a form:
  // twips; a control: its container's units) to twips and back.
  virtual double GeomToTwipsX(double v, bool) const { return v; }
  virtual double GeomToTwipsY(double v, bool) const { return v; }
  virtual double TwipsToGeomX(double t, bool) const { return t; }
  virtual double TwipsToGeomY(double t, bool) const { return t; }
  // Applies a new twips rectangle, raising Resize and a pending paint when
  // the client size changed.
  void ApplyGeometry(float left, float top, float width, float height);
  // Client size in pixels and in twips.
  virtual int64_t ClientWidthPx() const = 0;
  virtual int64_t ClientHeightPx() const = 0;

  // Scale members (public in forms and picture boxes).
  int16_t ScaleModeImpl() const { return sc_.mode; }
  void SetScaleModeImpl(int16_t mode);
  float ScaleLeftImpl() const;
  float ScaleTopImpl() const;
  float ScaleWidthImpl() const;
  float ScaleHeightImpl() const;
  void SetScaleLeftImpl(double v);
  void SetScaleTopImpl(double v);
  void SetScaleWidthImpl(double v);
  void SetScaleHeightImpl(double v);
  void ScaleImpl(double x1, double y1, double x2, double y2);
  double ScaleUnitTwipsX() const;  // twips per scale unit
  double ScaleUnitTwipsY() const;
  double ScaleToTwipsX(double v, bool pos) const;
  double ScaleToTwipsY(double v, bool pos) const;
  double TwipsToScaleX(double t, bool pos) const;
  double TwipsToScaleY(double t, bool pos) const;
  // Text metrics of this window's font in its scale units.
  virtual const Font& MetricsFont() const;
  float TextWidthInScale(std::string_view s) const;
  float TextHeightInScale(std::string_view s) const;

  // Raised by ApplyGeometry.
  virtual void RaiseResize() = 0;
  virtual void ClientSizeChanged() {}

  struct Geometry {
    float left = 0, top = 0, width = 0, height = 0;
  };
  Geometry g_;
  Geometry gDesign_;
  ScaleState sc_;
  ScaleState scDesign_;
  bool visible_ = true;
  bool enabled_ = true;
  bool visibleDesign_ = true;
  bool enabledDesign_ = true;

 private:
  friend class Form;
  friend class Control;
  friend struct Desktop;
  int32_t hwnd_ = 0;
  int32_t hdc_ = 0;
  int32_t style_ = 0;
  int32_t extraFrame_ = 0;
};

// The scale members of forms and picture boxes.
#define RT_SCALE_MEMBERS                                   \
  int16_t ScaleMode() const {                              \
    LoadFormOnTouch();                                     \
    return ScaleModeImpl();                                \
  }                                                        \
  void SetScaleMode(int16_t m) {                           \
    LoadFormOnTouch();                                     \
    SetScaleModeImpl(m);                                   \
  }                                                        \
  float ScaleLeft() const {                                \
    LoadFormOnTouch();                                     \
    return ScaleLeftImpl();                                \
  }                                                        \
  float ScaleTop() const {                                 \
    LoadFormOnTouch();                                     \
    return ScaleTopImpl();                                 \
  }                                                        \
  float ScaleWidth() const {                               \
    LoadFormOnTouch();                                     \
    return ScaleWidthImpl();                               \
  }                                                        \
  float ScaleHeight() const {                              \
    LoadFormOnTouch();                                     \
    return ScaleHeightImpl();                              \
  }                                                        \
  void SetScaleLeft(double v) {                            \
    LoadFormOnTouch();                                     \
    SetScaleLeftImpl(v);                                   \
  }                                                        \
  void SetScaleTop(double v) {                             \
    LoadFormOnTouch();                                     \
    SetScaleTopImpl(v);                                    \
  }                                                        \
  void SetScaleWidth(double v) {                           \
    LoadFormOnTouch();                                     \
    SetScaleWidthImpl(v);                                  \
  }                                                        \
  void SetScaleHeight(double v) {                          \
    LoadFormOnTouch();                                     \
    SetScaleHeightImpl(v);                                 \
  }                                                        \
  void Scale(double x1, double y1, double x2, double y2) { \
    LoadFormOnTouch();                                     \
    ScaleImpl(x1, y1, x2, y2);                             \
  }                                                        \
  float TextWidth(std::string_view s) const {              \
    LoadFormOnTouch();                                     \
    return TextWidthInScale(s);                            \
  }                                                        \
  float TextHeight(std::string_view s) const {             \
    LoadFormOnTouch();                                     \
    return TextHeightInScale(s);                           \
  }

// ---------------------------------------------------------------------------
// Form

class Form : public Window {
 public:
  explicit Form(std::string name, Project& project = ThisProject());
  ~Form() override;
  const char* Kind() const override { return "Form"; }

  // Ends the design: records the design state. Called by Default/NewForm.
  void EndDesign();
  bool Designing() const { return designing_; }
  bool Loaded() const { return loaded_; }
  Project& OwnerProject() const { return project_; }

  // Lifecycle.
  void Show(int16_t modal = 0);
  void Hide();
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  void Refresh();
  void Cls();
  void SetFocus();
  void ZOrder(int16_t position = 0);
  void PopupMenu(Menu& menu, int32_t flags = 0, std::optional<double> x = {}, std::optional<double> y = {});

  // Properties.
  const std::string& Caption() const;
  void SetCaption(std::string s);
  const std::string& Tag() const;
  void SetTag(std::string s);
  int16_t WindowState() const;
  void SetWindowState(int16_t s);
  bool KeyPreview() const;
  void SetKeyPreview(bool v);
  int16_t MousePointer() const;
  void SetMousePointer(int16_t v);
  int16_t BorderStyle() const;
  void SetBorderStyle(int16_t v);
  bool ControlBox() const;
  void SetControlBox(bool v);
  bool MinButton() const;
  void SetMinButton(bool v);
  bool MaxButton() const;
  void SetMaxButton(bool v);
  bool ShowInTaskbar() const;
  void SetShowInTaskbar(bool v);
  const Picture& Icon() const;
  void SetIcon(Picture p);
  int32_t BackColor() const;
  void SetBackColor(int32_t c);
  int32_t ForeColor() const;
  void SetForeColor(int32_t c);
  bool AutoRedraw() const;
  void SetAutoRedraw(bool v);
  const Picture& GetPicture() const;
  void SetPicture(Picture p);
  const Font& GetFont() const;
  void SetFont(const Font& f);
  void SetFontName(std::string n);
  void SetFontSize(float s);
  void SetFontBold(bool b);
  Control* ActiveControl() const;
  std::vector<Control*> Controls() const;

  RT_SCALE_MEMBERS

  // Load and Unload are both the lifecycle calls and the events:
  // f.Load() loads, f.Load.connect(h) handles.
  struct LoadMember : Event<> {
    explicit LoadMember(Form* f) : Event<>(f, "Load"), form(f) {}
    void operator()() { form->DoLoad(); }
    Form* form;
  };
  struct UnloadMember : Event<int16_t&> {
    explicit UnloadMember(Form* f) : Event<int16_t&>(f, "Unload"), form(f) {}
    void operator()() { form->DoUnload(1); }
    Form* form;
  };

  Event<> Initialize{this, "Initialize", true};
  LoadMember Load{this};
  Event<> Activate{this, "Activate"};
  Event<> Deactivate{this, "Deactivate"};
  Event<> Resize{this, "Resize"};
  Event<> Paint{this, "Paint"};
  Event<int16_t&, int16_t> QueryUnload{this, "QueryUnload"};
  UnloadMember Unload{this};
  Event<> Terminate{this, "Terminate", true};
  Event<> Click{this, "Click"};
  Event<> DblClick{this, "DblClick"};
  KeyEvent KeyDown{this, "KeyDown"};
  KeyPressEvent KeyPress{this, "KeyPress"};
  KeyEvent KeyUp{this, "KeyUp"};
  MouseEvent MouseDown{this, "MouseDown"};
  MouseEvent MouseMove{this, "MouseMove"};
  MouseEvent MouseUp{this, "MouseUp"};
  Event<> GotFocus{this, "GotFocus"};
  Event<> LostFocus{this, "LostFocus"};

  // --- for the runtime (no implicit load, no events)
  RectPx OuterRectPx() const override;
  RectPx ClientRectPx() const override;
  bool HasScale() const override { return true; }
  double UnitsToTwipsX(double v, bool position) const override { return ScaleToTwipsX(v, position); }
  double UnitsToTwipsY(double v, bool position) const override { return ScaleToTwipsY(v, position); }
  double TwipsToUnitsX(double t, bool position) const override { return TwipsToScaleX(t, position); }
  double TwipsToUnitsY(double t, bool position) const override { return TwipsToScaleY(t, position); }
  int32_t FramePx() const;
  int32_t CaptionPx() const;
  int32_t MenuBarPx() const;
  void DoLoad();
  void DoUnload(int16_t mode, bool ignoreCancel = false);
  Control* RawActiveControl() const { return activeControl_; }
  void SetRawActiveControl(Control* c) { activeControl_ = c; }
  const std::vector<Control*>& AllControls() const { return controls_; }
  void SaveDesign() override;
  void RestoreDesign() override;
  const std::string& RawCaption() const { return p_.caption; }
  int16_t RawWindowState() const { return p_.windowState; }
  int16_t RawBorderStyle() const { return p_.borderStyle; }
  bool RawControlBox() const { return p_.controlBox; }
  bool RawMinButton() const { return p_.minButton; }
  bool RawMaxButton() const { return p_.maxButton; }
  bool RawKeyPreview() const { return p_.keyPreview; }
  bool RawAutoRedraw() const { return p_.autoRedraw; }
  int32_t RawBackColor() const { return p_.backColor; }
  const Picture& RawPicture() const { return p_.picture; }
  const std::string& RawTag() const { return p_.tag; }
  bool Topmost() const { return topmost_; }
  void SetTopmost(bool t) { topmost_ = t; }
  int64_t ShowSeq() const { return showSeq_; }
  bool Shown() const { return loaded_ && visible_; }
  // Shows (visible, Resize on the first show, activation, paints) without
  // the modal loop.
  void MakeVisible();
  // A normal window larger than the screen, or reaching past it, is made to
  // fit within it.
  void FitWithinScreen();
  void AddControl(Control* c);
  void RemoveControl(Control* c);
  void MarkReloaded();
  void RegisterArrayReset(std::function<void()> reset);

 protected:
  int64_t ClientWidthPx() const override;
  int64_t ClientHeightPx() const override;
  void RaiseResize() override { Resize.raise(); }
  void ClientSizeChanged() override;
  const Font& MetricsFont() const override { return p_.font; }

 private:
  struct Props {
    std::string caption;
    std::string tag;
    int16_t windowState = 0;
    bool keyPreview = false;
    int16_t mousePointer = 0;
    int16_t borderStyle = 2;
    bool controlBox = true;
    bool minButton = true;
    bool maxButton = true;
    bool showInTaskbar = true;
    Picture icon;
    int32_t backColor = static_cast<int32_t>(0x8000000F);
    int32_t foreColor = static_cast<int32_t>(0x80000012);
    bool autoRedraw = false;
    Picture picture;
    Font font;
  };
  Props p_;
  Props pDesign_;
  Project& project_;
  std::vector<Control*> controls_;
  std::vector<std::function<void()>> arrayResets_;
  Control* activeControl_ = nullptr;
  bool designing_ = true;
  bool designRecorded_ = false;
  bool loaded_ = false;
  bool everLoaded_ = false;
  bool loading_ = false;
  bool unloadedDuringLoad_ = false;
  bool hiddenDuringLoad_ = false;
  bool shownDuringLoad_ = false;
  bool unloading_ = false;
  bool firstShowDone_ = false;
  bool topmost_ = false;
  bool resetting_ = false;
  int64_t showSeq_ = 0;
  friend class Object;
  friend class Control;
  friend struct Desktop;
  friend bool detail_EventsAllowed(const Object*, bool);
};

// ---------------------------------------------------------------------------
// Control: the common members of every control kind

class Control : public Window {
 public:
  Control(Object* container, std::string name);
  Control(SSTab* tab, int16_t page, std::string name);
  Control(Place place, std::string name, int16_t index);
  ~Control() override;

  Form& Parent() const { return OwnerForm(); }
  Object* Container() const { return ContainerObject(); }

  const std::string& Tag() const;
  void SetTag(std::string s);
  void SetVisible(bool v) override;
  void SetEnabled(bool v) override;
  int16_t TabIndex() const;
  void SetTabIndex(int16_t i);
  bool TabStop() const;
  void SetTabStop(bool b);
  const std::string& ToolTipText() const;
  void SetToolTipText(std::string s);
  int16_t MousePointer() const;
  void SetMousePointer(int16_t m);
  void ZOrder(int16_t position = 0);
  void SetFocus();
  virtual void Refresh();

  // Accessors some kinds lack (error 438 there).
  virtual const std::string& Caption() const;
  virtual void SetCaption(std::string s);
  virtual const Font& GetFont() const;
  virtual void SetFont(const Font& f);
  void SetFontName(std::string n);
  void SetFontSize(float s);
  void SetFontBold(bool b);

  // --- capabilities of the kind
  virtual bool Focusable() const { return false; }
  virtual bool HasCaption() const { return false; }
  virtual bool HasFont() const { return false; }
  bool Windowed() const override { return false; }
  virtual bool IsMenu() const { return false; }
  // A colour or picture changed (picture boxes repaint their background).
  virtual void AppearanceChanged() {}

  // --- for the runtime
  RectPx OuterRectPx() const override;
  RectPx ClientRectPx() const override;
  // Effective visibility and enabled state (containers, tab pages).
  bool EffectivelyVisible(bool ignoreTabPage = false) const;
  bool EffectivelyEnabled() const;
  bool CanTakeFocus() const;
  int64_t ZRank() const { return z_; }
  virtual int32_t BorderPx() const { return 0; }
  // The user's value change of a click (check boxes, options, ribbons, lists).
  virtual void UserPress() {}
  // The form was loaded (start values that need the file system, surfaces).
  virtual void OnFormLoaded() {}
  // The user's key action (cursor keys, Delete) and character action.
  virtual void KeyAction(int16_t& keyCode, int16_t shift) {
    (void)keyCode;
    (void)shift;
  }
  virtual bool CharAction(int16_t keyAscii) {
    (void)keyAscii;
    return false;
  }
  // Events common to the kinds that have them (nullptr when the kind lacks one).
  virtual Event<>* ClickEvent() { return nullptr; }
  virtual Event<>* DblClickEvent() { return nullptr; }
  virtual MouseEvent* MouseDownEvent() { return nullptr; }
  virtual MouseEvent* MouseMoveEvent() { return nullptr; }
  virtual MouseEvent* MouseUpEvent() { return nullptr; }
  virtual KeyEvent* KeyDownEvent() { return nullptr; }
  virtual KeyPressEvent* KeyPressEvent_() { return nullptr; }
  virtual KeyEvent* KeyUpEvent() { return nullptr; }
  virtual Event<>* GotFocusEvent() { return nullptr; }
  virtual Event<>* LostFocusEvent() { return nullptr; }
  void SaveDesign() override;
  void RestoreDesign() override;
  const std::string& RawTag() const { return c_.tag; }
  int16_t RawTabIndex() const { return c_.tabIndex; }
  bool RawTabStop() const { return c_.tabStop; }
  bool RuntimeLoaded() const { return runtimeLoaded_; }
  void SetRuntimeLoaded(bool b) { runtimeLoaded_ = b; }
  // Copies the common properties of another control (array Load).
  virtual void CopyFrom(const Control& o);

 protected:
  double GeomToTwipsX(double v, bool pos) const override;
  double GeomToTwipsY(double v, bool pos) const override;
  double TwipsToGeomX(double t, bool pos) const override;
  double TwipsToGeomY(double t, bool pos) const override;
  int64_t ClientWidthPx() const override;
  int64_t ClientHeightPx() const override;
  void RaiseResize() override {}
  [[noreturn]] void NotSupported() const;
  // Called when the control was hidden or disabled: drops its focus.
  void LoseFocusIfGone();

 private:
  void Register();
  struct Common {
    std::string tag;
    int16_t tabIndex = 0;
    bool tabStop = true;
    std::string toolTip;
    int16_t mousePointer = 0;
  };
  Common c_;
  Common cDesign_;
  int64_t z_ = 0;
  int64_t zDesign_ = 0;
  bool runtimeLoaded_ = false;
};

// ---------------------------------------------------------------------------
// Control arrays

template <class K>
class ControlArray {
 public:
  ControlArray(Object* container, std::string name, int16_t lbound, int16_t ubound)
      : ControlArray(Place{container, -1}, std::move(name), lbound, ubound) {}
  ControlArray(SSTab* tab, int16_t page, std::string name, int16_t lbound, int16_t ubound);
  ControlArray(Place place, std::string name, int16_t lbound, int16_t ubound)
      : place_(place), name_(std::move(name)) {
    detail_RegisterReset(*place_.container, [this] { DropRuntimeElements(); });
    for (int32_t i = lbound; i <= ubound; ++i)
      elements_.emplace(static_cast<int16_t>(i), std::make_unique<K>(place_, name_, static_cast<int16_t>(i)));
  }

  K& operator()(int32_t i) const {
    auto it = elements_.find(static_cast<int16_t>(i));
    if (it == elements_.end()) detail_RaiseNoElement(i);
    return *it->second;
  }
  bool Exists(int32_t i) const { return elements_.count(static_cast<int16_t>(i)) != 0; }
  int16_t Count() const { return static_cast<int16_t>(elements_.size()); }
  int16_t LBound() const { return elements_.empty() ? 0 : elements_.begin()->first; }
  int16_t UBound() const { return elements_.empty() ? -1 : elements_.rbegin()->first; }
  const std::string& Name() const { return name_; }

  // Creates element i as a copy of the lowest element, not visible.
  void Load(int32_t i) {
    if (elements_.empty()) detail_RaiseNoElement(i);
    K& first = *elements_.begin()->second;
    first.OwnerForm();  // the array's form
    detail_TouchForm(first);
    if (Exists(i)) detail_RaiseAlreadyLoaded();
    auto el = std::make_unique<K>(place_, name_, static_cast<int16_t>(i));
    el->CopyFrom(first);
    el->SetRuntimeLoaded(true);
    detail_PrepareLoaded(*el);
    for (auto& c : connectors_) c(*el);
    elements_.emplace(static_cast<int16_t>(i), std::move(el));
  }
  // Removes an element created with Load.
  void Unload(int32_t i) {
    K& el = (*this)(i);
    detail_TouchForm(el);
    if (!el.RuntimeLoaded()) detail_RaiseDesignElement();
    detail_PrepareUnload(el);
    elements_.erase(static_cast<int16_t>(i));
  }
  // Drops the runtime-loaded elements silently (the form's design reset).
  void DropRuntimeElements() {
    for (auto it = elements_.begin(); it != elements_.end();)
      it = it->second->RuntimeLoaded() ? elements_.erase(it) : std::next(it);
  }

  // Connects a handler for an event of every element, also of elements
  // loaded later; the handler gets the element's index first.
  template <class... A, class H>
  void On(Event<A...> K::*event, H handler) {
    auto connector = [event, handler](K& el) {
      int16_t idx = el.Index();
      (el.*event).connect([handler, idx](A... a) { handler(idx, a...); });
    };
    for (auto& [i, el] : elements_) connector(*el);
    connectors_.push_back(connector);
  }

  struct Iter {
    typename std::map<int16_t, std::unique_ptr<K>>::const_iterator it;
    K& operator*() const { return *it->second; }
    Iter& operator++() {
      ++it;
      return *this;
    }
    bool operator!=(const Iter& o) const { return it != o.it; }
  };
  Iter begin() const { return Iter{elements_.begin()}; }
  Iter end() const { return Iter{elements_.end()}; }

 private:
  [[noreturn]] static void detail_RaiseNoElement(int32_t i);
  [[noreturn]] static void detail_RaiseAlreadyLoaded();
  [[noreturn]] static void detail_RaiseDesignElement();
  static void detail_TouchForm(Control& c);
  static void detail_PrepareLoaded(Control& c);
  static void detail_PrepareUnload(Control& c);
  static void detail_RegisterReset(Object& container, std::function<void()> reset);
  Place place_;
  std::string name_;
  std::map<int16_t, std::unique_ptr<K>> elements_;
  std::vector<std::function<void(K&)>> connectors_;
};

namespace detail {
[[noreturn]] void RaiseNoElement(int32_t i);
[[noreturn]] void RaiseAlreadyLoaded();
[[noreturn]] void RaiseDesignElement();
void TouchForm(Control& c);
void PrepareLoaded(Control& c);
void PrepareUnload(Control& c);
void RegisterArrayReset(Object& container, std::function<void()> reset);
}  // namespace detail

template <class K>
void ControlArray<K>::detail_RegisterReset(Object& container, std::function<void()> reset) {
  detail::RegisterArrayReset(container, std::move(reset));
}
template <class K>
void ControlArray<K>::detail_RaiseNoElement(int32_t i) {
  detail::RaiseNoElement(i);
}
template <class K>
void ControlArray<K>::detail_RaiseAlreadyLoaded() {
  detail::RaiseAlreadyLoaded();
}
template <class K>
void ControlArray<K>::detail_RaiseDesignElement() {
  detail::RaiseDesignElement();
}
template <class K>
void ControlArray<K>::detail_TouchForm(Control& c) {
  detail::TouchForm(c);
}
template <class K>
void ControlArray<K>::detail_PrepareLoaded(Control& c) {
  detail::PrepareLoaded(c);
}
template <class K>
void ControlArray<K>::detail_PrepareUnload(Control& c) {
  detail::PrepareUnload(c);
}

// ---------------------------------------------------------------------------
// Runtime-wide helpers used by the other headers

// Basic colour value to COLORREF (system colours resolved).
int32_t ResolveColor(int32_t basicColor);
// Twips length to pixels: floor(L / 15 + 0.5).
int64_t TwipsToPx(double twips);

}  // namespace rt

// The control kinds and menus. Each kind keeps its properties in a state
// struct that the form records when its design ends and restores on Unload.
//
// A value assigned in code raises the kind's event only when it changes; the
// user's actions (rt::User) go through UserPress, KeyAction and CharAction.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/forms/forms.h"
#include "platform/runtime/user/user.h"

namespace rt {

// Design-state plumbing of a kind whose properties live in `p_` (design copy `d_`).
#define RT_KIND_STATE(Base)                                                                  \
 public:                                                                                     \
  void SaveDesign() override {                                                               \
    Base::SaveDesign();                                                                      \
    d_ = p_;                                                                                 \
  }                                                                                          \
  void RestoreDesign() override {                                                            \
    Base::RestoreDesign();                                                                   \
    p_ = d_;                                                                                 \
  }                                                                                          \
  void CopyFrom(const Control& o) override {                                                 \
    Base::CopyFrom(o);                                                                       \
    if (auto* k = dynamic_cast<const std::remove_cvref_t<decltype(*this)>*>(&o)) p_ = k->p_; \
  }

// The overrides let code that holds only a Control reach these events by pointer. The macro sets
// no access level, so it has to stand in a public section for handlers to be attached from
// outside.
#define RT_MOUSE_EVENTS                                        \
  MouseEvent MouseDown{this, "MouseDown"};                     \
  MouseEvent MouseMove{this, "MouseMove"};                     \
  MouseEvent MouseUp{this, "MouseUp"};                         \
  MouseEvent* MouseDownEvent() override { return &MouseDown; } \
  MouseEvent* MouseMoveEvent() override { return &MouseMove; } \
  MouseEvent* MouseUpEvent() override { return &MouseUp; }

// KeyPressEvent_ ends in an underscore because a member function called KeyPressEvent would clash
// with the type of that name used in the same class.
#define RT_KEY_EVENTS                                            \
  KeyEvent KeyDown{this, "KeyDown"};                             \
  KeyPressEvent KeyPress{this, "KeyPress"};                      \
  KeyEvent KeyUp{this, "KeyUp"};                                 \
  KeyEvent* KeyDownEvent() override { return &KeyDown; }         \
  KeyPressEvent* KeyPressEvent_() override { return &KeyPress; } \
  KeyEvent* KeyUpEvent() override { return &KeyUp; }

// Each kind below that uses this macro also answers true to Focusable, itself or through its base.
// Keep the two together when adding a kind.
#define RT_FOCUS_EVENTS                                   \
  Event<> GotFocus{this, "GotFocus"};                     \
  Event<> LostFocus{this, "LostFocus"};                   \
  Event<>* GotFocusEvent() override { return &GotFocus; } \
  Event<>* LostFocusEvent() override { return &LostFocus; }

// Fits only a Click without arguments. SSTab and SSRibbon pass a number with theirs, so they
// declare the event themselves and do not override ClickEvent; code that goes through ClickEvent
// does not get their event.
#define RT_CLICK_EVENT          \
  Event<> Click{this, "Click"}; \
  Event<>* ClickEvent() override { return &Click; }

#define RT_DBLCLICK_EVENT             \
  Event<> DblClick{this, "DblClick"}; \
  Event<>* DblClickEvent() override { return &DblClick; }

// Caption, font and colours shared by most kinds.
struct Appearance {
  std::string caption;
  Font font;
  // The cast is needed because the constant has bit 31 set and exceeds int32_t. It is stored as
  // -2147483633, so compare colours as int32_t on both sides.
  int32_t backColor = static_cast<int32_t>(0x8000000F);
  int32_t foreColor = static_cast<int32_t>(0x80000012);
};

// Works on a_, so the class must use RT_APPEARANCE as well; the order of the two does not matter,
// since member bodies are compiled when the class is complete. Caption returns a reference to the
// live string, which a later SetCaption changes.
#define RT_CAPTION                                  \
 public:                                            \
  bool HasCaption() const override { return true; } \
  const std::string& Caption() const override {     \
    T();                                            \
    return a_.caption;                              \
  }                                                 \
  void SetCaption(std::string s) override {         \
    T();                                            \
    a_.caption = std::move(s);                      \
  }

// Keeps the current values in a_ and the design copy in aDesign_. The copying happens only when
// SaveAppearance and RestoreAppearance are called: RT_KIND_STATE_A does that, and a kind without
// it must do so in its own overrides. Of the setters only SetBackColor reports through
// AppearanceChanged. The macro ends in a protected section, so public members after it need their
// own label.
#define RT_APPEARANCE                                    \
 public:                                                 \
  bool HasFont() const override { return true; }         \
  const Font& GetFont() const override {                 \
    T();                                                 \
    return a_.font;                                      \
  }                                                      \
  void SetFont(const Font& f) override {                 \
    T();                                                 \
    a_.font = f;                                         \
  }                                                      \
  int32_t BackColor() const {                            \
    T();                                                 \
    return a_.backColor;                                 \
  }                                                      \
  void SetBackColor(int32_t c) {                         \
    T();                                                 \
    a_.backColor = c;                                    \
    AppearanceChanged();                                 \
  }                                                      \
  int32_t ForeColor() const {                            \
    T();                                                 \
    return a_.foreColor;                                 \
  }                                                      \
  void SetForeColor(int32_t c) {                         \
    T();                                                 \
    a_.foreColor = c;                                    \
  }                                                      \
  const Appearance& RawAppearance() const { return a_; } \
                                                         \
 protected:                                              \
  Appearance a_, aDesign_;                               \
  void SaveAppearance() { aDesign_ = a_; }               \
  void RestoreAppearance() { a_ = aDesign_; }

// A kind with appearance: its state plumbing also keeps the appearance.
#define RT_KIND_STATE_A(Base)                                                      \
 public:                                                                           \
  void SaveDesign() override {                                                     \
    Base::SaveDesign();                                                            \
    d_ = p_;                                                                       \
    SaveAppearance();                                                              \
  }                                                                                \
  void RestoreDesign() override {                                                  \
    Base::RestoreDesign();                                                         \
    p_ = d_;                                                                       \
    RestoreAppearance();                                                           \
  }                                                                                \
  void CopyFrom(const Control& o) override {                                       \
    Base::CopyFrom(o);                                                             \
    if (auto* k = dynamic_cast<const std::remove_cvref_t<decltype(*this)>*>(&o)) { \
      p_ = k->p_;                                                                  \
      a_ = k->a_;                                                                  \
    }                                                                              \
  }

// ---------------------------------------------------------------------------

class Label : public Control {
  // RT_KIND_STATE_A must name the direct base, because it calls that base's SaveDesign,
  // RestoreDesign and CopyFrom before it handles p_ and a_. Its CopyFrom takes over p_ and a_ only
  // when the source is of this class or derived from it.
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  // The name is a string literal, so the pointer stays valid for the whole run.
  const char* Kind() const override { return "Label"; }
  int16_t Alignment() const {
    T();
    return p_.alignment;
  }
  // Like most setters defined in this class, it stores the value as given: there is no range check
  // and no event.
  void SetAlignment(int16_t a) {
    T();
    p_.alignment = a;
  }
  bool AutoSize() const {
    T();
    return p_.autoSize;
  }
  void SetAutoSize(bool v) {
    T();
    p_.autoSize = v;
  }
  bool WordWrap() const {
    T();
    return p_.wordWrap;
  }
  void SetWordWrap(bool v) {
    T();
    p_.wordWrap = v;
  }
  int16_t BackStyle() const {
    T();
    return p_.backStyle;
  }
  void SetBackStyle(int16_t v) {
    T();
    p_.backStyle = v;
  }
  int16_t BorderStyle() const {
    T();
    return p_.borderStyle;
  }
  void SetBorderStyle(int16_t v) {
    T();
    p_.borderStyle = v;
  }
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS

 private:
  // The label's own properties are all in this struct, so saving the design is the one assignment
  // d_ = p_. A property added here is saved, restored and copied without further code.
  struct P {
    int16_t alignment = 0;
    bool autoSize = false;
    bool wordWrap = false;
    int16_t backStyle = 1;
    int16_t borderStyle = 0;
  } p_, d_;
};

// An edit field whose text, selection and limits sit together in P, so restoring the design also
// restores the selection that belonged to the text. Assignments in code use the setters, while
// typed input arrives through KeyAction, CharAction and TypeText.
class TextBox : public Control {
  RT_APPEARANCE
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "TextBox"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }

  // Refers to the live text. A caller that needs the old value after a SetText or SetSelText must
  // copy it first.
  const std::string& Text() const {
    T();
    return p_.text;
  }
  void SetText(std::string s);
  int32_t SelStart() const {
    T();
    return p_.selStart;
  }
  void SetSelStart(int32_t v);
  int32_t SelLength() const {
    T();
    return p_.selLength;
  }
  void SetSelLength(int32_t v);
  std::string SelText() const;
  void SetSelText(std::string s);
  int32_t MaxLength() const {
    T();
    return p_.maxLength;
  }
  // Only stores the limit; text that is already longer is not cut here.
  void SetMaxLength(int32_t v) {
    T();
    p_.maxLength = v;
  }
  bool MultiLine() const {
    T();
    return p_.multiLine;
  }
  void SetMultiLine(bool v) {
    T();
    p_.multiLine = v;
  }
  int16_t ScrollBars() const {
    T();
    return p_.scrollBars;
  }
  void SetScrollBars(int16_t v) {
    T();
    p_.scrollBars = v;
  }
  bool Locked() const {
    T();
    return p_.locked;
  }
  // Only sets the flag. Code that changes the text has to look at p_.locked itself if the flag is
  // to matter to it.
  void SetLocked(bool v) {
    T();
    p_.locked = v;
  }
  bool HideSelection() const {
    T();
    return p_.hideSelection;
  }
  void SetHideSelection(bool v) {
    T();
    p_.hideSelection = v;
  }
  int16_t Alignment() const {
    T();
    return p_.alignment;
  }
  void SetAlignment(int16_t v) {
    T();
    p_.alignment = v;
  }

  // No base accessor leads to this event, so code needs the TextBox itself, not just a Control, to
  // reach it.
  Event<> Change{this, "Change"};
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS

  void KeyAction(int16_t& keyCode, int16_t shift) override;
  bool CharAction(int16_t keyAscii) override;
  // Replaces the selection with typed text (as a user would).
  void TypeText(std::string_view s);

 private:
  void ReplaceSelection(std::string_view s);
  struct P {
    std::string text;
    // selStart and selLength describe a range inside text. Code that shortens text must bring both
    // back within it: after a cut from 10 to 4 characters, a selStart of 8 points at nothing.
    int32_t selStart = 0;
    int32_t selLength = 0;
    int32_t maxLength = 0;
    bool multiLine = false;
    int16_t scrollBars = 0;
    bool locked = false;
    bool hideSelection = true;
    int16_t alignment = 0;
  } p_, d_;
};

// A push button that stores only its two roles in the form, isDefault and isCancel. It has no
// value field, so a press leaves no mark in its state and shows only through its events.
class CommandButton : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "CommandButton"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  bool Default() const {
    T();
    return p_.isDefault;
  }
  void SetDefault(bool v);
  bool Cancel() const {
    T();
    return p_.isCancel;
  }
  void SetCancel(bool v);
  // Reads false whatever was passed to SetValue, because the button keeps no pressed state.
  bool Value() const {
    T();
    return false;
  }
  void SetValue(bool v);
  RT_CLICK_EVENT
  RT_FOCUS_EVENTS
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  bool CharAction(int16_t keyAscii) override;
  // The Raw getters return the field without the T() call that the property getters make first.
  bool RawIsDefault() const { return p_.isDefault; }
  bool RawIsCancel() const { return p_.isCancel; }

 private:
  struct P {
    // The prefix is needed because default is a C++ keyword and cannot name a member.
    bool isDefault = false;
    bool isCancel = false;
  } p_, d_;
};

class CheckBox : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "CheckBox"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  int16_t Value() const {
    T();
    return p_.value;
  }
  // Takes a wider type than the field, so the body sees the full number before it is narrowed to
  // int16_t.
  void SetValue(int32_t v);
  // The check box holds a value and handles the user's press itself; CommandButton, which holds
  // none, keeps the base version.
  void UserPress() override;
  RT_CLICK_EVENT
  RT_FOCUS_EVENTS
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  bool CharAction(int16_t keyAscii) override;

 private:
  struct P {
    int16_t value = 0;
  } p_, d_;
};

class OptionButton : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "OptionButton"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  bool Value() const {
    T();
    return p_.value;
  }
  void SetValue(bool v);
  void UserPress() override;
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_FOCUS_EVENTS
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  bool CharAction(int16_t keyAscii) override;

 private:
  void ReleaseOthers();
  // Each button stores only its own flag. Nothing in this state tells which button of a group is
  // on, so that at most one is on has to be kept up across the buttons whenever a flag is set.
  struct P {
    bool value = false;
  } p_, d_;
};

// Has a window but does not override Focusable, and it declares neither key nor focus events.
class Frame : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Frame"; }
  bool Windowed() const override { return true; }
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS

 private:
  struct P {
    int16_t borderStyle = 1;
  } p_, d_;
};

// A frame with display properties kept without effect.
class SSFrame : public Frame {
 public:
  using Frame::Frame;
  // Reports its own name although it is built on Frame, so a test by Kind tells the two apart
  // while a dynamic_cast to Frame accepts both.
  const char* Kind() const override { return "SSFrame"; }
  int32_t ShadowColor() const {
    T();
    return shadowColor_;
  }
  void SetShadowColor(int32_t c) {
    T();
    shadowColor_ = c;
  }

 private:
  int32_t shadowColor_ = 0x808080;
};

// A drawing surface with its own coordinate scale and drawing position. The runtime converts
// through the UnitsToTwips and TwipsToUnits overrides, which hand over to the scale functions with
// the position flag unchanged.
class PictureBox : public Control {
  RT_APPEARANCE
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "PictureBox"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  bool HasScale() const override { return true; }
  // Depends on the current border style: a new box starts with style 1 and so 2 pixels, and any
  // other style gives 0.
  int32_t BorderPx() const override { return p_.borderStyle == 1 ? 2 : 0; }

  bool AutoRedraw() const {
    T();
    return p_.autoRedraw;
  }
  void SetAutoRedraw(bool v);
  // SetBackColor calls this after it has stored the colour, so the override already finds the new
  // value in a_.
  void AppearanceChanged() override;
  const Picture& GetPicture() const {
    T();
    return p_.picture;
  }
  void SetPicture(Picture p);
  // Returns a picture by value, unlike GetPicture, which refers to the one stored in p_.
  Picture Image() const;
  int16_t BorderStyle() const {
    T();
    return p_.borderStyle;
  }
  void SetBorderStyle(int16_t v);
  float CurrentX() const {
    T();
    return p_.currentX;
  }
  // Accepts a double but keeps a float, so 0.1 reads back as about 0.1000000015. Compare it with a
  // value that has been narrowed in the same way.
  void SetCurrentX(double v) {
    T();
    p_.currentX = static_cast<float>(v);
  }
  float CurrentY() const {
    T();
    return p_.currentY;
  }
  void SetCurrentY(double v) {
    T();
    p_.currentY = static_cast<float>(v);
  }
  void Cls();
  void Refresh() override;
  void SetVisible(bool v) override;

  RT_SCALE_MEMBERS

  Event<> Paint{this, "Paint"};
  Event<> Resize{this, "Resize"};
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  // --- for the runtime
  double UnitsToTwipsX(double v, bool position) const override { return ScaleToTwipsX(v, position); }
  double UnitsToTwipsY(double v, bool position) const override { return ScaleToTwipsY(v, position); }
  double TwipsToUnitsX(double t, bool position) const override { return TwipsToScaleX(t, position); }
  double TwipsToUnitsY(double t, bool position) const override { return TwipsToScaleY(t, position); }
  bool RawAutoRedraw() const { return p_.autoRedraw; }
  const Picture& RawPicture() const { return p_.picture; }
  void CreateSurfaceNow();
  // Applies a sizing frame added through the style word.
  void ApplyFrameChange();

 protected:
  // Lets the base raise an event that only this class declares.
  void RaiseResize() override { Resize.raise(); }
  void ClientSizeChanged() override;
  // Refers to the current font itself, so a font set through SetFont counts from the next use
  // without being passed on.
  const Font& MetricsFont() const override { return a_.font; }

 private:
  struct P {
    bool autoRedraw = false;
    Picture picture;
    int16_t borderStyle = 1;
    // The drawing position belongs to the saved state, so RestoreDesign sets it back together with
    // the picture and the border.
    float currentX = 0;
    float currentY = 0;
  } p_, d_;
};

// A tab control; controls placed on page i show only while Tab is i.
class SSTab : public Control {
  RT_APPEARANCE
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "SSTab"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  // RT_CAPTION would give the control one text in a_.caption. Here each page has its own in
  // PageState, so the caption functions are declared by hand.
  bool HasCaption() const override { return true; }
  const std::string& Caption() const override;
  void SetCaption(std::string s) override;
  int16_t Tabs() const {
    T();
    // The count is taken from the page list, so the two cannot disagree.
    return static_cast<int16_t>(p_.pages.size());
  }
  void SetTabs(int16_t n);
  int16_t Tab() const {
    T();
    return p_.tab;
  }
  void SetTab(int16_t t);
  std::string TabCaption(int16_t i) const;
  void SetTabCaption(int16_t i, std::string s);
  bool TabEnabled(int16_t i) const;
  void SetTabEnabled(int16_t i, bool v);
  bool TabVisible(int16_t i) const;
  void SetTabVisible(int16_t i, bool v);
  Event<int16_t> Click{this, "Click"};
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  int16_t RawTab() const { return p_.tab; }
  struct PageState {
    // The caption and both flags of a page share one element, so removing or adding a page takes
    // them along together.
    std::string caption;
    bool enabled = true;
    bool visible = true;
  };
  const PageState& RawPage(int16_t i) const;

 private:
  const PageState& PageAt(int16_t i) const;
  struct P {
    // A new control has three pages numbered from 0, and the captions follow that numbering.
    std::vector<PageState> pages{PageState{"Tab 0"}, PageState{"Tab 1"}, PageState{"Tab 2"}};
    // An index into pages. Code that removes pages must keep it below the new size: with pages cut
    // from 3 to 2, a tab of 2 is out of range.
    int16_t tab = 0;
  } p_, d_;
};

// Packs the tab and the page into a Place and delegates to the constructor that takes one. It
// stands after SSTab, where that class is complete, and in the header because it is a template.
template <class K>
ControlArray<K>::ControlArray(SSTab* tab, int16_t page, std::string name, int16_t lbound, int16_t ubound)
    : ControlArray(Place{tab, page}, std::move(name), lbound, ubound) {}

// ---------------------------------------------------------------------------
// Lists

// The common base of list boxes, combo boxes and the file system lists.
class ListControl : public Control {
  // Uses RT_APPEARANCE without RT_KIND_STATE_A because the list state is in l_ and lDesign_, not
  // in p_ and d_. SaveDesign, RestoreDesign and CopyFrom are therefore declared by hand below.
  RT_APPEARANCE
 public:
  using Control::Control;
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }

  // The default of -1 can never be a real position, since items are numbered from 0.
  void AddItem(std::string item, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();
  // Not virtual, although DirListBox declares a List of its own that also takes negative numbers.
  // A call through a ListControl reference gets this version, even for a DirListBox.
  std::string List(int32_t i) const;
  void SetList(int32_t i, std::string s);
  int32_t ListCount() const {
    T();
    return static_cast<int32_t>(l_.items.size());
  }
  int32_t ListIndex() const {
    T();
    return l_.listIndex;
  }
  void SetListIndex(int32_t i);
  int32_t NewIndex() const {
    T();
    return l_.newIndex;
  }
  int32_t ItemData(int32_t i) const;
  void SetItemData(int32_t i, int32_t v);
  int32_t TopIndex() const {
    T();
    return l_.topIndex;
  }
  void SetTopIndex(int32_t i);
  bool Selected(int32_t i) const;
  void SetSelected(int32_t i, bool v);
  int32_t SelCount() const;
  bool Sorted() const {
    T();
    return l_.sorted;
  }
  // Only stores the flag; items already in the list keep their order here.
  void SetSorted(bool v) {
    T();
    l_.sorted = v;
  }
  // Virtual because a ComboBox has a text of its own, which need not be the text of an item.
  virtual std::string Text() const;
  const std::vector<int32_t>& TabStops() const { return l_.tabStops; }
  void SetTabStops(std::vector<int32_t> stops) { l_.tabStops = std::move(stops); }

  Event<> Click{this, "Click"};
  Event<>* ClickEvent() override { return &Click; }
  RT_DBLCLICK_EVENT
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  // --- for the runtime
  struct Item {
    // Text, data and selection of an item are kept in one element, so inserting, removing and
    // sorting move them together.
    std::string text;
    int32_t data = 0;
    bool selected = false;
  };
  const std::vector<Item>& RawItems() const { return l_.items; }
  int32_t RawListIndex() const { return l_.listIndex; }
  std::string RawText() const;
  // A choice made by the user: the text as in code, then Click, also for
  // the item already chosen.
  virtual void UserChoose(int32_t index);
  int32_t FindItem(std::string_view text) const;  // exact, else ignoring case; -1
  // keyCode is passed by reference, so a change made during the call is seen by the caller.
  void KeyAction(int16_t& keyCode, int16_t shift) override;
  bool CharAction(int16_t keyAscii) override;
  void SaveDesign() override;
  void RestoreDesign() override;
  void CopyFrom(const Control& o) override;

 protected:
  // Sets the current item; returns whether it changed. No event.
  virtual bool SetCurrent(int32_t i);
  // Lets the shared list code ask whether it serves a combo box without a cast; ComboBox is the
  // one kind here that answers true.
  virtual bool IsCombo() const { return false; }
  // A hook for a kind that holds more than items. ComboBox overrides it to empty its text, while
  // the other list kinds keep this empty version.
  virtual void Cleared() {}
  void CheckIndex(int32_t i, int32_t error) const;
  // Orders names as a sorted list orders its items.
  static void SortLikeList(std::vector<std::string>& names);
  struct L {
    std::vector<Item> items;
    // -1 means that no item is current. Test for it before using listIndex on items, because it
    // would convert to a huge index.
    int32_t listIndex = -1;
    int32_t newIndex = -1;
    int32_t topIndex = 0;
    bool sorted = false;
    std::vector<int32_t> tabStops;
  } l_, lDesign_;
};

// A list with two notions of choice: the one current item in listIndex and a selected flag in each
// item. Code that works with several selected items has to read the flags, as listIndex can name
// only one.
class ListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "ListBox"; }
  int16_t MultiSelect() const {
    T();
    return multiSelect_;
  }
  void SetMultiSelect(int16_t v) {
    T();
    multiSelect_ = v;
  }
  int16_t Columns() const {
    T();
    return columns_;
  }
  void SetColumns(int16_t v) {
    T();
    columns_ = v;
  }
  RT_MOUSE_EVENTS
  // A user click on item i with the shift state (multi-select rules).
  void UserSelect(int32_t i, int16_t shift);

 private:
  int16_t multiSelect_ = 0;
  int16_t columns_ = 0;
  int32_t anchor_ = -1;
};

// A list with a separate text beside it. The text is held in text_ and not derived from listIndex,
// so the two are separate pieces of state that have to be kept in step.
class ComboBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "ComboBox"; }
  int16_t Style() const {
    T();
    return style_;
  }
  void SetStyle(int16_t v) {
    T();
    style_ = v;
  }
  std::string Text() const override;
  void SetText(std::string s);
  Event<> Change{this, "Change"};
  bool CharAction(int16_t keyAscii) override;
  // The list's own saving covers l_ but does not know text_, so the combo box adds its text and
  // keeps the design copy in textDesign_.
  void SaveDesign() override;
  void RestoreDesign() override;
  // The user selected the whole text: the next typed character replaces it.
  void SelectAllText() { replaceOnType_ = true; }

 protected:
  bool SetCurrent(int32_t i) override;
  bool IsCombo() const override { return true; }
  // Empties the text directly and raises no Change.
  void Cleared() override { text_.clear(); }

 private:
  void TakeText(std::string s);
  int16_t style_ = 0;
  std::string text_;
  std::string textDesign_;
  // Stands in for a selection: the combo box has no start and length fields, so all it can record
  // is that the whole text is selected.
  bool replaceOnType_ = false;
};

// ---------------------------------------------------------------------------
// Scroll bars, timer, ribbon, images, picture strips

class ScrollBar : public Control {
  // The plain state macro is used because a scroll bar has no font, caption or colours to save.
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  int16_t Min() const {
    T();
    return p_.min;
  }
  // The parameter is wider than the property, so 40000 reaches the body whole; narrowed to int16_t
  // at the call it would arrive as -25536.
  void SetMin(int32_t v);
  int16_t Max() const {
    T();
    return p_.max;
  }
  void SetMax(int32_t v);
  int16_t Value() const {
    T();
    return p_.value;
  }
  void SetValue(int32_t v);
  int16_t SmallChange() const {
    T();
    return p_.smallChange;
  }
  void SetSmallChange(int32_t v);
  int16_t LargeChange() const {
    T();
    return p_.largeChange;
  }
  void SetLargeChange(int32_t v);
  Event<> Change{this, "Change"};
  Event<> Scroll{this, "Scroll"};
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS

  // The user: an arrow, the track or the thumb.
  void UserScroll(ScrollAction action, int32_t value);
  void KeyAction(int16_t& keyCode, int16_t shift) override;

 private:
  // The wide type lets a step be worked out before it is checked: 32760 plus 100 is 32860, which
  // does not fit into int16_t.
  void StepBy(int32_t delta);
  struct P {
    int16_t min = 0;
    // The largest int16_t, so adding anything to a value at this end has to be done in a wider
    // type.
    int16_t max = 32767;
    int16_t value = 0;
    int16_t smallChange = 1;
    int16_t largeChange = 1;
  } p_, d_;
};

// Horizontal and vertical bars share all behaviour and have no orientation field, so code must
// tell them apart by type or by Kind.
class HScrollBar : public ScrollBar {
 public:
  using ScrollBar::ScrollBar;
  const char* Kind() const override { return "HScrollBar"; }
};
class VScrollBar : public ScrollBar {
 public:
  using ScrollBar::ScrollBar;
  const char* Kind() const override { return "VScrollBar"; }
};

// A control without a window that raises TimerEvent. The time is handed in through Due and Fire,
// so whoever calls them decides which clock counts, and both calls must use the same one.
class Timer : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  // Construction registers the timer, and that registration must not outlive the object.
  ~Timer() override;
  const char* Kind() const override { return "Timer"; }
  int32_t Interval() const {
    T();
    return p_.interval;
  }
  void SetInterval(int32_t ms);
  void SetEnabled(bool v) override;
  // The Timer event (a member cannot share the class's name).
  Event<> TimerEvent{this, "Timer"};

  // Being const, the question whether the timer is due leaves p_ as it is; only Fire can move the
  // timer on.
  bool Due(int64_t clock) const;
  void Fire(int64_t clock);

 private:
  void Restart();
  bool Register();
  struct P {
    int32_t interval = 0;
    // Part of P, so it is saved, restored and copied together with the interval.
    int64_t nextTick = 0;
  } p_, d_;
  // Registers as a member initialiser, which covers the inherited constructors without a
  // constructor body here. It must stay the last member: TimerEvent and p_ are built before it,
  // and moved above them it would hand out an unfinished timer.
  bool registered_ = Register();
};

// A button that stays down, with a second picture and a group number. Which buttons belong
// together follows only from equal numbers in their separate states, as there is no group object.
class SSRibbon : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "SSRibbon"; }
  bool Windowed() const override { return true; }
  bool Value() const {
    T();
    return p_.value;
  }
  void SetValue(bool v);
  int16_t GroupNumber() const {
    T();
    return p_.groupNumber;
  }
  // Only stores the number. A button that is already down is not compared with its new group here.
  void SetGroupNumber(int16_t g) {
    T();
    p_.groupNumber = g;
  }
  bool GroupAllowAllUp() const {
    T();
    return p_.groupAllowAllUp;
  }
  void SetGroupAllowAllUp(bool v) {
    T();
    p_.groupAllowAllUp = v;
  }
  const Picture& GetPicture() const {
    T();
    return p_.picture;
  }
  // Taken by value and moved into place, so a caller that passes a temporary causes no extra copy
  // here.
  void SetPicture(Picture p) {
    T();
    p_.picture = std::move(p);
  }
  const Picture& PictureDn() const {
    T();
    return p_.pictureDn;
  }
  void SetPictureDn(Picture p) {
    T();
    p_.pictureDn = std::move(p);
  }
  void SetDisplayProperty(int32_t n, int32_t v);
  int32_t DisplayProperty(int32_t n) const;
  Event<int16_t> Click{this, "Click"};
  RT_MOUSE_EVENTS
  void UserPress() override;

 private:
  void Press();
  void Release();
  struct P {
    bool value = false;
    int16_t groupNumber = 0;
    bool groupAllowAllUp = false;
    Picture picture, pictureDn;
    // Holds numbered values that have no field of their own. Being in P, they are saved and
    // restored like the rest.
    std::vector<std::pair<int32_t, int32_t>> display;
  } p_, d_;
};

// The light counterpart of PictureBox: no window, focus or key events, and no drawing surface,
// just a picture with click and mouse events.
class Image : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Image"; }
  const Picture& GetPicture() const {
    T();
    return p_.picture;
  }
  void SetPicture(Picture p);
  bool Stretch() const {
    T();
    return p_.stretch;
  }
  // Only stores the flag; the size of the control is not touched here.
  void SetStretch(bool v) {
    T();
    p_.stretch = v;
  }
  int16_t BorderStyle() const {
    T();
    return p_.borderStyle;
  }
  void SetBorderStyle(int16_t v) {
    T();
    p_.borderStyle = v;
  }
  RT_CLICK_EVENT
  RT_MOUSE_EVENTS

 private:
  struct P {
    Picture picture;
    bool stretch = false;
    int16_t borderStyle = 0;
  } p_, d_;
};

// A pure holder of drawing properties with no events of its own. Its colours are in P and not in
// an Appearance, so SetBackColor here does not call AppearanceChanged.
class Shape : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Shape"; }
  // Carries the prefix because a member function cannot have the name of its class.
  int16_t GetShape() const {
    T();
    return p_.shape;
  }
  void SetShape(int16_t v) {
    T();
    p_.shape = v;
  }
  int32_t FillColor() const {
    T();
    return p_.fillColor;
  }
  void SetFillColor(int32_t v) {
    T();
    p_.fillColor = v;
  }
  int16_t FillStyle() const {
    T();
    return p_.fillStyle;
  }
  void SetFillStyle(int16_t v) {
    T();
    p_.fillStyle = v;
  }
  int32_t BackColor() const {
    T();
    return p_.backColor;
  }
  void SetBackColor(int32_t v) {
    T();
    p_.backColor = v;
  }
  int16_t BackStyle() const {
    T();
    return p_.backStyle;
  }
  void SetBackStyle(int16_t v) {
    T();
    p_.backStyle = v;
  }
  int32_t BorderColor() const {
    T();
    return p_.borderColor;
  }
  void SetBorderColor(int32_t v) {
    T();
    p_.borderColor = v;
  }
  int16_t BorderWidth() const {
    T();
    return p_.borderWidth;
  }
  void SetBorderWidth(int16_t v) {
    T();
    p_.borderWidth = v;
  }

 private:
  struct P {
    int16_t shape = 0;
    int32_t fillColor = 0;
    int16_t fillStyle = 1;
    int32_t backColor = 0xFFFFFF;
    int16_t backStyle = 0;
    int32_t borderColor = 0;
    int16_t borderWidth = 1;
  } p_, d_;
};

// A strip of pictures cut into cells.
class PictureClip : public Control {
  // The picture and its division into rows and columns are saved; the cells kept beside them are
  // not part of the state.
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "PictureClip"; }
  const Picture& GetPicture() const {
    T();
    return p_.picture;
  }
  void SetPicture(Picture p);
  int16_t Rows() const {
    T();
    return p_.rows;
  }
  void SetRows(int16_t v);
  int16_t Cols() const {
    T();
    return p_.cols;
  }
  void SetCols(int16_t v);
  int32_t CellWidth() const;
  int32_t CellHeight() const;
  Picture GraphicCell(int32_t i) const;

 private:
  struct P {
    Picture picture;
    // Rows and columns start at 1, so an undivided picture counts as one cell.
    int16_t rows = 1;
    int16_t cols = 1;
  } p_, d_;
  // Mutable, so that const methods can fill it, and outside P, so that saving and restoring leave
  // it alone. What is held here must be checked against the current picture, rows and columns
  // before it is used.
  mutable std::vector<std::pair<int32_t, Picture>> cells_;
  mutable int32_t cellsOf_ = 0;
};

// ---------------------------------------------------------------------------
// Grids

// The common base of the two grids: rows of cells, a current cell.
class Grid : public Control {
  // As in ListControl, the state is not in p_ and d_: the cells are in g_cells_, the rest is in
  // gs_, and each has its own design copy. The overrides below must treat both pairs together, or
  // the current cell may no longer fit the cells.
  RT_APPEARANCE
 public:
  using Control::Control;
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  int32_t Rows() const {
    T();
    // The row count is taken from the cells, while the column count is stored, because a grid
    // without rows would have no row to count it from.
    return static_cast<int32_t>(g_cells_.size());
  }
  int32_t Cols() const {
    T();
    return gs_.cols;
  }
  int32_t Row() const {
    T();
    return gs_.row;
  }
  void SetRow(int32_t r);
  int32_t Col() const {
    T();
    return gs_.col;
  }
  void SetCol(int32_t c);
  int32_t TopRow() const {
    T();
    return gs_.topRow;
  }
  void SetTopRow(int32_t r);
  void Refresh() override;

  // --- for the runtime
  const std::string& CellText(int32_t r, int32_t c) const;
  int32_t RawRow() const { return gs_.row; }
  int32_t RawCol() const { return gs_.col; }
  int32_t RawRows() const { return static_cast<int32_t>(g_cells_.size()); }
  int32_t RawCols() const { return gs_.cols; }
  // QartoGrid answers 1 to pass over its heading row. MSGrid keeps 0, even though it has fixed
  // rows.
  virtual int32_t FirstDataRow() const { return 0; }
  // The user's click on a cell, drag and double click.
  virtual void UserClick(int32_t row, int32_t col) = 0;
  // Drag and double click have a base version, so a grid may leave them out, as QartoGrid does.
  // UserClick has none and must be supplied by each kind.
  virtual void UserDrag(int32_t r1, int32_t c1, int32_t r2, int32_t c2);
  virtual void UserDblClick(int32_t row, int32_t col);
  void SaveDesign() override;
  void RestoreDesign() override;
  void CopyFrom(const Control& o) override;

 protected:
  void CheckCell(int32_t r, int32_t c) const;
  void ResizeRows(int32_t n);
  void ResizeCols(int32_t n);
  void InsertRow(int32_t at, std::string_view tabText);
  void EraseRow(int32_t at);
  void KeepInside();
  // Indexed as [row][column]. The two rows of two empty cells agree with gs_.cols, and each change
  // of size must keep every row at exactly gs_.cols entries.
  std::vector<std::vector<std::string>> g_cells_{std::vector<std::string>(2), std::vector<std::string>(2)};
  std::vector<std::vector<std::string>> gDesignCells_;
  struct GS {
    int32_t cols = 2;
    // row, col and topRow index into the cells, so they must be brought back into range when the
    // grid shrinks: with the rows cut to 3, a row of 5 has to become 2 or less.
    int32_t row = 1;
    int32_t col = 1;
    int32_t topRow = 1;
  } gs_, gsDesign_;
};

// Adds fixed rows and columns, a selected range and sizes per row and column to the basic grid.
// This extra state is in m_, and much of it must follow the number of rows and columns that Grid
// keeps.
class MSGrid : public Grid {
 public:
  using Grid::Grid;
  const char* Kind() const override { return "MSGrid"; }
  // Declared here and not in Grid, because the row heights in m_ have to change together with the
  // rows.
  void SetRows(int32_t n);
  void SetCols(int32_t n);
  int32_t FixedRows() const {
    T();
    return m_.fixedRows;
  }
  void SetFixedRows(int32_t n);
  int32_t FixedCols() const {
    T();
    return m_.fixedCols;
  }
  void SetFixedCols(int32_t n);
  std::string Text() const;
  void SetText(std::string s);
  std::string TextMatrix(int32_t r, int32_t c) const;
  void SetTextMatrix(int32_t r, int32_t c, std::string s);
  int32_t ColWidth(int32_t c) const;
  void SetColWidth(int32_t c, int32_t twips);
  int32_t RowHeight(int32_t r) const;
  void SetRowHeight(int32_t r, int32_t twips);
  int16_t ColAlignment(int32_t c) const;
  void SetColAlignment(int32_t c, int16_t a);
  int16_t FixedAlignment(int32_t c) const;
  void SetFixedAlignment(int32_t c, int16_t a);
  int32_t LeftCol() const {
    T();
    return m_.leftCol;
  }
  void SetLeftCol(int32_t c);
  int32_t SelStartRow() const {
    T();
    return m_.selStartRow;
  }
  void SetSelStartRow(int32_t r);
  int32_t SelEndRow() const {
    T();
    return m_.selEndRow;
  }
  void SetSelEndRow(int32_t r);
  int32_t SelStartCol() const {
    T();
    return m_.selStartCol;
  }
  void SetSelStartCol(int32_t c);
  int32_t SelEndCol() const {
    T();
    return m_.selEndCol;
  }
  void SetSelEndCol(int32_t c);
  int16_t HighLight() const {
    T();
    return m_.highLight;
  }
  void SetHighLight(int16_t v) {
    T();
    m_.highLight = v;
  }
  bool GridLines() const {
    T();
    return m_.gridLines;
  }
  void SetGridLines(bool v) {
    T();
    m_.gridLines = v;
  }
  int16_t ScrollBars() const {
    T();
    return m_.scrollBars;
  }
  void SetScrollBars(int16_t v) {
    T();
    m_.scrollBars = v;
  }
  void AddItem(std::string text, int32_t index = -1);
  void RemoveItem(int32_t index);
  void Clear();

  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_KEY_EVENTS
  RT_MOUSE_EVENTS
  RT_FOCUS_EVENTS

  void UserClick(int32_t row, int32_t col) override;
  void UserDrag(int32_t r1, int32_t c1, int32_t r2, int32_t c2) override;
  void UserDblClick(int32_t row, int32_t col) override;
  void KeyAction(int16_t& keyCode, int16_t shift) override;
  // Overridden again because the versions in Grid know the cells and gs_, but not m_ and its
  // design copy.
  void SaveDesign() override;
  void RestoreDesign() override;
  void CopyFrom(const Control& o) override;

 private:
  void OrderSelection();
  struct M {
    // One fixed row and column leave cell (1, 1) as the first free one, which is where gs_ and
    // leftCol start.
    int32_t fixedRows = 1;
    int32_t fixedCols = 1;
    int32_t leftCol = 1;
    // All four bounds start at 1, like the current cell in gs_, so a new grid has just that cell
    // selected.
    int32_t selStartRow = 1, selEndRow = 1, selStartCol = 1, selEndCol = 1;
    int16_t highLight = 1;
    bool gridLines = true;
    int16_t scrollBars = 3;
    // colWidth and both alignment lists have one entry for each column and rowHeight one for each
    // row. They start with two entries to match the 2 by 2 cells and must be resized with them.
    std::vector<int32_t> colWidth{600, 600};
    std::vector<int32_t> rowHeight{240, 240};
    std::vector<int16_t> colAlignment{0, 0};
    std::vector<int16_t> fixedAlignment{0, 0};
  } m_, mDesign_;
};

// The suite's grid: a heading row 0 and data rows, CellChosen on a click.
class QartoGrid : public Grid {
 public:
  using Grid::Grid;
  const char* Kind() const override { return "QartoGrid"; }
  void SetRows(int32_t n);
  void SetCols(int32_t n);  // design
  void SetText(std::string s);
  void SetTextAt(int32_t r, int32_t c, std::string s);
  std::string TextAt(int32_t r, int32_t c) const;
  // The row number is ignored: every row is 240 high, the height an MSGrid row starts with, and
  // there is no setter.
  int32_t RowHeight(int32_t) const {
    T();
    return 240;
  }
  // The index has no default, so a caller must say where the row goes, unlike in MSGrid.
  void AddItem(std::string text, int32_t index);
  void RemoveItem(int32_t index);
  // There is nothing else to set up, as the initialisers in Grid already give a usable grid.
  void Init() { T(); }
  // This grid declares no Click, mouse or key events, so handlers learn of a click on a cell
  // through this one.
  Event<> CellChosen{this, "CellChosen"};
  RT_FOCUS_EVENTS
  int32_t FirstDataRow() const override { return 1; }
  void UserClick(int32_t row, int32_t col) override;
};

// ---------------------------------------------------------------------------
// File system lists

class DriveListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "DriveListBox"; }
  std::string Drive() const;
  void SetDrive(std::string s);
  Event<> Change{this, "Change"};
  void OnFormLoaded() override;
  // The drive and directory lists replace the user's choice with their own version; FileListBox
  // keeps the one from ListControl.
  void UserChoose(int32_t index) override;
};

class DirListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "DirListBox"; }
  // The path is held apart from the items, so it can be read whatever item is current. The
  // reference follows later changes of the path.
  const std::string& Path() const {
    T();
    return path_;
  }
  void SetPath(std::string s);
  // List(-1) is Path, List(-2) its parent and so on up to the root.
  std::string List(int32_t i) const;
  Event<> Change{this, "Change"};
  void OnFormLoaded() override;
  void UserChoose(int32_t index) override;
  void UserChooseText(std::string_view text);

 private:
  void Read();
  std::string path_;
};

class FileListBox : public ListControl {
 public:
  using ListControl::ListControl;
  const char* Kind() const override { return "FileListBox"; }
  const std::string& Path() const {
    T();
    return path_;
  }
  void SetPath(std::string s);
  const std::string& Pattern() const {
    T();
    return pattern_;
  }
  void SetPattern(std::string s);
  std::string FileName() const;
  void SetFileName(std::string s);
  void Refresh() override;
  bool Archive() const {
    T();
    return flags_[0];
  }
  // The five attribute setters only change their flag. The list is not read again here, so the
  // items shown may still follow the old flags.
  void SetArchive(bool v) {
    T();
    flags_[0] = v;
  }
  bool Hidden() const {
    T();
    return flags_[1];
  }
  void SetHidden(bool v) {
    T();
    flags_[1] = v;
  }
  bool ReadOnly() const {
    T();
    return flags_[2];
  }
  void SetReadOnly(bool v) {
    T();
    flags_[2] = v;
  }
  bool System() const {
    T();
    return flags_[3];
  }
  void SetSystem(bool v) {
    T();
    flags_[3] = v;
  }
  bool Normal() const {
    T();
    return flags_[4];
  }
  void SetNormal(bool v) {
    T();
    flags_[4] = v;
  }
  Event<> PathChange{this, "PathChange"};
  Event<> PatternChange{this, "PatternChange"};
  RT_MOUSE_EVENTS
  void OnFormLoaded() override;

 private:
  void Read();
  std::string path_;
  // Like treats this pattern as matching every name, even one without a dot.
  std::string pattern_ = "*.*";
  // The order is archive, hidden, read-only, system, normal, as the accessors above index it.
  // Hidden and system files start switched off; a new flag must go at the end or the accessors
  // must change with it.
  bool flags_[5] = {true, false, true, false, true};
};

// ---------------------------------------------------------------------------
// Menus

struct Shortcut {
  // Both fields are 0 in a menu that was never given a shortcut, so test keyCode before comparing
  // it with a pressed key.
  int16_t keyCode = 0;
  int16_t shift = 0;
};

class Menu : public Control {
  // A menu has a caption but no font or colours, so the caption is in P and the plain state macro
  // is enough.
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Menu"; }
  bool IsMenu() const override { return true; }
  bool HasCaption() const override { return true; }
  const std::string& Caption() const override {
    T();
    return p_.caption;
  }
  void SetCaption(std::string s) override {
    T();
    p_.caption = std::move(s);
  }
  bool Checked() const {
    T();
    return p_.checked;
  }
  void SetChecked(bool v) {
    T();
    p_.checked = v;
  }
  // Replaces the base version and changes only the flag. Whether the user can get at the item also
  // depends on its parents, which Reachable takes into account.
  void SetVisible(bool v) override {
    T();
    visible_ = v;
  }
  void SetEnabled(bool v) override {
    T();
    enabled_ = v;
  }
  Shortcut GetShortcut() const {
    T();
    return p_.shortcut;
  }
  void SetShortcut(int16_t keyCode, int16_t shift = 0) {
    T();
    p_.shortcut = {keyCode, shift};
  }
  RT_CLICK_EVENT

  // --- for the runtime
  Menu* ParentMenu() const { return dynamic_cast<Menu*>(ContainerObject()); }
  // The list is returned by value and is a snapshot: a submenu added later is not in it.
  // ParentMenu goes the other way and gives null when the container is not a menu.
  std::vector<Menu*> Items() const;
  // Visible and enabled, and so are all parent menus.
  bool Reachable() const;
  const std::string& RawCaption() const { return p_.caption; }
  bool RawChecked() const { return p_.checked; }
  Shortcut RawShortcut() const { return p_.shortcut; }

 private:
  struct P {
    std::string caption;
    bool checked = false;
    Shortcut shortcut;
  } p_, d_;
};

using MenuArray = ControlArray<Menu>;

}  // namespace rt

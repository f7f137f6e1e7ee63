// Labels, text boxes, buttons, check and option buttons and frames.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/controls/controls_common.h"

namespace rt {

// Holds display settings for a caption. The setters store what they are given without a range
// check and raise no event, and each property calls LoadFormOnTouch before it reaches the state.
class Label : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "Label"; }
  int16_t Alignment() const {
    LoadFormOnTouch();
    return p_.alignment;
  }
  void SetAlignment(int16_t a) {
    LoadFormOnTouch();
    p_.alignment = a;
  }
  bool AutoSize() const {
    LoadFormOnTouch();
    return p_.autoSize;
  }
  void SetAutoSize(bool v) {
    LoadFormOnTouch();
    p_.autoSize = v;
  }
  bool WordWrap() const {
    LoadFormOnTouch();
    return p_.wordWrap;
  }
  void SetWordWrap(bool v) {
    LoadFormOnTouch();
    p_.wordWrap = v;
  }
  int16_t BackStyle() const {
    LoadFormOnTouch();
    return p_.backStyle;
  }
  void SetBackStyle(int16_t v) {
    LoadFormOnTouch();
    p_.backStyle = v;
  }
  int16_t BorderStyle() const {
    LoadFormOnTouch();
    return p_.borderStyle;
  }
  void SetBorderStyle(int16_t v) {
    LoadFormOnTouch();
    p_.borderStyle = v;
  }
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS

 private:
  struct P {
    int16_t alignment = 0;
    bool autoSize = false;
    bool wordWrap = false;
    int16_t backStyle = 1;
    int16_t borderStyle = 0;
  } p_, d_;
};

// An editable text with one selection, where a selection of length 0 is just a caret. Program
// changes come through the property setters, user input through KeyAction and CharAction; edits to
// part of the text end in ReplaceSelection.
class TextBox : public Control {
  RT_APPEARANCE
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "TextBox"; }
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }

  // Returns a reference to the live text, not a snapshot. Copy it if the old value is needed after
  // an edit, for example inside code that also calls SetText.
  const std::string& Text() const {
    LoadFormOnTouch();
    return p_.text;
  }
  void SetText(std::string s);
  int32_t SelStart() const {
    LoadFormOnTouch();
    return p_.selStart;
  }
  void SetSelStart(int32_t v);
  int32_t SelLength() const {
    LoadFormOnTouch();
    return p_.selLength;
  }
  void SetSelLength(int32_t v);
  std::string SelText() const;
  void SetSelText(std::string s);
  int32_t MaxLength() const {
    LoadFormOnTouch();
    return p_.maxLength;
  }
  // Does not shorten text already present. The limit is applied in TypeText only, so SetText and
  // SetSelText can exceed it.
  void SetMaxLength(int32_t v) {
    LoadFormOnTouch();
    p_.maxLength = v;
  }
  bool MultiLine() const {
    LoadFormOnTouch();
    return p_.multiLine;
  }
  // Decides whether CharAction turns a return into a line break or leaves it alone and returns
  // false.
  void SetMultiLine(bool v) {
    LoadFormOnTouch();
    p_.multiLine = v;
  }
  int16_t ScrollBars() const {
    LoadFormOnTouch();
    return p_.scrollBars;
  }
  void SetScrollBars(int16_t v) {
    LoadFormOnTouch();
    p_.scrollBars = v;
  }
  bool Locked() const {
    LoadFormOnTouch();
    return p_.locked;
  }
  // Blocks typing, Delete and backspace, while caret movement, SetText and SetSelText still work.
  void SetLocked(bool v) {
    LoadFormOnTouch();
    p_.locked = v;
  }
  bool HideSelection() const {
    LoadFormOnTouch();
    return p_.hideSelection;
  }
  void SetHideSelection(bool v) {
    LoadFormOnTouch();
    p_.hideSelection = v;
  }
  int16_t Alignment() const {
    LoadFormOnTouch();
    return p_.alignment;
  }
  void SetAlignment(int16_t v) {
    LoadFormOnTouch();
    p_.alignment = v;
  }

  // Raised after the text has really changed, whether by program or by user; moving the caret or
  // replacing a selection with identical text does not raise it.
  Event<> Change{this, "Change"};
  RT_KEY_EVENTS
  RT_FOCUS_EVENTS
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_MOUSE_EVENTS

  void KeyAction(int16_t& keyCode, int16_t shift) override;
  // Returns true for characters the box deals with, even when locked or maxLength keeps the text
  // as it was. Control codes other than backspace and line breaks return false.
  bool CharAction(int16_t keyAscii) override;
  // Replaces the selection with typed text (as a user would).
  void TypeText(std::string_view s);

 private:
  // Relies on the selection lying within the text and checks neither locked nor maxLength; callers
  // that need those rules apply them first.
  void ReplaceSelection(std::string_view s);
  struct P {
    std::string text;
    // Zero-based offset into text, counted in chars. Every change must keep selStart + selLength
    // within text.size(), because SelText and ReplaceSelection pass both to std::string, which
    // throws if the start is past the end.
    int32_t selStart = 0;
    int32_t selLength = 0;
    // Zero or less means no limit.
    int32_t maxLength = 0;
    bool multiLine = false;
    int16_t scrollBars = 0;
    bool locked = false;
    bool hideSelection = true;
    int16_t alignment = 0;
  } p_, d_;
};

// A button without a lasting pressed state: a click through SetValue, space or return only raises
// Click. The default and cancel flags are exclusive among the command buttons of one form.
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
    LoadFormOnTouch();
    return p_.isDefault;
  }
  void SetDefault(bool v);
  bool Cancel() const {
    LoadFormOnTouch();
    return p_.isCancel;
  }
  void SetCancel(bool v);
  // Always false, since SetValue keeps nothing.
  bool Value() const {
    LoadFormOnTouch();
    return false;
  }
  void SetValue(bool v);
  RT_CLICK_EVENT
  RT_FOCUS_EVENTS
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  bool CharAction(int16_t keyAscii) override;
  // The raw readers skip LoadFormOnTouch, so looking at the flags does not trigger it.
  bool RawIsDefault() const { return p_.isDefault; }
  bool RawIsCancel() const { return p_.isCancel; }

 private:
  struct P {
    bool isDefault = false;
    bool isCancel = false;
  } p_, d_;
};

// A box with three states, 0 to 2. The program can set each of them, but the user only reaches 0
// and 1.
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
    LoadFormOnTouch();
    return p_.value;
  }
  // Takes a wider type than is stored so that the range check comes before narrowing; 65537 is
  // rejected instead of turning into 1.
  void SetValue(int32_t v);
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

// One choice out of a group formed by the option buttons in the same container. Selecting one by
// program or by user first clears the rest.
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
    LoadFormOnTouch();
    return p_.value;
  }
  void SetValue(bool v);
  // Changes the state without raising Click, so whoever calls it raises the event afterwards, as
  // CharAction does.
  void UserPress() override;
  RT_CLICK_EVENT
  RT_DBLCLICK_EVENT
  RT_FOCUS_EVENTS
  RT_MOUSE_EVENTS
  RT_KEY_EVENTS
  bool CharAction(int16_t keyAscii) override;

 private:
  void ReleaseOthers();
  struct P {
    // All buttons start unselected, so a new group has no choice until one is made.
    bool value = false;
  } p_, d_;
};

// Not focusable by its own declaration, unlike the buttons and the text box, though it is windowed
// as they are.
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
  const char* Kind() const override { return "SSFrame"; }
  int32_t ShadowColor() const {
    LoadFormOnTouch();
    return shadowColor_;
  }
  // Only stores the colour for ShadowColor to return; nothing is raised or redrawn here.
  void SetShadowColor(int32_t c) {
    LoadFormOnTouch();
    shadowColor_ = c;
  }

 private:
  // The three colour bytes are equal, so this is the same mid grey whichever end red is stored at.
  int32_t shadowColor_ = 0x808080;
};

}  // namespace rt

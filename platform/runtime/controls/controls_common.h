// What the control kinds share. Each kind keeps its properties in a state
// struct that the form records when its design ends and restores on Unload.
//
// A value assigned in code raises the kind's event only when it changes; the
// user's actions (rt::User) go through UserPress, KeyAction and CharAction.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "platform/runtime/forms/forms.h"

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

#define RT_MOUSE_EVENTS                                        \
  MouseEvent MouseDown{this, "MouseDown"};                     \
  MouseEvent MouseMove{this, "MouseMove"};                     \
  MouseEvent MouseUp{this, "MouseUp"};                         \
  MouseEvent* MouseDownEvent() override { return &MouseDown; } \
  MouseEvent* MouseMoveEvent() override { return &MouseMove; } \
  MouseEvent* MouseUpEvent() override { return &MouseUp; }

#define RT_KEY_EVENTS                                            \
  KeyEvent KeyDown{this, "KeyDown"};                             \
  KeyPressEvent KeyPress{this, "KeyPress"};                      \
  KeyEvent KeyUp{this, "KeyUp"};                                 \
  KeyEvent* KeyDownEvent() override { return &KeyDown; }         \
  KeyPressEvent* KeyPressEvent_() override { return &KeyPress; } \
  KeyEvent* KeyUpEvent() override { return &KeyUp; }

#define RT_FOCUS_EVENTS                                   \
  Event<> GotFocus{this, "GotFocus"};                     \
  Event<> LostFocus{this, "LostFocus"};                   \
  Event<>* GotFocusEvent() override { return &GotFocus; } \
  Event<>* LostFocusEvent() override { return &LostFocus; }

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
  int32_t backColor = static_cast<int32_t>(0x8000000F);
  int32_t foreColor = static_cast<int32_t>(0x80000012);
};

#define RT_CAPTION                                  \
 public:                                            \
  bool HasCaption() const override { return true; } \
  const std::string& Caption() const override {     \
    LoadFormOnTouch();                              \
    return a_.caption;                              \
  }                                                 \
  void SetCaption(std::string s) override {         \
    LoadFormOnTouch();                              \
    a_.caption = std::move(s);                      \
  }

#define RT_APPEARANCE                                    \
 public:                                                 \
  bool HasFont() const override { return true; }         \
  const Font& GetFont() const override {                 \
    LoadFormOnTouch();                                   \
    return a_.font;                                      \
  }                                                      \
  void SetFont(const Font& f) override {                 \
    LoadFormOnTouch();                                   \
    a_.font = f;                                         \
  }                                                      \
  int32_t BackColor() const {                            \
    LoadFormOnTouch();                                   \
    return a_.backColor;                                 \
  }                                                      \
  void SetBackColor(int32_t c) {                         \
    LoadFormOnTouch();                                   \
    a_.backColor = c;                                    \
    AppearanceChanged();                                 \
  }                                                      \
  int32_t ForeColor() const {                            \
    LoadFormOnTouch();                                   \
    return a_.foreColor;                                 \
  }                                                      \
  void SetForeColor(int32_t c) {                         \
    LoadFormOnTouch();                                   \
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

}  // namespace rt

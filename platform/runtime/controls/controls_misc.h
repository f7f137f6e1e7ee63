// Scroll bars, timers and ribbon buttons.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/runtime/controls/controls_common.h"
#include "platform/runtime/user/user.h"

namespace rt {

// Holds the properties of scroll bars, a timer and a ribbon button in a private p_ struct per
// class. The inline accessors call LoadFormOnTouch before they touch p_, so even reading a
// property can load the owning form. HScrollBar and VScrollBar share all of ScrollBar and differ
// in the kind name they report. The timer works on clock values handed in through Due and Fire,
// and it registers itself while it is being constructed.
class ScrollBar : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  bool Focusable() const override { return true; }
  bool Windowed() const override { return true; }
  int16_t Min() const {
    LoadFormOnTouch();
    return p_.min;
  }
  // Takes 32 bits although the field holds 16, so a value such as 40000 reaches the setter whole
  // instead of being narrowed at the call.
  void SetMin(int32_t v);
  int16_t Max() const {
    LoadFormOnTouch();
    return p_.max;
  }
  void SetMax(int32_t v);
  int16_t Value() const {
    LoadFormOnTouch();
    return p_.value;
  }
  void SetValue(int32_t v);
  int16_t SmallChange() const {
    LoadFormOnTouch();
    return p_.smallChange;
  }
  void SetSmallChange(int32_t v);
  int16_t LargeChange() const {
    LoadFormOnTouch();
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
  void StepBy(int32_t delta);
  struct P {
    // A new bar runs from 0 to 32767, the largest int16_t, and moves by 1 for both kinds of step.
    int16_t min = 0;
    int16_t max = 32767;
    int16_t value = 0;
    int16_t smallChange = 1;
    int16_t largeChange = 1;
  } p_, d_;
};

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

class Timer : public Control {
  RT_KIND_STATE(Control)
 public:
  using Control::Control;
  ~Timer() override;
  const char* Kind() const override { return "Timer"; }
  int32_t Interval() const {
    LoadFormOnTouch();
    return p_.interval;
  }
  void SetInterval(int32_t ms);
  void SetEnabled(bool v) override;
  // The Timer event (a member cannot share the class's name).
  Event<> TimerEvent{this, "Timer"};

  // Const, so asking whether the timer is due cannot move its schedule; Fire is the non-const half
  // of the pair.
  bool Due(int64_t clock) const;
  void Fire(int64_t clock);

 private:
  void Restart();
  bool Register();
  struct P {
    int32_t interval = 0;
    int64_t nextTick = 0;
  } p_, d_;
  // The initializer runs for each constructor inherited from Control, so none has to be written
  // here. Members are initialized in declaration order: keep this last, so that TimerEvent and p_
  // exist when Register runs.
  [[maybe_unused]] bool registered_ = Register();  // registers the timer at construction
};

class SSRibbon : public Control {
  RT_APPEARANCE
  RT_CAPTION
  RT_KIND_STATE_A(Control)
 public:
  using Control::Control;
  const char* Kind() const override { return "SSRibbon"; }
  bool Windowed() const override { return true; }
  bool Value() const {
    LoadFormOnTouch();
    return p_.value;
  }
  void SetValue(bool v);
  int16_t GroupNumber() const {
    LoadFormOnTouch();
    return p_.groupNumber;
  }
  // Only stores the number; no button's value changes here.
  void SetGroupNumber(int16_t g) {
    LoadFormOnTouch();
    p_.groupNumber = g;
  }
  bool GroupAllowAllUp() const {
    LoadFormOnTouch();
    return p_.groupAllowAllUp;
  }
  void SetGroupAllowAllUp(bool v) {
    LoadFormOnTouch();
    p_.groupAllowAllUp = v;
  }
  // Returns a reference into p_, so a later SetPicture changes what the caller sees. Copy the
  // picture to keep the old one.
  const Picture& GetPicture() const {
    LoadFormOnTouch();
    return p_.picture;
  }
  void SetPicture(Picture p) {
    LoadFormOnTouch();
    p_.picture = std::move(p);
  }
  const Picture& PictureDn() const {
    LoadFormOnTouch();
    return p_.pictureDn;
  }
  void SetPictureDn(Picture p) {
    LoadFormOnTouch();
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
    // A plain list of pairs: the vector itself does not stop two entries from having the same
    // first number.
    std::vector<std::pair<int32_t, int32_t>> display;
  } p_, d_;
};

}  // namespace rt

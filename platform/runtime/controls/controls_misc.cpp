// Scroll bars, timers and ribbon buttons.
#include <algorithm>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

// ---------------------------------------------------------------------------
// ScrollBar

static int16_t Int16Range(int32_t v) {
  // The setters take int32_t so that a value such as 40000 arrives whole and raises error 380
  // instead of wrapping when narrowed.
  if (v < -32768 || v > 32767) Raise(380);
  return static_cast<int16_t>(v);
}

void ScrollBar::SetMin(int32_t v) {
  LoadFormOnTouch();
  p_.min = Int16Range(v);
  // Min may be greater than Max, so the bounds are sorted before they are compared.
  int16_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  // The new Min is already stored, so SetValue checks against the new range. With value 0 and Max
  // 100, a Min of 10 moves the value to 10 and raises Change.
  if (p_.value < lo || p_.value > hi) SetValue(std::clamp(p_.value, lo, hi));
}

void ScrollBar::SetMax(int32_t v) {
  LoadFormOnTouch();
  p_.max = Int16Range(v);
  int16_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  if (p_.value < lo || p_.value > hi) SetValue(std::clamp(p_.value, lo, hi));
}

void ScrollBar::SetValue(int32_t v) {
  LoadFormOnTouch();
  int32_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  if (v < lo || v > hi) Raise(380);
  // Setting the value it already has raises no Change.
  if (v == p_.value) return;
  p_.value = static_cast<int16_t>(v);
  Change.raise();
}

void ScrollBar::SetSmallChange(int32_t v) {
  LoadFormOnTouch();
  // A step of 0 is refused, as is a negative one; the direction comes from StepBy.
  if (v < 1 || v > 32767) Raise(380);
  p_.smallChange = static_cast<int16_t>(v);
}

void ScrollBar::SetLargeChange(int32_t v) {
  LoadFormOnTouch();
  if (v < 1 || v > 32767) Raise(380);
  p_.largeChange = static_cast<int16_t>(v);
}

// Moves the value by delta toward Max (negative toward Min), clamped.
void ScrollBar::StepBy(int32_t delta) {
  // On a reversed bar the sign flips: with Min 10, Max 0 and value 5, a delta of 1 gives 4.
  int32_t dir = p_.max >= p_.min ? 1 : -1;
  int32_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  // The sum is formed in int32_t, so 32000 + 1000 does not wrap before the clamp brings it back
  // into the range.
  int32_t v = std::clamp<int32_t>(p_.value + dir * delta, lo, hi);
  // At the end of the range a further step changes nothing and raises nothing.
  if (v == p_.value) return;
  p_.value = static_cast<int16_t>(v);
  Change.raise();
}

void ScrollBar::UserScroll(ScrollAction action, int32_t value) {
  switch (action) {
    case ScrollAction::LineUp: StepBy(-p_.smallChange); break;
    case ScrollAction::LineDown: StepBy(p_.smallChange); break;
    case ScrollAction::PageUp: StepBy(-p_.largeChange); break;
    case ScrollAction::PageDown: StepBy(p_.largeChange); break;
    case ScrollAction::Thumb: {
      int32_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
      // A thumb position outside the range is a Fault, not a run-time error as in SetValue.
      if (value < lo || value > hi)
        Fault("The thumb of " + Path() + " cannot be dragged to " + std::to_string(value));
      // Scroll comes before the value is stored, so its handler still reads the old Value.
      Scroll.raise();
      // The Scroll handler may have unloaded the form; then no Change follows.
      if (!OwnerForm().Loaded()) return;
      // Compared after Scroll, so a handler that already set this value causes no second Change
      // here.
      if (value != p_.value) {
        p_.value = static_cast<int16_t>(value);
        Change.raise();
      }
      break;
    }
  }
}

void ScrollBar::KeyAction(int16_t& keyCode, int16_t) {
  switch (keyCode) {
    case 37:
    case 38: StepBy(-p_.smallChange); break;
    case 39:
    case 40: StepBy(p_.smallChange); break;
    case 33: StepBy(-p_.largeChange); break;
    case 34: StepBy(p_.largeChange); break;
    case 36:
      // Goes straight to Min, which is the larger number on a reversed bar, and raises Change only
      // if the value moves.
      if (p_.value != p_.min) {
        p_.value = p_.min;
        Change.raise();
      }
      break;
    case 35:
      if (p_.value != p_.max) {
        p_.value = p_.max;
        Change.raise();
      }
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Timer

void Timer::Restart() { p_.nextTick = TheUser().ClockMs() + p_.interval; }

void Timer::SetInterval(int32_t ms) {
  LoadFormOnTouch();
  // 0 is allowed and stops the timer, because Due asks for an interval above 0.
  if (ms < 0 || ms > 65535) Raise(380);
  p_.interval = ms;
  Restart();
}

void Timer::SetEnabled(bool v) {
  LoadFormOnTouch();
  enabled_ = v;
  // Every assignment starts a full interval again, also one that leaves the timer enabled as it
  // was.
  Restart();
}

bool Timer::Due(int64_t clock) const {
  return OwnerForm().Loaded() && enabled_ && p_.interval > 0 && clock >= p_.nextTick;
}

void Timer::Fire(int64_t clock) {
  // Counts from the planned time and not from the clock, so small delays do not add up: due at
  // 1000 with interval 100 and fired at 1050, the next tick is at 1100. It is set before the
  // event, so a handler that calls SetInterval has the last word.
  p_.nextTick += p_.interval;
  // In the same example with the clock at 1350, 1100 is not later than 1250, so the missed ticks
  // are dropped and the next is due at 1350.
  if (p_.nextTick <= clock - p_.interval) p_.nextTick = clock;  // far behind: one tick per pump
  TimerEvent.raise();
}

bool Timer::Register() {
  // The list holds plain pointers and does not own the timers; the destructor removes the entry.
  Desktop::Get().timers.push_back(this);
  return true;
}

Timer::~Timer() {
  auto& t = Desktop::Get().timers;
  t.erase(std::remove(t.begin(), t.end(), this), t.end());
}

static std::vector<Timer*> AllTimers() { return Desktop::Get().timers; }

int32_t User::DeliverTimers() {
  int32_t n = 0;
  // A timer gets one tick for its entry in a pass, however many intervals have gone by.
  for (Timer* t : AllTimers())
    if (t->Due(clock_)) {
      t->Fire(clock_);
      ++n;
    }
  return n;
}

bool User::TimersDue() const {
  for (Timer* t : AllTimers())
    if (t->Due(clock_)) return true;
  return false;
}

// ---------------------------------------------------------------------------
// SSRibbon

void SSRibbon::Press() {
  // Group number 0 stands for no group, so such a button leaves its neighbours alone.
  if (p_.groupNumber != 0) {
    std::vector<SSRibbon*> group;
    for (Control* c : ContainerObject()->Children())
      if (auto* r = dynamic_cast<SSRibbon*>(c))
        if (r != this && r->p_.groupNumber == p_.groupNumber && r->p_.value) group.push_back(r);
    // Fixes the order of the release events by Index, whatever the order of the children.
    std::stable_sort(group.begin(), group.end(),
                     [](SSRibbon* a, SSRibbon* b) { return a->Index() < b->Index(); });
    for (SSRibbon* r : group) {
      // The pressed buttons of the group go up, each with Click(0), before this one goes down with
      // Click(-1).
      r->p_.value = false;
      r->Click.raise(0);
    }
  }
  p_.value = true;
  Click.raise(-1);
}

void SSRibbon::Release() {
  p_.value = false;
  Click.raise(0);
}

// Code can release a grouped button here even if groupAllowAllUp is false; that rule binds only
// UserPress.
void SSRibbon::SetValue(bool v) {
  LoadFormOnTouch();
  if (v == p_.value) return;
  if (v)
    Press();
  else
    Release();
}

void SSRibbon::UserPress() {
  if (!p_.value)
    Press();
  else if (p_.groupNumber == 0 || p_.groupAllowAllUp)
    Release();
}

void SSRibbon::SetDisplayProperty(int32_t n, int32_t v) {
  LoadFormOnTouch();
  // An entry is overwritten if the number is known and appended if not, so each number occurs
  // once.
  for (auto& [k, val] : p_.display)
    if (k == n) {
      val = v;
      return;
    }
  p_.display.emplace_back(n, v);
}

int32_t SSRibbon::DisplayProperty(int32_t n) const {
  LoadFormOnTouch();
  for (auto& [k, val] : p_.display)
    if (k == n) return val;
  // A number that was never set reads as 0.
  return 0;
}

}  // namespace rt

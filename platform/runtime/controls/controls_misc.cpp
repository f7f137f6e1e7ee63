// Scroll bars, timers, ribbon buttons, image controls and picture strips.
#include <algorithm>

#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

// ---------------------------------------------------------------------------
// ScrollBar

static int16_t Int16Range(int32_t v) {
  if (v < -32768 || v > 32767) Raise(380);
  return static_cast<int16_t>(v);
}

void ScrollBar::SetMin(int32_t v) {
  T();
  p_.min = Int16Range(v);
  int16_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  if (p_.value < lo || p_.value > hi) SetValue(std::clamp(p_.value, lo, hi));
}

void ScrollBar::SetMax(int32_t v) {
  T();
  p_.max = Int16Range(v);
  int16_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  if (p_.value < lo || p_.value > hi) SetValue(std::clamp(p_.value, lo, hi));
}

void ScrollBar::SetValue(int32_t v) {
  T();
  int32_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  if (v < lo || v > hi) Raise(380);
  if (v == p_.value) return;
  p_.value = static_cast<int16_t>(v);
  Change.raise();
}

void ScrollBar::SetSmallChange(int32_t v) {
  T();
  if (v < 1 || v > 32767) Raise(380);
  p_.smallChange = static_cast<int16_t>(v);
}

void ScrollBar::SetLargeChange(int32_t v) {
  T();
  if (v < 1 || v > 32767) Raise(380);
  p_.largeChange = static_cast<int16_t>(v);
}

// Moves the value by delta toward Max (negative toward Min), clamped.
void ScrollBar::StepBy(int32_t delta) {
  int32_t dir = p_.max >= p_.min ? 1 : -1;
  int32_t lo = std::min(p_.min, p_.max), hi = std::max(p_.min, p_.max);
  int32_t v = std::clamp<int32_t>(p_.value + dir * delta, lo, hi);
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
      if (value < lo || value > hi)
        Fault("The thumb of " + Path() + " cannot be dragged to " + std::to_string(value));
      Scroll.raise();
      if (!OwnerForm().Loaded()) return;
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
  T();
  if (ms < 0 || ms > 65535) Raise(380);
  p_.interval = ms;
  Restart();
}

void Timer::SetEnabled(bool v) {
  T();
  enabled_ = v;
  Restart();
}

bool Timer::Due(int64_t clock) const {
  return OwnerForm().Loaded() && enabled_ && p_.interval > 0 && clock >= p_.nextTick;
}

void Timer::Fire(int64_t clock) {
  p_.nextTick += p_.interval;
  if (p_.nextTick <= clock - p_.interval) p_.nextTick = clock;  // far behind: one tick per pump
  TimerEvent.raise();
}

bool Timer::Register() {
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
  if (p_.groupNumber != 0) {
    std::vector<SSRibbon*> group;
    for (Control* c : ContainerObject()->Children())
      if (auto* r = dynamic_cast<SSRibbon*>(c))
        if (r != this && r->p_.groupNumber == p_.groupNumber && r->p_.value) group.push_back(r);
    std::stable_sort(group.begin(), group.end(),
                     [](SSRibbon* a, SSRibbon* b) { return a->Index() < b->Index(); });
    for (SSRibbon* r : group) {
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

void SSRibbon::SetValue(bool v) {
  T();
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
  T();
  for (auto& [k, val] : p_.display)
    if (k == n) {
      val = v;
      return;
    }
  p_.display.emplace_back(n, v);
}

int32_t SSRibbon::DisplayProperty(int32_t n) const {
  T();
  for (auto& [k, val] : p_.display)
    if (k == n) return val;
  return 0;
}

// ---------------------------------------------------------------------------
// Image

void Image::SetPicture(Picture p) {
  T();
  p_.picture = std::move(p);
  if (!p_.stretch && !p_.picture.Empty())
    ApplyGeometry(LeftTwips(), TopTwips(), static_cast<float>(p_.picture.WidthPx() * 15),
                  static_cast<float>(p_.picture.HeightPx() * 15));
}

// ---------------------------------------------------------------------------
// PictureClip

void PictureClip::SetPicture(Picture p) {
  T();
  p_.picture = std::move(p);
  cells_.clear();
}

void PictureClip::SetRows(int16_t v) {
  T();
  if (v < 1) Raise(380);
  p_.rows = v;
  cells_.clear();
}

void PictureClip::SetCols(int16_t v) {
  T();
  if (v < 1) Raise(380);
  p_.cols = v;
  cells_.clear();
}

int32_t PictureClip::CellWidth() const {
  T();
  return p_.picture.Empty() ? 16 : p_.picture.WidthPx() / p_.cols;
}

int32_t PictureClip::CellHeight() const {
  T();
  return p_.picture.Empty() ? 16 : p_.picture.HeightPx() / p_.rows;
}

Picture PictureClip::GraphicCell(int32_t i) const {
  T();
  if (cellsOf_ != p_.picture.Handle()) {
    cells_.clear();
    cellsOf_ = p_.picture.Handle();
  }
  bool strip = !p_.picture.Empty();
  if (strip && (i < 0 || i >= p_.rows * p_.cols)) Raise(380);
  if (!strip && i < 0) Raise(380);
  for (auto& [k, pic] : cells_)
    if (k == i) return pic;
  int32_t w = CellWidth(), h = CellHeight();
  std::vector<uint32_t> px(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFFFFFF);
  if (strip) {
    int32_t cx = (i % p_.cols) * w, cy = (i / p_.cols) * h;
    const auto& src = p_.picture.Pixels();
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        px[static_cast<size_t>(y * w + x)] =
            src[static_cast<size_t>((cy + y) * p_.picture.WidthPx() + cx + x)];
  }
  Picture pic = Picture::FromPixels(w, h, std::move(px));
  cells_.emplace_back(i, pic);
  return pic;
}

}  // namespace rt

/*
 * Shows three path costs in text boxes and sends them to the engine on Accept. Loading reads the
 * engine's current values into costs_ and clears the typed_ marks; a key press marks its box, and
 * Enter or loss of focus runs ValidateCost, which moves the text into costs_. Accept sends costs_
 * and not the box texts, so an edit counts only once it has been validated; Cancel hides the form
 * without a call to the engine.
 */
#include "router/strategies/dialogs/rtoptim.h"

#include "frame/dialog_wiring.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "router/frontend/rtdefdll.h"

namespace layrt {

namespace {

constexpr int16_t kEnter = 13;
constexpr int32_t kMostCost = 2000;

}  // namespace

RTOPTIM::RTOPTIM() : rt::Form("RTOPTIM") {
  SetCaption("Set optimize costs");
  SetTag("16222");
  SetBorderStyle(2);
  Move(0, 0, 4200, 2400);
  frame::PlaceControls({
      {Lab_Cost(0), " Trace right direction", "991330", 120, 180, 2400, 255},
      {Lab_Cost(1), " Trace wrong direction", "16268", 120, 600, 2400, 255},
      {Label1, " Via", "991392", 120, 1020, 2400, 255},
      {Text_Cost(0), "", "", 2640, 120, 1200, 315},
      {Text_Cost(1), "", "", 2640, 540, 1200, 315},
      {Text_Cost(2), "", "", 2640, 960, 1200, 315},
      {But_Accept, "Accept", "99177", 600, 1500, 1500, 375},
      {But_Cancel, "Cancel", "99388", 2340, 1500, 1500, 375},
  });
  But_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        engine::LRT_GetOptimizeParameters(&costs_[0], &costs_[1], &costs_[2]);
        typed_ = {false, false, false};
        for (int32_t k = 0; k <= 2; ++k) Text_Cost(k).SetText(rt::Str(costs_[static_cast<size_t>(k)]));
      },
      [] {});
  Text_Cost.On(&rt::TextBox::KeyPress, [this](int16_t k, int16_t& key) {
    typed_[static_cast<size_t>(k)] = true;
    if (key != kEnter) return;
    // Zeroing the key consumes the Enter, so the box does not process it as input.
    key = 0;
    ValidateCost(k);
  });
  Text_Cost.On(&rt::TextBox::LostFocus, [this](int16_t k) { ValidateCost(k); });
  But_Accept.Click.connect([this] {
    engine::LRT_OptimizeParameters(costs_[0], costs_[1], costs_[2]);
    Hide();
  });
  But_Cancel.Click.connect([this] { Hide(); });
}

// A box not typed into keeps its text and value.
void RTOPTIM::ValidateCost(int32_t k) {
  const size_t i = static_cast<size_t>(k);
  if (!typed_[i]) return;
  typed_[i] = false;
  const double typed = rt::Val(Text_Cost(k).Text());
  if (typed > kMostCost) {
    Text_Cost(k).SetText(rt::CStr(kMostCost));
    rt::Beep();
  }
  const double whole = rt::Round(typed);
  // The result stays in 1..2000: 2500 beeps and becomes 2000, 12.6 becomes 13, and 0 or a negative
  // number becomes 1 without a beep.
  costs_[i] = whole <= 0 ? 1 : whole > kMostCost ? kMostCost : static_cast<int32_t>(whole);
  Text_Cost(k).SetText(rt::CStr(costs_[i]));
}

}  // namespace layrt

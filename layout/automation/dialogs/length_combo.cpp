/*
 * Fills a combo with formatted lengths, turns its text back into whole database units, and wires
 * both to the box's events.
 */
#include "layout/automation/dialogs/length_combo.h"

#include <algorithm>
#include <string>
#include <utility>

#include "frame/dialog_wiring.h"
#include "frame/startup_defaults.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr double kInch = 2540000;

}  // namespace

void FillPresetLengths(rt::ComboBox& box, std::span<const int32_t> presets) {
  box.Clear();
  for (int32_t length : presets) box.AddItem(frame::FormatLength(length));
}

void TakePlacementLength(rt::ComboBox& box, int32_t& value, std::span<const int32_t> presets) {
  const std::string text = box.Text();
  const auto shows = [&text](int32_t length) { return text == frame::FormatLength(length); };
  if (!shows(value)) {
    const auto preset = std::find_if(presets.begin(), presets.end(), shows);
    const double typed = preset != presets.end() ? *preset : frame::TypedLength(text);
    // The range is tested before rounding: 0.6 beeps although it would round to 1, while 1.5 is
    // taken as 2 and 2.5 also as 2.
    if (typed >= 1 && typed <= kInch)
      value = rt::CLng(rt::Round(typed));
    else
      rt::Beep();
  }
  box.SetText(frame::FormatLength(value));
}

void ConnectLengthCombo(rt::ComboBox& box, bool& typed, std::function<void()> take) {
  // Click has to be connected first, while the callable is still whole, because the next line
  // moves it away.
  box.Click.connect(take);
  frame::ConnectTypedField(box, typed, std::move(take));
}

}  // namespace layed

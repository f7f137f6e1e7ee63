// A length field of the placement dialogs: a combo offering preset lengths
// in the display unit, whose typed or chosen text is taken from 1 unit to one
// inch.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace rt {
class ComboBox;
}  // namespace rt

namespace layed {

// Empties the list and offers `presets` (database units) in their order.
void FillPresetLengths(rt::ComboBox& box, std::span<const int32_t> presets);
// Takes the box's text into `value`, rounded to the unit, halves to even;
// a text without a number, 0 or more than one inch beeps and keeps `value`.
// A text showing `value` keeps it, one showing a preset is that preset:
// the display format may show either rounded. The box then shows `value`.
void TakePlacementLength(rt::ComboBox& box, int32_t& value, std::span<const int32_t> presets);
// A chosen entry, Enter (swallowed) and leaving the box after a key run
// `take`; every key sets `typed`, which `take` must clear.
void ConnectLengthCombo(rt::ComboBox& box, bool& typed, std::function<void()> take);

}  // namespace layed

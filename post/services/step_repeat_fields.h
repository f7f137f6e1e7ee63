// The offset, copies and step distance boxes that the output setup dialogs
// share: shown in the offset unit, typed values checked and stored.
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/forms/forms.h"

namespace layps {

// Factor from millimetres to the offset unit (inches or millimetres).
double OffsetUnitFactor();

// Offsets and step distances in the offset unit with `numberFormat`, the
// copies as Str gives them.
void ShowStepRepeatFields(rt::ControlArray<rt::TextBox>& offset, rt::ControlArray<rt::TextBox>& copies,
                          rt::ControlArray<rt::TextBox>& distance, const std::string& numberFormat);

// A typed offset or step distance in the offset unit, to millimetres. An
// offset or gap of 0 is a valid choice (no offset, copies side by side), so
// 0 <= v <= 101.6 mm is taken; anything else beeps and returns false.
bool TakeStepRepeatLength(const std::string& text, double& mm);

// Typed copies, 1..100 rounded halves to even; anything else beeps and
// returns false.
bool TakeStepRepeatCopies(const std::string& text, int32_t& copies);

}  // namespace layps

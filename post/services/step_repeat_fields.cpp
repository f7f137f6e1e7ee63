/*
 * Shows the step-and-repeat settings in text fields and checks typed values: stored millimetres
 * are multiplied by the unit factor for display and divided by it on entry. Refused input beeps
 * and leaves the caller's value unchanged.
 */
#include "post/services/step_repeat_fields.h"

#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/services/output_constants.h"

namespace layps {

namespace {
constexpr double kLargestOffsetMm = 101.6;
}  // namespace

double OffsetUnitFactor() { return UnitConstants().unitFactor[StepRepeat().offsetUnit == 1 ? 1 : 0]; }

void ShowStepRepeatFields(rt::ControlArray<rt::TextBox>& offset, rt::ControlArray<rt::TextBox>& copies,
                          rt::ControlArray<rt::TextBox>& distance, const std::string& numberFormat) {
  const StepAndRepeat& s = StepRepeat();
  const double f = OffsetUnitFactor();
  offset(0).SetText(rt::Format(s.offsetX * f, numberFormat));
  offset(1).SetText(rt::Format(s.offsetY * f, numberFormat));
  distance(0).SetText(rt::Format(s.stepX * f, numberFormat));
  distance(1).SetText(rt::Format(s.stepY * f, numberFormat));
  copies(0).SetText(rt::Str(s.copiesX));
  copies(1).SetText(rt::Str(s.copiesY));
}

bool TakeStepRepeatLength(const std::string& text, double& mm) {
  const double v = frame::ValLocale(text) / OffsetUnitFactor();
  // The negated test also refuses NaN; the 1e-9 lets the limit itself pass when the division
  // rounds slightly above 101.6.
  if (!(v >= 0) || v > kLargestOffsetMm + 1e-9) {
    rt::Beep();
    return false;
  }
  mm = v;
  return true;
}

bool TakeStepRepeatCopies(const std::string& text, int32_t& copies) {
  const double v = frame::ValReadable(text);
  // The range is checked before the conversion to an integer, so 100.4 is refused.
  if (!(v >= 1) || v > 100) {
    rt::Beep();
    return false;
  }
  copies = rt::ClampLng(v);
  return true;
}

}  // namespace layps

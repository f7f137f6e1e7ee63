/*
 * Edits the options for tear drop generation on a working copy. Loading copies the shared
 * TearDropOptions() into working_; button clicks write to it directly, and typed numbers pass a
 * range check in ApplyTearDropValue first. Accept copies the whole record back, while Cancel just
 * hides the form, so the shared options keep their values.
 */
#include "layout/automation/dialogs/laytdrp.h"

#include <utility>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {
constexpr int32_t kRatioField = 1;
constexpr int32_t kLengthField = 2;
constexpr double kMaxFixedLength = 5080000;
}  // namespace

// An empty ratioFormat makes ShowTearDropValues use the number format of the current display unit
// for the ratio.
LAYTDRP::LAYTDRP(std::string name, std::string ratioFormat)
    : rt::Form(std::move(name)), ratioFormat_(std::move(ratioFormat)) {
  SetCaption("Tear Drop Autogeneration");
  SetTag("15485");
  SetBorderStyle(3);
  SetControlBox(false);
  Move(0, 0, 5400, 5200);
  frame::PlaceControls({
      {Frame3D1, "Options for Tear Drops generation: ", "15486", 120, 120, 5040, 2040},
      {F_TdpOption(0), "Only on currently selected placement layer", "15487", 120, 300, 4800, 255},
      {F_TdpOption(1), "All layers", "15488", 120, 600, 4800, 255},
      {F_OnPads, "Tear Drops on component PMD pads", "15489", 120, 960, 4800, 255},
      {F_OnPadsSMD, "Tear Drops on component SMD pads", "15490", 120, 1260, 4800, 255},
      {F_OnVias, "Tear Drops on vias", "15491", 120, 1560, 4800, 255},
      {Frame3D2, "Tear Drop sizing options: ", "15492", 120, 2280, 5040, 2040},
      {F_TdSOption(0), "Caluculated depending on pad size", "15493", 120, 300, 4800, 255},
      {F_RatioL, "Ratio:", "15494", 360, 600, 1200, 255},
      {F_Ratio, "", "", 1680, 570, 1500, 315},
      {F_TdSOption(1), "Fixed Length along connecting trace", "15495", 120, 960, 4800, 255},
      {F_LengthL, "Length:", "15496", 360, 1260, 1200, 255},
      {F_Length, "", "", 1680, 1230, 1500, 315},
      {F_Concave, "Make Drops concave", "15497", 120, 1680, 4800, 255},
      {F_Accept, "Accept", "99177", 1920, 4440, 1500, 375},
      {F_Cancel, "Cancel", "99388", 3600, 4440, 1500, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { LoadTearDropForm(); }, [] {});
  // The button's index is itself the stored value: 0 for the selected layer, 1 for all layers.
  // Sizing below works alike, with 0 for the ratio and 1 for the fixed length.
  F_TdpOption.On(&rt::OptionButton::Click, [this](int16_t i) { working_.scope = i; });
  F_TdSOption.On(&rt::OptionButton::Click, [this](int16_t i) {
    working_.sizing = i;
    ShowSizingFields();
  });
  F_OnPads.Click.connect([this] { working_.onPmdPads = F_OnPads.Value(); });
  F_OnPadsSMD.Click.connect([this] { working_.onSmdPads = F_OnPadsSMD.Value(); });
  F_OnVias.Click.connect([this] { working_.onVias = F_OnVias.Value(); });
  F_Concave.Click.connect([this] { working_.concave = F_Concave.Value(); });
  for (const auto& entry : {std::pair{&F_Ratio, kRatioField}, std::pair{&F_Length, kLengthField}}) {
    // Copied out of the loop's entry so that each handler captures its own number by value and
    // outlives the loop.
    const int32_t field = entry.second;
    frame::ConnectTypedField(*entry.first, typed_, [this, field] { ApplyTearDropValue(field); });
  }
  F_Accept.Click.connect([this] {
    TearDropOptions() = working_;
    Hide();
  });
  F_Cancel.Click.connect([this] { Hide(); });
}

void LAYTDRP::LoadTearDropForm() {
  working_ = TearDropOptions();
  const TearDropOptionRecord start = working_;
  // A value other than 0 shows as the second button. A stored scope of 3 would become 1 through
  // the click, but restoring start below keeps the 3 until the user clicks.
  F_TdpOption(start.scope != 0 ? 1 : 0).SetValue(true);
  F_TdSOption(start.sizing != 0 ? 1 : 0).SetValue(true);
  F_OnPads.SetValue(start.onPmdPads);
  F_OnPadsSMD.SetValue(start.onSmdPads);
  F_OnVias.SetValue(start.onVias);
  F_Concave.SetValue(start.concave);
  // The buttons' clicks copy what they show; the record stays as it was.
  working_ = start;
  // This reads working_.sizing, so it has to follow the restore above.
  ShowSizingFields();
  ShowTearDropValues();
}

void LAYTDRP::ShowSizingFields() {
  const bool ratio = working_.sizing == 0;
  F_Ratio.SetVisible(ratio);
  F_RatioL.SetVisible(ratio);
  F_Length.SetVisible(!ratio);
  F_LengthL.SetVisible(!ratio);
}

void LAYTDRP::ShowTearDropValues() {
  const size_t unit = frame::DisplayUnitIndex();
  F_Ratio.SetText(
      rt::Format(working_.ratio, ratioFormat_.empty() ? frame::Formats().unitFormat[unit] : ratioFormat_));
  F_Length.SetText(frame::FormatLength(working_.fixedLength));
}

// Out of range, or no number (read as 0): a beep, and the kept value shows.
void LAYTDRP::ApplyTearDropValue(int32_t field) {
  typed_ = false;
  if (field == kRatioField) {
    const double r = frame::ValLocale(F_Ratio.Text());
    // Both bounds are excluded: 0.5 and 3 are refused, 2.99 is taken. The fixed length below
    // differs, as its upper limit itself is allowed.
    if (r > 0.5 && r < 3)
      working_.ratio = r;
    else
      rt::Beep();
  } else {
    const double v = frame::TypedLength(F_Length.Text());
    if (v > 0 && v <= kMaxFixedLength)
      working_.fixedLength = rt::ClampLng(v);
    else
      rt::Beep();
  }
  // Shows the stored values again in their display format, so an accepted ratio may show fewer
  // digits than were typed and kept.
  ShowTearDropValues();
}

void ShowTearDropDialog() {
  LAYTDRP form;
  frame::ShowModalDialog(form);
}

}  // namespace layed

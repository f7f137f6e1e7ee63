/*
 * Lets the user choose which pad stacks get heat-relief items and type the two sizes, and
 * generates the items on Accept. The opener seeds one static set of values, the form edits it in
 * place, and the opener reads the outcome from it once the form is unloaded. An airgap of 0 in
 * that set marks a cancelled dialog.
 */
#include "post/checks/postghrf.h"

#include <string>

#include "frame/dialog_wiring.h"
#include "frame/startup_defaults.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/services/heat_relief_items.h"
#include "post/services/host_services.h"

namespace layps {

namespace {

// Equals 5.08 mm; kept as a double so a typed length is compared before it is turned into an
// integer.
constexpr double kLargest = 508000;

}  // namespace

HeatReliefChoice& HeatReliefDialogValues() {
  static HeatReliefChoice values;
  return values;
}

POSTGHRF::POSTGHRF() : rt::Form("POSTGHRF") {
  SetCaption("Heat Relief Items Autogenerations ");
  SetTag("15472");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 5400, 3600);
  frame::PlaceControls({
      {FrameOptions, "Options for Heat Relief Items Autogenerations: ", "15473", 120, 120, 5040, 960},
      {F_HrfOption(0), "Only in padstacks with missing Hrf Items", "15474", 120, 300, 4800, 255},
      {F_HrfOption(1), "Regenerate Hrf Items in all padstacks", "15475", 120, 600, 4800, 255},
      {LabelAirgap, "Airgap:", "99185", 240, 1320, 2400, 255},
      {F_Agap(0), "", "", 2760, 1290, 1500, 315},
      {LabelWidth, "Thrupath (contact width):", "15476", 240, 1800, 2400, 255},
      {F_Agap(1), "", "", 2760, 1770, 1500, 315},
      {F_Accept, "Accept", "99177", 1920, 2640, 1500, 375},
      {F_Cancel, "Cancel", "99388", 3600, 2640, 1500, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // Matches the option 0 that ShowHeatReliefDialog seeds, so button and stored value agree
        // from the start.
        F_HrfOption(0).SetValue(true);
        ShowSizes();
      },
      [] {});
  F_HrfOption.On(&rt::OptionButton::Click, [](int16_t i) { HeatReliefDialogValues().option = i; });
  // The field number is captured by value because the loop variable is gone when the handler runs.
  for (int16_t field = 0; field <= 1; ++field)
    frame::ConnectTypedField(F_Agap(field), typed_, [this, field] { TakeSize(field); });
  F_Accept.Click.connect([this] {
    HeatReliefChoice& v = HeatReliefDialogValues();
    // Items of no size would be no relief at all.
    if (v.airgap <= 0 || v.contactWidth <= 0) {
      // An opening airgap of 0 seeds both sizes with 0; the dialog then stays open on Accept until
      // both have been typed.
      rt::Beep();
      return;
    }
    // The airgap is the width of the ring cut round the pad, the contact
    // width the copper left between its pieces.
    int32_t contact = v.contactWidth;
    GenerateHeatReliefItems(v.option != 0, v.airgap, contact);
    Hide();
  });
  F_Cancel.Click.connect([this] {
    // Works as the cancel mark because Accept refuses an airgap of 0 or less.
    HeatReliefDialogValues().airgap = 0;
    Hide();
  });
}

void POSTGHRF::ShowSizes() {
  const HeatReliefChoice& v = HeatReliefDialogValues();
  F_Agap(0).SetText(frame::FormatLength(v.airgap));
  F_Agap(1).SetText(frame::FormatLength(v.contactWidth));
}

// Above 0 and at most 5.08 mm; anything else beeps and keeps the value.
void POSTGHRF::TakeSize(int16_t field) {
  typed_ = false;
  const double v = frame::TypedLength(F_Agap(field).Text());
  // 508000 is taken, while 0 and 508001 beep; ShowSizes then puts the stored value back in place
  // of the refused text.
  if (v > 0 && v <= kLargest)
    (field == 0 ? HeatReliefDialogValues().airgap : HeatReliefDialogValues().contactWidth) = rt::ClampLng(v);
  else
    rt::Beep();
  ShowSizes();
}

bool ShowHeatReliefDialog(int32_t currentAirgap) {
  // Overwrites what an earlier opening left. The contact width starts at twice the airgap: 2000
  // gives option 0, airgap 2000 and width 4000.
  HeatReliefDialogValues() = {0, currentAirgap, 2 * currentAirgap};
  POSTGHRF& form = rt::Default<POSTGHRF>();
  ShowDialogModal(form);
  // Accept and Cancel only hide the form, so it is unloaded here.
  if (form.Loaded()) form.Unload();
  return HeatReliefDialogValues().airgap != 0;
}

}  // namespace layps

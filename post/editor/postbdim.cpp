/*
 * Fills the dimensioning dialog from the shared dimension settings and lets its handlers change
 * them directly. Lengths stay in millimetres, or in 1/100000 mm for the line width and text sizes,
 * and are converted only when shown or typed. Choosing a unit therefore rewrites the texts and
 * size lists but leaves the stored lengths alone. A typed length is compared with the shown text,
 * checked against its limits, stored if it passes, and shown again.
 */
#include "post/editor/postbdim.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/input_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "layout/data/text_blocks.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"
#include "post/editor/edit_window.h"
#include "post/services/dimension_values.h"
#include "post/services/host_services.h"
#include "post/services/output_constants.h"
#include "post/services/output_settings.h"

namespace layps {

namespace {

DimensionSettings& Settings() { return OutputSettings().dimension; }
// Any DimUnit other than 1 counts as 0, inch, so the result always fits the two unit buttons.
size_t Unit() { return Settings().DimUnit == 1 ? 1 : 0; }

// Millimetres in the dimension unit with its format and suffix.
std::string ShowMm(double mm) {
  // The factor turns millimetres into the chosen unit; TypedMm divides by the same factor to get
  // back.
  const size_t u = Unit();
  return rt::Format(mm * UnitConstants().unitFactor[u], frame::Formats().unitFormat[u]) +
         CodeTables().unitSuffix[u];
}

// A typed length in millimetres (a decimal comma taken, a trailing suffix
// ignored).
double TypedMm(const std::string& text) {
  return frame::ValLocale(text) / UnitConstants().unitFactor[Unit()];
}

int16_t Box(int32_t flag) { return flag != 0 ? 1 : 0; }

}  // namespace

POSTBDIM::POSTBDIM() : rt::Form("POSTBDIM") {
  SetCaption("Qarto32 - Dimensioning Parameters");
  SetTag("15207");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 7200, 5700);
  // Positions inside a frame count from that frame: F_DmArrow at 120, 300 belongs to FrameArrows,
  // which itself stands at 120, 2520.
  frame::PlaceControls({
      {FrameText, "Dimensions text display setup: ", "15177", 120, 120, 6840, 2280},
      {LabelDigits, "Precision:", "15360", 120, 300, 2400, 255},
      {F_DmDigits, "", "", 2640, 270, 1800, 315},
      {F_DmExtraTf(1), "Add Prefix", "1572", 120, 660, 1800, 255},
      {F_DmExtraTe(1), "Edit Prefix", "15202", 2040, 630, 1500, 315},
      {F_DmExtraTf(0), "Add Suffix", "1573", 3720, 660, 1500, 255},
      {F_DmExtraTe(0), "Edit Suffix", "15203", 5280, 630, 1440, 315},
      {LabelTsize(0), "Dimensions text size:", "15178", 120, 1080, 2400, 255},
      {F_DmTsize(0), "", "", 2640, 1050, 1800, 315},
      {LabelTsize(1), "Suffix text size:", "15411", 120, 1470, 2400, 255},
      {F_DmTsize(1), "", "", 2640, 1440, 1800, 315},
      {LabelTsize(2), "Prefix text size:", "15363", 120, 1860, 2400, 255},
      {F_DmTsize(2), "", "", 2640, 1830, 1800, 315},
      {FrameArrows, "Arrows :", "1583", 120, 2520, 3360, 1320},
      {F_DmArrow, "Draw Arrows", "15197", 120, 300, 3000, 255},
      {LabelArrow(0), "Length:", "15271", 120, 660, 1200, 255},
      {F_DmArrowS(0), "", "", 1440, 630, 1500, 315},
      {LabelArrow(1), "Width:", "991402", 120, 1020, 1200, 255},
      {F_DmArrowS(1), "", "", 1440, 990, 1500, 315},
      {FrameUnit, "Dimensions Unit: ", "15179", 3600, 2520, 3360, 1320},
      {F_DmUnit(0), "inch", "", 120, 300, 1400, 255},
      {F_DmUnit(1), "millimeters", "", 1600, 300, 1600, 255},
      {F_DmUtext, "Add unit name to dimension", "1574", 120, 720, 3120, 255},
      {FrameLine, "Line width: ", "99836", 120, 3960, 3360, 720},
      {F_DmLineW, "", "", 120, 300, 1500, 315},
      {F_DmAccept, "Accept", "99177", 5280, 4200, 1500, 375},
  });
  F_DmDigits.SetStyle(2);
  for (int16_t k = 0; k <= 2; ++k) F_DmTsize(k).SetStyle(2);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // Row n stands for n digits, so the list index is the stored value itself. The rows must
        // exist before SetControls selects one, and clearing first keeps a second filling from
        // doubling them.
        F_DmDigits.Clear();
        for (int32_t n = 0; n <= 4; ++n) F_DmDigits.AddItem(" " + std::to_string(n) + " digits");
      },
      [this] { SetControls(); });
  F_DmUnit.On(&rt::OptionButton::Click, [this](int16_t i) { ChooseUnit(i); });
  F_DmDigits.Click.connect([this] {
    if (F_DmDigits.ListIndex() >= 0) Settings().DimDigits = F_DmDigits.ListIndex();
  });
  for (int16_t k = 0; k <= 2; ++k)
    F_DmTsize(k).Click.connect([this, k] {
      // Sizes count from 1 and rows from 0, so row 0 is size 1; no selection (-1) gives 0 and is
      // dropped.
      const int32_t size = F_DmTsize(k).ListIndex() + 1;
      if (size < 1) return;
      (k == 0 ? Settings().DimMTsize : k == 1 ? Settings().DimSTsize : Settings().DimPTsize) = size;
    });
  F_DmArrow.Click.connect([this] { Settings().DimArrow = F_DmArrow.Value(); });
  F_DmUtext.Click.connect([this] { Settings().DimUtext = F_DmUtext.Value(); });
  // Here 0 is the suffix and 1 the prefix, whereas in F_DmTsize the suffix is 1 and the prefix 2.
  F_DmExtraTf.On(&rt::CheckBox::Click, [this](int16_t k) {
    (k == 0 ? Settings().DimSuffix : Settings().DimPrefix) = F_DmExtraTf(k).Value();
  });
  F_DmExtraTe.On(&rt::CommandButton::Click, [this](int16_t k) { EditText(k); });
  for (int16_t field = 0; field <= 1; ++field)
    frame::ConnectTypedField(F_DmArrowS(field), typed_, [this, field] { TakeArrow(field); });
  frame::ConnectTypedField(F_DmLineW, typed_, [this] { TakeLineWidth(); });
  F_DmAccept.Click.connect([this] {
    SaveDimensionSettings();
    Hide();
  });
}

// Each control set from the settings; their handlers store the values
// back, so a flag of -1 comes back as 1.
void POSTBDIM::SetControls() {
  // A copy, not a reference: handlers raised while the controls are being set write to the live
  // settings, and later lines still need the old values.
  const DimensionSettings s = Settings();
  F_DmUnit(static_cast<int16_t>(Unit())).SetValue(true);
  // Called directly, so the texts and size lists are filled even if setting the button raises no
  // Click.
  ChooseUnit(static_cast<int16_t>(Unit()));
  F_DmArrow.SetValue(Box(s.DimArrow));
  F_DmUtext.SetValue(Box(s.DimUtext));
  F_DmExtraTf(0).SetValue(Box(s.DimSuffix));
  F_DmExtraTf(1).SetValue(Box(s.DimPrefix));
  // Stored from the copy as well, so the flags end as 0 or 1 whether or not the boxes raised
  // Click.
  Settings().DimArrow = Box(s.DimArrow);
  Settings().DimUtext = Box(s.DimUtext);
  Settings().DimSuffix = Box(s.DimSuffix);
  Settings().DimPrefix = Box(s.DimPrefix);
  // Keeps the index within the five rows: a stored 7 becomes 4, a negative value 0.
  F_DmDigits.SetListIndex(std::clamp(s.DimDigits, 0, 4));
  Settings().DimDigits = std::clamp(s.DimDigits, 0, 4);
}

// The unit is the whole window's display unit.
void POSTBDIM::ChooseUnit(int16_t unit) {
  // Stored first, because ShowValues and the size lists below read the unit back through Unit().
  Settings().DimUnit = unit;
  if (EditWindow().setDisplayUnit) EditWindow().setDisplayUnit(unit);
  ShowValues();
  const size_t u = Unit();
  // All three sizes are taken before any list is refilled, so a Click raised by the filling cannot
  // change one still to be passed on.
  const int32_t chosen[3] = {Settings().DimMTsize, Settings().DimSTsize, Settings().DimPTsize};
  for (int16_t k = 0; k <= 2; ++k)
    layed::FillTextSizeList(
        F_DmTsize(k),
        [u](double size) {
          // Sizes come in 1/100000 mm: 150000 is 1.5 mm before the unit factor.
          return rt::Format(size / 100000.0 * UnitConstants().unitFactor[u], frame::Formats().unitFormat[u]) +
                 CodeTables().unitSuffix[u];
        },
        chosen[k]);
}

void POSTBDIM::ShowValues() {
  const DimensionSettings& s = Settings();
  F_DmArrowS(0).SetText(ShowMm(s.DimArrowLM));
  F_DmArrowS(1).SetText(ShowMm(2 * s.DimArrowWM));
  F_DmLineW.SetText(ShowMm(s.DimLineWM / 100000.0));
}

// 0..25.4 mm; a width of 0 would give arrowheads of no width and is refused
// too.
void POSTBDIM::TakeArrow(int16_t field) {
  typed_ = false;
  // A box left as it shows keeps its value: the unit may show it rounded
  // (inches), and reading that back would change what nobody typed.
  const double stored = field == 0 ? Settings().DimArrowLM : 2 * Settings().DimArrowWM;
  if (F_DmArrowS(field).Text() == ShowMm(stored)) {
    ShowValues();
    return;
  }
  const double mm = TypedMm(F_DmArrowS(field).Text());
  if (mm < 0 || mm > kLongestDimensionArrowMm || (field == 1 && mm == 0))
    rt::Beep();
  else if (field == 0)
    Settings().DimArrowLM = mm;
  else
    Settings().DimArrowWM = mm / 2;
  // After a refusal this puts the old value back in the box; otherwise it shows the new one in the
  // unit's format.
  ShowValues();
}

void POSTBDIM::TakeLineWidth() {
  typed_ = false;
  if (F_DmLineW.Text() == ShowMm(Settings().DimLineWM / 100000.0)) {
    ShowValues();
    return;
  }
  const double units = TypedMm(F_DmLineW.Text()) * 100000;
  // Checked before the conversion to an integer, so only a value within the limits is rounded:
  // 0.123456 mm is 12345.6 units and is stored as 12346.
  if (units < kThinnestDimensionLine || units > kWidestDimensionLine)
    rt::Beep();
  else
    Settings().DimLineWM = static_cast<int32_t>(std::nearbyint(units));
  ShowValues();
}

void POSTBDIM::EditText(int16_t which) {
  // A reference into the shared texts, so the trimmed answer takes effect at once. The check box
  // flag that adds the text is separate and stays as it is.
  std::string& text = which == 0 ? DimensionExtraTexts().suffix : DimensionExtraTexts().prefix;
  const std::string prompt = which == 0 ? frame::GetMessageText("Dimension Suffix text:", "15176")
                                        : frame::GetMessageText("Dimension Prefix text:", "15175");
  text = rt::Trim(frame::ShowInputBox(prompt, "", text));
}

void ShowDimensionSettingsDialog() {
  POSTBDIM& form = rt::Default<POSTBDIM>();
  ShowDialogModal(form);
  // Accept only hides the form, so it is unloaded here, unless it is already gone.
  if (form.Loaded()) form.Unload();
}

}  // namespace layps

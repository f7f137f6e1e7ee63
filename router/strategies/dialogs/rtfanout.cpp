/*
 * Edits the fanout distances and flags beside a drawing whose buttons lead to the matching fields.
 * Distances go straight into Settings().fanout as TakeField accepts them, while the flags stay in
 * the check boxes until StoreFanoutFlags gathers them and loads the record into the engine. Cancel
 * relies on the engine still holding the earlier values, so nothing before Accept may commit an
 * edit there. The field numbers 0 to 3 tie together the combo array, typed_, FieldList and Word
 * and must keep one order.
 */
#include "router/strategies/dialogs/rtfanout.h"

#include <algorithm>
#include <vector>

#include "frame/dialog_wiring.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtshr.h"
#include "router/strategies/dialogs/combo_events.h"
#include "router/strategies/dialogs/dialog_lengths.h"
#include "router/strategies/dialogs/fanout_illustration.h"

namespace layrt {

namespace {

constexpr double kInch = 2540000;  // database units

// The lengths each field's list offers, given in inches.
std::vector<double> FieldList(int32_t k) {
  // Indexed by field number. The loop below turns inches into database units: 0.05 becomes 127000.
  static const std::array<std::vector<double>, 4> kInches = {{
      {0, 0.01, 0.02, 0.03, 0.05, 0.1},
      {0.05, 0.1, 0.2, 0.3, 0.5, 1},
      {0, 0.01, 0.02, 0.03, 0.05, 0.1},
      {0, 0.03, 0.05, 0.1},
  }};
  std::vector<double> lengths;
  for (double inches : kInches[static_cast<size_t>(k)]) lengths.push_back(inches * kInch);
  return lengths;
}

// The illustration's place in FP_Frame and the buttons centred on its
// marks, in twips (15 to the pixel).
constexpr int32_t kPictureLeft = 120, kPictureTop = 240, kOnMarkWidth = 450, kOnMarkHeight = 270;
// Centres a button on its mark by taking off half the button's width. The min mark runs from 32 to
// 80, so its middle is 56 and the left edge is 120 + 15 * 56 - 225 = 735.
constexpr int32_t OnMarkLeft(FanoutMarkIndex m) {
  return kPictureLeft + 15 * kFanoutMarks[m].MiddleX() - kOnMarkWidth / 2;
}
// The same for the height: the dev mark's middle is (58 + 98) / 2 = 78, which gives 240 + 1170 -
// 135 = 1275.
constexpr int32_t OnMarkTop(FanoutMarkIndex m) {
  return kPictureTop + 15 * kFanoutMarks[m].MiddleY() - kOnMarkHeight / 2;
}

// Bits of the record's flags: in, out and via together make 11. kShared has no check box of its
// own and follows the shared distance.
constexpr int32_t kEscapeIn = 1, kEscapeOut = 2, kShared = 4, kViaAtEnd = 8;

// Returns a reference, so that TakeField can assign through it. A number other than 0, 1 or 2
// leads to the shared distance.
int32_t& Word(RouterFanoutRecord& r, int32_t k) {
  switch (k) {
    case 0: return r.minDistance;
    case 1: return r.maxDistance;
    case 2: return r.deviation;
    default: return r.sharedDistance;
  }
}

}  // namespace

RTFANOUT::RTFANOUT() : rt::Form("RTFANOUT") {
  SetCaption("Fanout parameters");
  SetTag("16107");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 6600, 4500);
  frame::PlaceControls({
      {FP_Frame, "Fanout: ", "16104", 120, 60, 2700, 2400},
      {FP_Picture, "", "", kPictureLeft, kPictureTop, 15 * kFanoutPictureWidth, 15 * kFanoutPictureHeight},
      {FP_Min, "min", "99884", OnMarkLeft(kMinMark), OnMarkTop(kMinMark), kOnMarkWidth, kOnMarkHeight},
      {FP_Max, "max", "99877", OnMarkLeft(kMaxMark), OnMarkTop(kMaxMark), kOnMarkWidth, kOnMarkHeight},
      {FP_Dev, "dev", "1671", OnMarkLeft(kDevMark), OnMarkTop(kDevMark), kOnMarkWidth, kOnMarkHeight},
      {FP_PanelParam, "Dimensions: ", "99570", 2940, 60, 3540, 2400},
      {FP_MinLab, "Minimal distance", "16138", 120, 360, 1800, 255},
      {FP_MaxLab, "Maximal distance", "16133", 120, 840, 1800, 255},
      {FP_DevLab, "Maximal deviation", "16132", 120, 1320, 1800, 255},
      {FP_SharedLab, "Shared Fanouts:", "16303", 120, 1800, 1800, 255},
      {FP_DimCombo(0), "", "", 1980, 300, 1440, 315},
      {FP_DimCombo(1), "", "", 1980, 780, 1440, 315},
      {FP_DimCombo(2), "", "", 1980, 1260, 1440, 315},
      {FP_DimCombo(3), "", "", 1980, 1740, 1440, 315},
      {FP_DirectFr, "Ecape direction: ", "1691", 120, 2580, 2700, 780},
      {FP_DirectIn, "in ", "99762", 120, 300, 1000, 285},
      {FP_DirectOut, "out ", "16161", 1320, 300, 1000, 285},
      {FP_FanVia, "Enable Via        ", "1697", 2940, 2700, 2000, 285},
      {FP_Default, "Default", "99519", 120, 3600, 1500, 375},
      {FP_Accept, "Accept", "99177", 2940, 3600, 1500, 375},
      {FP_Cancel, "Cancel", "99388", 4680, 3600, 1500, 375},
  });
  FP_Picture.SetBorderStyle(0);
  FP_Picture.SetBackColor(0xFFFFFF);
  FP_Picture.SetEnabled(false);
  FP_Picture.SetPicture(DrawFanoutIllustration());
  FP_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  FP_DimCombo.On(ComboEvent(&rt::ComboBox::Click), [this](int16_t k) { TakeField(k); });
  for (int16_t k = 0; k < static_cast<int16_t>(typed_.size()); ++k)
    frame::ConnectTypedField(FP_DimCombo(k), typed_[static_cast<size_t>(k)], [this, k] { TakeField(k); });
  // At least one escape direction stays checked.
  FP_DirectIn.Click.connect([this] {
    if (FP_DirectIn.Value() == 0 && FP_DirectOut.Value() == 0) FP_DirectIn.SetValue(1);
  });
  FP_DirectOut.Click.connect([this] {
    if (FP_DirectIn.Value() == 0 && FP_DirectOut.Value() == 0) FP_DirectOut.SetValue(1);
  });
  // The button on a mark and the label beside the field both lead to the same combo box; the
  // number is its index.
  auto focusField = [this](int32_t k) { RT_TRY(FP_DimCombo(k).SetFocus()); };
  FP_Min.Click.connect([focusField] { focusField(0); });
  FP_MinLab.Click.connect([focusField] { focusField(0); });
  FP_Max.Click.connect([focusField] { focusField(1); });
  FP_MaxLab.Click.connect([focusField] { focusField(1); });
  FP_Dev.Click.connect([focusField] { focusField(2); });
  FP_DevLab.Click.connect([focusField] { focusField(2); });
  FP_Default.Click.connect([this] {
    RouterFanoutRecord& f = Settings().fanout;
    engine::LRT_GetDefaultFanParameters(&f.minDistance);
    // Puts the record saved at opening into the engine. Cancel reads the engine's copy back, so it
    // then returns to the opening values and not to the defaults just shown.
    engine::LRT_LoadFanParametersToRouter(&opening_.minDistance);
    ShowFanoutFields();
    ShowFanoutFlags();
  });
  FP_Accept.Click.connect([this] {
    // A value typed and not yet taken is taken now.
    for (int32_t k = 0; k <= 3; ++k)
      if (typed_[static_cast<size_t>(k)]) TakeField(k);
    // Must follow the loop above, because the shared flag is derived from the shared distance,
    // which a pending text may still change.
    StoreFanoutFlags();
    Hide();
  });
  FP_Cancel.Click.connect([this] {
    // The distances were edited in place, so hiding the form alone would keep them.
    engine::LRT_GetFanParametersFromRouter(&Settings().fanout.minDistance);
    Hide();
  });
}

void RTFANOUT::Form_Load() {
  // Copied before an edit can reach the record; the Default button needs these values.
  opening_ = Settings().fanout;
  typed_ = {false, false, false, false};
  FillFanoutLists();
  ShowFanoutFlags();
}

void RTFANOUT::FillFanoutLists() {
  for (int32_t k = 0; k <= 3; ++k) {
    // The form can be opened again, and without clearing the lists the lengths would be added a
    // second time.
    FP_DimCombo(k).Clear();
    FillLengthList(FP_DimCombo(k), FieldList(k));
  }
  ShowFanoutFields();
}

void RTFANOUT::ShowFanoutFields() {
  for (int32_t k = 0; k <= 3; ++k) FP_DimCombo(k).SetText(ShownLength(Word(Settings().fanout, k)));
}

void RTFANOUT::ShowFanoutFlags() {
  const int32_t flags = Settings().fanout.flags;
  FP_DirectIn.SetValue((flags & kEscapeIn) != 0 ? 1 : 0);
  FP_DirectOut.SetValue((flags & kEscapeOut) != 0 ? 1 : 0);
  FP_FanVia.SetValue((flags & kViaAtEnd) != 0 ? 1 : 0);
}

void RTFANOUT::StoreFanoutFlags() {
  RouterFanoutRecord& f = Settings().fanout;
  // Clears just the four bits this dialog sets and keeps the others. With flags at 20, in and via
  // checked and a shared distance of 0, 16 remains and the result is 16 + 1 + 8 = 25.
  f.flags &= ~(kEscapeIn | kEscapeOut | kShared | kViaAtEnd);
  if (FP_DirectIn.Value() == 1) f.flags |= kEscapeIn;
  if (FP_DirectOut.Value() == 1) f.flags |= kEscapeOut;
  if (f.sharedDistance >= 1) f.flags |= kShared;
  if (FP_FanVia.Value() == 1) f.flags |= kViaAtEnd;
  engine::LRT_LoadFanParametersToRouter(&f.minDistance);
}

// Values are clamped, never refused: below 0 is 0, above the field's limit
// the limit; the minimal distance stays at most the maximal one.
void RTFANOUT::TakeField(int32_t k) {
  // Cleared first, so that Accept does not take the same text again.
  typed_[static_cast<size_t>(k)] = false;
  RouterFanoutRecord& f = Settings().fanout;
  const double most = Shared().maxDialogDistance;
  double d = FieldLength(FP_DimCombo(k), FieldList(k));
  d = std::clamp(d, 0.0, most);
  // The minimal and shared distances may reach only a tenth of the limit. With a limit of 1000000
  // and a maximal distance of 80000, a minimal distance of 250000 becomes 100000 here and 80000 on
  // the next line.
  if (k == 0 || k == 3) d = std::min(d, most / 10);
  if (k == 0) d = std::min(d, static_cast<double>(f.maxDistance));
  // A maximal distance below the minimal one is raised to it; the minimal distance is not lowered.
  if (k == 1) d = std::max(d, static_cast<double>(f.minDistance));
  Word(f, k) = WholeUnits(d);
  FP_DimCombo(k).SetText(ShownLength(d));
}

}  // namespace layrt

/*
 * Lets the user edit a private copy of the CAM extras record through two grids, one that switches
 * bits and one that changes lengths. Loading the form fills copy_ from the current record, and
 * each change goes into copy_ and is followed by ShowCamParams, which corrects low values and
 * redraws both grids. Grid row n belongs to table entry n - 1, so the two tables decide both what
 * is shown and which field a click reaches. A length goes from ChooseValueRow through the text box
 * to CommitParamValue, with valueRow_ and edited_ carrying the state between them. The current
 * record changes when Accept is clicked.
 */
#include "post/drill/postcamp.h"

#include <string>

#include "frame/display_unit.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "post/services/host_services.h"

namespace layps {

namespace {

constexpr int16_t kEnter = 13;
// Upper limit for a typed length in the record's own unit, which works out at 100000 units to the
// millimetre.
constexpr double kLargestValue = 110000000;  // 1,100 mm

// One Yes/No row of the item grid: its text and the bit it switches.
struct ItemRow {
  const char* number;
  const char* text;
  // A pointer to member lets one click handler reach whichever of the four flag words the row
  // belongs to.
  int32_t CamExtrasRecord::*field;
  int32_t bit;
};
// The position in the table sets the grid row and the bit sets what is stored, and the two need
// not agree: right centre stands before bottom centre but holds 0x80 against 0x40. Moving an entry
// moves its row, while changing a bit changes the meaning of records already stored.
constexpr ItemRow kItemRows[] = {
    {"985", "Layer alignment target top left", &CamExtrasRecord::AlignTargetFlags, 1},
    {"986", "Layer alignment target bottom left", &CamExtrasRecord::AlignTargetFlags, 2},
    {"987", "Layer alignment target top right", &CamExtrasRecord::AlignTargetFlags, 4},
    {"988", "Layer alignment target bottom right", &CamExtrasRecord::AlignTargetFlags, 8},
    {"989", "Thieving area(Outer layers)", &CamExtrasRecord::AreaFlags, 1},
    {"9810", "Venting area(Inner layers)", &CamExtrasRecord::AreaFlags, 2},
    {"9811", "Locating pin target top left", &CamExtrasRecord::PinTargetFlags, 0x1},
    {"9812", "Locating pin target bottom left", &CamExtrasRecord::PinTargetFlags, 0x2},
    {"9813", "Locating pin target top right", &CamExtrasRecord::PinTargetFlags, 0x4},
    {"9814", "Locating pin target bottom right", &CamExtrasRecord::PinTargetFlags, 0x8},
    {"9815", "Locating pin target left centre", &CamExtrasRecord::PinTargetFlags, 0x10},
    {"9816", "Locating pin target top centre", &CamExtrasRecord::PinTargetFlags, 0x20},
    {"9817", "Locating pin target right centre", &CamExtrasRecord::PinTargetFlags, 0x80},
    {"9818", "Locating pin target bottom centre", &CamExtrasRecord::PinTargetFlags, 0x40},
    {"9819", "Locating pin target right below centre", &CamExtrasRecord::PinTargetFlags, 0x100},
    {"9820", "Coupon 'AB' (2x)", &CamExtrasRecord::CouponFlags, 1},
    {"9821", "Coupon 'G'", &CamExtrasRecord::CouponFlags, 2},
    {"9822", "Coupon 'E'", &CamExtrasRecord::CouponFlags, 4},
};
constexpr int32_t kItemCount = static_cast<int32_t>(std::size(kItemRows));

// One row of the value grid: its text and the length it edits.
struct ValueRow {
  const char* number;
  const char* text;
  int32_t CamExtrasRecord::*field;
};
// The order here is the row order. CommitParamValue recognises the punch hole by its field, not by
// its row, so entries can be moved without touching that check.
constexpr ValueRow kValueRows[] = {
    {"9824", "Width of thieving/venting area", &CamExtrasRecord::AreaWidth},
    {"9825", "Gap between board and thieving/venting area", &CamExtrasRecord::AreaGap},
    {"9827", "X shift of alignment targets from default pos.", &CamExtrasRecord::AlignShiftX},
    {"9828", "Y shift of alignment targets from default pos.", &CamExtrasRecord::AlignShiftY},
    {"9826", "XY shift of locating pin targets from default pos.", &CamExtrasRecord::PinShiftXY},
    {"9829", "X shift of left coupon 'AB' from default pos.", &CamExtrasRecord::CouponABLeftShiftX},
    {"9830", "Y shift of left coupon 'AB' from default pos.", &CamExtrasRecord::CouponABLeftShiftY},
    {"9831", "X shift of top coupon 'AB' from default pos.", &CamExtrasRecord::CouponABTopShiftX},
    {"9832", "Y shift of top coupon 'AB' from default pos.", &CamExtrasRecord::CouponABTopShiftY},
    {"9833", "X shift of coupon 'G' from default position", &CamExtrasRecord::CouponGShiftX},
    {"9834", "Y shift of coupon 'G' from default position", &CamExtrasRecord::CouponGShiftY},
    {"9835", "X shift of coupon 'E' from default position", &CamExtrasRecord::CouponEShiftX},
    {"9836", "Y shift of coupon 'E' from default position", &CamExtrasRecord::CouponEShiftY},
    {"9837", "Punch target hole diameter", &CamExtrasRecord::PunchHoleDiameter},
};
constexpr int32_t kValueCount = static_cast<int32_t>(std::size(kValueRows));

std::string M(std::string_view text, std::string_view number) { return frame::GetMessageText(text, number); }

// The grid's row selected in its value column only.
void SelectRow(rt::MSGrid& grid, int32_t row) {
  grid.SetRow(row);
  grid.SetCol(1);
  grid.SetSelStartRow(row);
  grid.SetSelEndRow(row);
  grid.SetSelStartCol(1);
  grid.SetSelEndCol(1);
}

// The row count includes the heading row, so callers pass the table size plus one. The text column
// is scaled from its present width.
void SetupGrid(rt::MSGrid& grid, int32_t rows, const char* headNumber, const char* head,
               const char* valueNumber, const char* value) {
  grid.SetCols(2);
  grid.SetRows(rows);
  for (int32_t c = 0; c <= 1; ++c) grid.SetFixedAlignment(c, 2);
  grid.SetColWidth(0, grid.ColWidth(0) * 6);
  grid.SetTextMatrix(0, 0, M(head, headNumber));
  grid.SetTextMatrix(0, 1, M(value, valueNumber));
}

}  // namespace

POSTCAMP::POSTCAMP() : rt::Form("POSTCAMP") {
  SetCaption("Artwork Targets/Thieving&Venting areas");
  SetTag("983");
  SetBorderStyle(3);
  SetControlBox(false);
  SetShowInTaskbar(false);
  SetKeyPreview(true);
  Move(0, 0, 9960, 5700);
  struct Placed {
    rt::Control& control;
    const char* caption;
    const char* tag;
    int32_t left, top, width, height;
  };
  const Placed placed[] = {
      {F_CAMParams, "", "", 120, 120, 4500, 4620},
      {F_CAMParamsValues, "", "", 4800, 120, 5000, 3660},
      {F_ParamL, "", "", 4800, 3900, 5000, 285},
      {F_ParamV, "", "", 4800, 4260, 2400, 315},
      {F_Accept, "Accept", "99177", 4800, 4860, 1500, 375},
      {F_Cancel, "Cancel", "99388", 6550, 4860, 1500, 375},
      {F_Default, "Default", "15586", 8300, 4860, 1500, 375},
  };
  for (const Placed& p : placed) {
    // The table mixes grids, labels, a text box and buttons, so a caption goes only to a control
    // that reports having one.
    if (p.control.HasCaption()) p.control.SetCaption(p.caption);
    p.control.SetTag(p.tag);
    p.control.Move(p.left, p.top, p.width, p.height);
  }
  F_ParamL.SetForeColor(0x00FFFF);
  F_ParamL.SetBackColor(0xFF0000);
  // The label and text box stay hidden until ChooseValueRow has a row to edit, and
  // CommitParamValue hides them again.
  F_ParamL.SetVisible(false);
  F_ParamV.SetVisible(false);
  F_Cancel.SetCancel(true);

  // The grids need their rows before LoadCamParams writes values into them, so the setup comes
  // first.
  Load.connect([this] {
    frame::SetupForm(*this);
    SetupCamGrids();
    LoadCamParams();
  });
  F_CAMParams.Click.connect([this] { ChooseItemRow(); });
  F_CAMParamsValues.Click.connect([this] { ChooseValueRow(); });
  F_ParamV.KeyPress.connect([this](int16_t& key) {
    // Enter counts as an edit too, so pressing it in an untouched box still commits and closes the
    // box.
    edited_ = true;
    if (key != kEnter) return;
    key = 0;
    CommitParamValue();
  });
  F_ParamV.LostFocus.connect([this] {
    // CommitParamValue clears edited_ before it hides the box, so a loss of focus caused by the
    // hiding does not commit a second time.
    if (edited_) CommitParamValue();
  });
  // Changes the copy only, so Accept is still needed. The flag sums follow kItemRows: 11 is 1 + 2
  // + 8, the alignment targets except top right. 111 is 0x6F, the four corner pin targets plus top
  // centre and bottom centre. 3 and 7 switch on both areas and all three coupons.
  F_Default.Click.connect([this] {
    copy_ = CamExtrasRecord{};
    copy_.AreaFlags = 3;
    copy_.AlignTargetFlags = 11;
    copy_.PinTargetFlags = 111;
    copy_.CouponFlags = 7;
    copy_.AreaWidth = kSmallestAreaWidth;
    copy_.AreaGap = kSmallestAreaGap;
    copy_.PunchHoleDiameter = kDefaultPunchHole;
    ShowCamParams();
  });
  F_Accept.Click.connect([this] {
    CamExtras().record = copy_;
    WriteCamExtrasRecord(copy_);
    Hide();
  });
  F_Cancel.Click.connect([this] { Hide(); });
  KeyUp.connect([](int16_t& keyCode, int16_t shift) {
    if (keyCode == 112 && shift == 2) frame::ShowCurrentHelp();
  });
}

void POSTCAMP::SetupCamGrids() {
  SetCaption(M("Artwork Targets/Thieving&Venting areas", "983"));
  SetupGrid(F_CAMParams, kItemCount + 1, "984", "Add following items to artworks", "991166", "Select");
  // Row 0 holds the headings, hence i + 1 for the table entry.
  for (int32_t i = 0; i < kItemCount; ++i)
    F_CAMParams.SetTextMatrix(i + 1, 0, M(kItemRows[i].text, kItemRows[i].number));
  SetupGrid(F_CAMParamsValues, kValueCount + 1, "9823", "Item parameters", "991381", "Value");
  F_CAMParamsValues.SetColAlignment(1, 1);
  F_CAMParamsValues.SetColWidth(1, F_CAMParamsValues.ColWidth(1) * 2);
  for (int32_t i = 0; i < kValueCount; ++i)
    F_CAMParamsValues.SetTextMatrix(i + 1, 0, M(kValueRows[i].text, kValueRows[i].number));
}

void POSTCAMP::LoadCamParams() {
  // ShowCamParams may raise values in the copy, so copy_ can differ from the current record before
  // the user has changed anything.
  copy_ = CamExtras().record;
  ShowCamParams();
}

void POSTCAMP::ShowCamParams() {
  // While this is set the two grid click handlers return at once, so writing cells cannot toggle a
  // bit or open the edit box.
  filling_ = true;
  for (int32_t i = 0; i < kItemCount; ++i) {
    const ItemRow& row = kItemRows[i];
    F_CAMParams.SetTextMatrix(i + 1, 1, frame::GetYesNoText((copy_.*row.field & row.bit) != 0 ? -1 : 0));
  }
  // These corrections come before the lengths are formatted, so the grid shows what Accept would
  // store. A punch hole typed as 0 therefore comes back as the default diameter.
  if (copy_.AreaWidth < kSmallestAreaWidth) copy_.AreaWidth = kSmallestAreaWidth;
  if (copy_.AreaGap < kSmallestAreaGap) copy_.AreaGap = kSmallestAreaGap;
  if (copy_.PunchHoleDiameter == 0) copy_.PunchHoleDiameter = kDefaultPunchHole;
  for (int32_t i = 0; i < kValueCount; ++i)
    F_CAMParamsValues.SetTextMatrix(i + 1, 1, frame::FormatLength(copy_.*kValueRows[i].field));
  filling_ = false;
}

void POSTCAMP::ChooseItemRow() {
  const int32_t row = F_CAMParams.Row();
  // Row 0 is the heading and has no table entry.
  if (filling_ || row < 1 || row > kItemCount) return;
  SelectRow(F_CAMParams, row);
  const ItemRow& item = kItemRows[row - 1];
  // Exclusive or flips just this row's bit: alignment flags of 11 become 15 after a click on top
  // right (4), and 11 again after the next click.
  copy_.*item.field ^= item.bit;
  ShowCamParams();
}

void POSTCAMP::ChooseValueRow() {
  const int32_t row = F_CAMParamsValues.Row();
  if (filling_ || row < 1 || row > kValueCount) return;
  valueRow_ = row;
  SelectRow(F_CAMParamsValues, row);
  F_ParamL.SetCaption(F_CAMParamsValues.TextMatrix(row, 0));
  F_ParamV.SetText(F_CAMParamsValues.TextMatrix(row, 1));
  // Cleared after the text is filled in, so leaving the box without a key press commits nothing.
  edited_ = false;
  F_ParamL.SetVisible(true);
  F_ParamV.SetVisible(true);
  // The box has to be visible before it can take the focus.
  F_ParamV.SetFocus();
}

// A typed value in the display unit; anything after the number (the unit
// symbol) is not read, and text that is no number reads as 0.
void POSTCAMP::CommitParamValue() {
  edited_ = false;
  if (valueRow_ < 1 || valueRow_ > kValueCount) return;
  const frame::DefaultSettings& d = frame::Defaults();
  // The typed number is divided by this factor to get millimetres and then multiplied by the units
  // per millimetre. With a factor of 1 and 100000 units per mm, 2.5 becomes 250000.
  const double factor = d.unitFactor[frame::DisplayUnitIndex()];
  int32_t CamExtrasRecord::*field = kValueRows[valueRow_ - 1].field;
  // A row left as it shows keeps its value: the display unit may show it
  // rounded (inches), and reading that back would change what nobody typed.
  const bool asShown = F_ParamV.Text() == frame::FormatLength(copy_.*field);
  const double v = asShown ? copy_.*field : frame::ValLocale(F_ParamV.Text()) / factor * d.unitsPerMm;
  // A negative punch hole would be drilled with a negative tool.
  const bool negativeHole = field == &CamExtrasRecord::PunchHoleDiameter && v < 0;
  // Negative shifts are accepted. A negative area width or gap also passes here, but ShowCamParams
  // then raises it to the smallest allowed. A refused value only beeps and the field keeps its old
  // length.
  if (v <= kLargestValue && !negativeHole) {
    copy_.*field = rt::ClampLng(v);
  } else {
    rt::Beep();
  }
  ShowCamParams();
  F_ParamV.SetVisible(false);
  F_ParamL.SetVisible(false);
}

void ShowCamExtrasDialog() { ShowDialogModal(rt::Default<POSTCAMP>()); }

}  // namespace layps

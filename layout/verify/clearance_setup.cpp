/*
 * Keeps the clearance check's settings and runs the modal dialog that edits them. The settings
 * have three homes: the layer selection in this file, the lengths in frame::Defaults() and the
 * test flags in frame::Startup(). ReadCheckSettings gathers them into one struct and
 * StoreCheckSettings spreads them out again. The dialog's controls change only its copy, working_,
 * which Accept stores and Cancel replaces with the stored values.
 */
#include "layout/verify/clearance_setup.h"

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

// Indexed by layer number and zero at the start, so no layer is selected until a selection is
// stored.
std::array<int32_t, 32> layerSelection{};

// Both limits follow from 2540000 database units to the inch: half of that is 1270000, twice that
// is 5080000.
constexpr int32_t kGapLimit = 1270000;      // 0.5 inch, the three tests
constexpr int32_t kChannelLimit = 5080000;  // 2 inches, the channel width

// The length a gap box edits: 0..2 the tests' gaps, 3 the channel width.
int32_t& GapField(ClearanceCheckSettings& s, int32_t index) {
  // Returns a reference, so the same mapping serves for showing a length and for storing one. The
  // index is that of the F_Gap box.
  switch (index) {
    case 0: return s.PadToPadGap;
    case 1: return s.PadToTraceGap;
    case 2: return s.TraceToTraceGap;
    default: return s.SingleTraceChannelWidth;
  }
}

int32_t& TestFlag(ClearanceCheckSettings& s, int32_t index) {
  return index == 0 ? s.PadToPadTest : index == 1 ? s.PadToTraceTest : s.TraceToTraceTest;
}

}  // namespace

ClearanceCheckSettings ReadCheckSettings() {
  const frame::DefaultSettings& d = frame::Defaults();
  const frame::StartupValues& s = frame::Startup();
  ClearanceCheckSettings c;
  c.LayerSelected = layerSelection;
  c.PadToPadGap = d.padToPadGap;
  c.PadToTraceGap = d.padToTraceGap;
  c.TraceToTraceGap = d.traceToTraceGap;
  c.SingleTraceChannelWidth = d.singleTraceChannelWidth;
  c.PadToPadTest = s.padToPadTest;
  c.PadToTraceTest = s.padToTraceTest;
  c.TraceToTraceTest = s.traceToTraceTest;
  return c;
}

// Mirror of ReadCheckSettings: a setting added to the struct needs a line in both, or Accept loses
// it.
void StoreCheckSettings(const ClearanceCheckSettings& c) {
  frame::DefaultSettings& d = frame::Defaults();
  frame::StartupValues& s = frame::Startup();
  layerSelection = c.LayerSelected;
  d.padToPadGap = c.PadToPadGap;
  d.padToTraceGap = c.PadToTraceGap;
  d.traceToTraceGap = c.TraceToTraceGap;
  d.singleTraceChannelWidth = c.SingleTraceChannelWidth;
  s.padToPadTest = c.PadToPadTest;
  s.padToTraceTest = c.PadToTraceTest;
  s.traceToTraceTest = c.TraceToTraceTest;
}

LAYCHCKP::LAYCHCKP() : rt::Form("LAYCHCKP") {
  SetCaption("Qarto32 - Clearance Check Setup");
  SetTag("14108");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  SetKeyPreview(true);
  Move(0, 0, 7800, 7200);
  // Places inside a frame count from that frame's corner, so the grid at 300 sits below the top of
  // Frame3D1, not of the form.
  frame::PlaceControls({
      {Frame3D2, "Checks && Clearances", "1468", 120, 60, 7440, 1560},
      {F_Test(0), "Pad to Pad:", "991000", 120, 300, 1800, 285},
      {F_Test(1), "Pad to Trace:", "14169", 120, 700, 1800, 285},
      {F_Test(2), "Trace to Trace:", "14203", 120, 1100, 1800, 285},
      {F_Gap(0), "", "", 2000, 300, 1300, 285},
      {F_Gap(1), "", "", 2000, 700, 1300, 285},
      {F_Gap(2), "", "", 2000, 1100, 1300, 285},
      {Line1, "", "", 3600, 240, 15, 1200},
      {Label1, "Channel width for Single Trace Check:", "1461", 3840, 300, 3400, 480},
      {F_Gap(3), "", "", 3840, 900, 1300, 285},
      {Frame3D1, "Check layers:", "1466", 120, 1740, 7440, 4560},
      {F_Layer, "", "", 120, 300, 7200, 4140},
      {F_Accept, "Accept", "99177", 4200, 6480, 1500, 375},
      {F_Cancel, "Cancel", "99388", 6060, 6480, 1500, 375},
  });
  F_Cancel.SetCancel(true);
  // The grid needs its 33 rows before LoadCheckSettings writes into them.
  frame::ConnectModalDialog(
      *this, [this] { SetupLayerGrid(); }, [this] { LoadCheckSettings(); });
  // The index is captured by value because the handlers outlive the loop. All four boxes share the
  // one gapEdited_ flag.
  for (int16_t i = 0; i <= 3; ++i)
    frame::ConnectTypedField(F_Gap(i), gapEdited_, [this, i] { AcceptGapText(i); });
  F_Test.On(&rt::CheckBox::Click, [this](int16_t i) { TestFlag(working_, i) = F_Test(i).Value(); });
  F_Layer.Click.connect([this] { toggleStartRow_ = F_Layer.Row(); });
  F_Layer.MouseDown.connect([this](int16_t, int16_t, float, float) { toggleStartRow_ = F_Layer.Row(); });
  F_Layer.MouseUp.connect([this](int16_t, int16_t, float, float) { F_Layer_MouseUp(); });
  F_Accept.Click.connect([this] {
    StoreCheckSettings(working_);
    Hide();
  });
  // Reloading drops the unsaved edits, so working_ and the controls agree with the stored settings
  // again.
  F_Cancel.Click.connect([this] {
    Hide();
    LoadCheckSettings();
  });
}

// One heading row and 32 layer rows: row r shows layer r - 1.
void LAYCHCKP::SetupLayerGrid() {
  F_Layer.SetRows(33);
  F_Layer.SetCols(3);
  F_Layer.SetFixedRows(1);
  F_Layer.SetFixedCols(1);
  F_Layer.SetColWidth(1, static_cast<int32_t>(TextWidth(std::string(15, 'B'))));
  F_Layer.SetColWidth(2, static_cast<int32_t>(TextWidth(" Check ")));
  for (int32_t c = 0; c <= 2; ++c) F_Layer.SetFixedAlignment(c, 2);
  F_Layer.SetColAlignment(1, 0);
  F_Layer.SetColAlignment(2, 2);
  F_Layer.SetTextMatrix(0, 0, "#");
  F_Layer.SetTextMatrix(0, 1, frame::GetMessageText("Label", "991435 "));
  F_Layer.SetTextMatrix(0, 2, frame::GetMessageText("Check", "1463"));
}

// working_ is filled first, since the rows, test boxes and gap texts are all drawn from it.
void LAYCHCKP::LoadCheckSettings() {
  working_ = ReadCheckSettings();
  for (int32_t r = 1; r <= 32; ++r) ShowLayerRow(r);
  F_Layer.SetRow(1);
  toggleStartRow_ = 1;
  for (int32_t i = 0; i <= 2; ++i) F_Test(i).SetValue(TestFlag(working_, i) != 0 ? 1 : 0);
  ShowCheckGaps();
}

// Layers 0 and 31 get a blank check cell, as the check takes only 1 to 30.
void LAYCHCKP::ShowLayerRow(int32_t row) {
  const int32_t layer = row - 1;
  F_Layer.SetTextMatrix(row, 0, rt::Str(layer));
  F_Layer.SetTextMatrix(row, 1, frame::LayerTable()[static_cast<size_t>(layer)].Name);
  F_Layer.SetTextMatrix(row, 2,
                        layer >= 1 && layer <= 30
                            ? frame::GetYesNoText(working_.LayerSelected[static_cast<size_t>(layer)])
                            : "");
}

void LAYCHCKP::ShowCheckGaps() {
  for (int32_t i = 0; i <= 3; ++i) F_Gap(i).SetText(frame::FormatLength(GapField(working_, i)));
}

void LAYCHCKP::AcceptGapText(int32_t index) {
  gapEdited_ = false;
  const int32_t limit = index == 3 ? kChannelLimit : kGapLimit;
  const double v = frame::TypedLength(F_Gap(index).Text());
  // The range is tested before rounding, so 0.6 is refused although it would round to 1. A length
  // of 2000000 is refused for a gap but accepted for the channel width.
  if (v >= 1 && v <= limit) {
    GapField(working_, index) = static_cast<int32_t>(rt::Round(v));
  } else {
    rt::Beep();
  }
  // Rewrites every box from working_, so a refused text gives way to the last accepted length and
  // an accepted one appears in standard format.
  ShowCheckGaps();
}

// Every row from the one pressed to the end of the dragged range toggles.
void LAYCHCKP::F_Layer_MouseUp() {
  // A press on row 3 released at row 5 flips layers 2, 3 and 4; the heading row is skipped. Each
  // row flips by itself, so a mixed range stays mixed and a second identical drag restores it.
  for (int32_t r = toggleStartRow_; r <= F_Layer.SelEndRow(); ++r) {
    if (r < 1 || r > 32) continue;
    int32_t& flag = working_.LayerSelected[static_cast<size_t>(r - 1)];
    flag ^= 1;
    ShowLayerRow(r);
  }
}

void ShowClearanceCheckSetup() { frame::ShowModalDialog(rt::Default<LAYCHCKP>()); }

}  // namespace layed

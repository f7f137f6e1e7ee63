/*
 * Edits the net trace widths, the permitted layers and the trace clearance of the density
 * computation. Loading and each activation copy the shared settings into the form's working
 * fields; the handlers change those fields, and Compute writes them back and hides the form. Trace
 * widths take a shorter path: Accept writes them straight into the shared settings, so Cancel does
 * not take them back. The clearance reaches its working field when its text box loses the focus,
 * which has to come before Compute stores it.
 */
#include "layout/verify/layopt.h"

#include <cmath>

#include "frame/dialog_wiring.h"
#include "frame/help.h"
#include "frame/message_box.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "layout/verify/density_settings.h"
#include "layout/verify/laydstt.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/win32.h"

namespace layed {

namespace {

constexpr int32_t kBlue = 0xFF0000;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kTabStopRequest = 1043;

// A length in the display unit, with or without the unit's symbol.
std::string LengthText(double value, bool symbol) {
  return symbol ? frame::FormatLength(value) : frame::LengthNumber(value);
}

// Refuses NaN and infinity besides lengths outside 1 to kMaxDensityLength. ParseSetupLength relies
// on this before it casts to a 32-bit integer.
bool IsSetupLength(double v) { return std::isfinite(v) && v >= 1 && v <= kMaxDensityLength; }

}  // namespace

LAYOPT::LAYOPT() : rt::Form("LAYOPT") {
  SetCaption("Setup");
  SetTag("991205");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 7800, 5100);
  frame::PlaceControls({
      {F_OptPic, "", "", 0, 0, 7680, 4700},
      {Frame3D1, "Set Trace Width", "14187", 120, 60, 3960, 3400},
      {F_NetCaption, "", "", 120, 300, 3720, 285},
      {F_NetList, "", "", 120, 600, 3720, 2640},
      {Label1(1), "Trace Width :", "14205", 240, 3560, 1400, 255},
      {F_Twidth, "", "", 1680, 3530, 1200, 285},
      {F_Accept, "Accept", "99177", 3000, 3500, 960, 330},
      {Frame3D2, "Set Layers", "14186", 4200, 60, 3360, 3400},
      {F_LayrCaption, "", "", 120, 300, 3120, 285},
      {F_Layers, "", "", 120, 600, 3120, 2640},
      {Label1(3), "Trace Clearance :", "14200", 4320, 3560, 1500, 255},
      {F_TrcGap, "", "", 5880, 3530, 1200, 285},
      {F_Applay, "Compute", "1482", 4200, 4200, 1500, 375},
      {F_Cancel, "Cancel", "99388", 6000, 4200, 1500, 375},
  });
  Label1(2).SetVisible(false);
  for (rt::ListBox* heading : {&F_NetCaption, &F_LayrCaption}) {
    heading->SetEnabled(false);
    heading->SetBackColor(kBlue);
    heading->SetForeColor(kWhite);
  }
  F_NetList.SetSorted(true);
  F_NetList.SetMultiSelect(2);
  F_Cancel.SetCancel(true);

  Load.connect([this] {
    frame::SetupForm(*this);
    for (rt::ListBox* list : {&F_NetList, &F_Layers, &F_NetCaption, &F_LayrCaption}) {
      win::SendMessageA(list->hWnd(), kTabStopRequest, 0, nullptr);
      static const int32_t kStops[] = {100, 150, 90};
      win::SendMessageA(list->hWnd(), kTabStopRequest, 3, kStops);
    }
    F_NetCaption.Clear();
    F_NetCaption.AddItem(frame::GetMessageText("Net Name", "99923") + "\t" +
                         frame::GetMessageText("Trace Width", "14204"));
    F_LayrCaption.Clear();
    F_LayrCaption.AddItem(frame::GetMessageText("Layer Name", "14136") + "\t" +
                          frame::GetMessageText("Enabled", "99649"));
    InitDensitySetup();
  });
  // Cancel and Compute only hide the form, so a later showing may come without a Load; refilling
  // here drops the choices a Cancel left behind.
  Activate.connect([this] { InitDensitySetup(); });
  KeyUp.connect([](int16_t& key, int16_t shift) {
    if (key == 112 && shift == 2) frame::ShowCurrentHelp();
  });
  F_Layers.Click.connect([this] { F_Layers_Click(); });
  F_NetList.Click.connect([this] { F_NetList_Click(); });
  F_Accept.Click.connect([this] { ApplyTraceWidth(); });
  F_Twidth.KeyPress.connect([this](int16_t& key) {
    if (key != 13) return;
    key = 0;
    ApplyTraceWidth();
  });
  F_TrcGap.LostFocus.connect([this] { ParseSetupLength(); });
  F_Applay.Click.connect([this] { F_Applay_Click(); });
  F_Cancel.Click.connect([this] { Hide(); });
}

void LAYOPT::InitDensitySetup() {
  const DensitySettings& s = Density();
  layerFlags_ = {};
  // Bit n of the mask stands for layer n: a mask of 0x24 sets the flags of layers 2 and 5. Bits
  // outside 2 to 29 are not taken over, so Compute drops them.
  for (int32_t layer = 2; layer <= 29; ++layer)
    layerFlags_[static_cast<size_t>(layer)] = (s.LayerMask >> layer) & 1;
  // Must come before LayerCount is read below: s refers to the same settings, so layerCount_ then
  // gets the count that belongs to the mask.
  Density().LayerCount = CountDensityLayers(s.LayerMask);
  F_TrcGap.SetText(LengthText(s.TraceClearance, false));
  clearance_ = s.TraceClearance;
  layerCount_ = s.LayerCount;
  cellSize_ = s.CellSize;
  FillNetWidthList();
  FillLayerList();
}

// Lines carry their table entry, so the sorted list and the table agree
// whatever order the table has.
void LAYOPT::FillNetWidthList() {
  F_NetList.Clear();
  const std::vector<NetWidthEntry>& widths = Density().NetWidths;
  for (size_t i = 0; i < widths.size(); ++i) {
    F_NetList.AddItem(rt::Trim(widths[i].name) + "\t" + LengthText(widths[i].width, true));
    F_NetList.SetItemData(F_NetList.NewIndex(), static_cast<int32_t>(i));
  }
}

std::string LAYOPT::LayerLine(int32_t layer) const {
  return frame::LayerTable()[static_cast<size_t>(layer)].Name + "\t" +
         frame::GetYesNoText(layerFlags_[static_cast<size_t>(layer)]);
}

void LAYOPT::FillLayerList() {
  F_Layers.Clear();
  for (int32_t layer = 2; layer <= 29; ++layer) F_Layers.AddItem(LayerLine(layer));
}

void LAYOPT::F_Layers_Click() {
  // Setting the line and the selection below can raise Click again, which without this guard would
  // flip the flag back.
  if (reselecting_) return;
  const int32_t index = F_Layers.ListIndex();
  if (index < 0 || index > 27) return;
  const int32_t layer = index + 2;
  layerFlags_[static_cast<size_t>(layer)] ^= 1;
  reselecting_ = true;
  F_Layers.SetList(index, LayerLine(layer));
  F_Layers.SetListIndex(index);
  reselecting_ = false;
}

void LAYOPT::F_NetList_Click() {
  const int32_t index = F_NetList.ListIndex();
  if (index < 0) return;
  const size_t entry = static_cast<size_t>(F_NetList.ItemData(index));
  if (entry < Density().NetWidths.size())
    F_Twidth.SetText(LengthText(rt::Round(Density().NetWidths[entry].width), false));
}

// Widths are lengths above 0 and up to an inch, as the stored settings
// take them back.
void LAYOPT::ApplyTraceWidth() {
  const double w = frame::TypedLength(rt::Trim(F_Twidth.Text()));
  // A refused width clears the field and changes no net.
  if (!IsSetupLength(w)) {
    rt::Beep();
    F_Twidth.SetText("");
    return;
  }
  F_Twidth.SetText(LengthText(w, false));
  std::vector<NetWidthEntry>& widths = Density().NetWidths;
  for (int32_t i = 0; i < F_NetList.ListCount(); ++i) {
    if (!F_NetList.Selected(i)) continue;
    const size_t entry = static_cast<size_t>(F_NetList.ItemData(i));
    if (entry >= widths.size()) continue;
    widths[entry].width = w;
    F_NetList.SetList(i, rt::Trim(widths[entry].name) + "\t" + LengthText(w, true));
  }
}

void LAYOPT::ParseSetupLength() {
  // Rounding comes before the range check: 0.6 becomes 1 and passes, while 0.4 becomes 0 and is
  // refused, and the field goes back to the last accepted clearance.
  const double v = rt::Round(frame::TypedLength(F_TrcGap.Text()));
  if (IsSetupLength(v)) {
    clearance_ = static_cast<int32_t>(v);
  } else {
    rt::Beep();
    F_TrcGap.SetText(LengthText(clearance_, false));
  }
  CheckCellCapacity();
}

// A clearance so large that a track of some net no longer fits a cell is
// kept, with a warning.
void LAYOPT::CheckCellCapacity() {
  for (const NetWidthEntry& e : Density().NetWidths) {
    // How many tracks, each one width plus one clearance, fit a cell over all layers. With a cell
    // of 100, clearance 60, width 200 and one layer, 100 / 260 rounds to 0 and warns; a cell of
    // 600 gives 2 and passes. The first net that fails ends the check, so at most one message
    // appears.
    const double k = rt::Round(cellSize_ / (clearance_ + e.width) * layerCount_);
    if (k == 0) {
      frame::ShowMessageBox(frame::GetMessageText("Cell size too small to compute", "1456"),
                            frame::kButtonsOk, Caption());
      return;
    }
  }
}

// A choice of no layer is refused and leaves the settings as they were:
// kept, it would empty every graph after a Cancel and go with the design.
void LAYOPT::F_Applay_Click() {
  DensitySettings& s = Density();
  int32_t mask = 0;
  for (int32_t layer = 2; layer <= 29; ++layer)
    if (layerFlags_[static_cast<size_t>(layer)] != 0) mask |= int32_t{1} << layer;
  const int32_t count = CountDensityLayers(mask);
  if (count == 0) {
    frame::ShowMessageBox(frame::GetMessageText("No Layer selected", "14151"), frame::kButtonsOk, Caption());
    return;
  }
  s.LayerMask = mask;
  layerCount_ = count;
  s.TraceClearance = clearance_;
  s.LayerCount = layerCount_;
  s.CellSize = cellSize_;
  // The settings are stored by now, so whatever reacts to this text finds the new values. Exists
  // is asked first, so Default is not called for a form that is not there.
  if (rt::Exists<LAYDSTT>() && rt::Default<LAYDSTT>().Loaded())
    rt::Default<LAYDSTT>().F_InPut.SetText("COMP");
  Hide();
}

}  // namespace layed

/*
 * Shows one library part as two grids, its gates with their symbols and the pins of the selected
 * row, and lets the user pick a gate's symbol. ShowPart reads the part that the shared
 * LibraryPick() record names and fills the gate grid; SelectRow then loads the pins and writes the
 * symbol name back into that record. Finish sets the accepted flag there and hides the window, so
 * partId must be set before the window is filled and the outcome is read from LibraryPick()
 * afterwards.
 */
#include "layout/dialogs/laymdev.h"

#include <string>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/error_table.h"
#include "frame/messages.h"
#include "frame/text_routines.h"
#include "layout/dialogs/component_dialogs.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

namespace {

constexpr int16_t kCentre = 2;

// Shrinking to two rows drops the old data rows but keeps row 1, so its cells have to be blanked
// one by one.
void ResetGrid(rt::MSGrid& grid) {
  grid.SetRows(2);
  for (int32_t c = 0; c < grid.Cols(); ++c) grid.SetTextMatrix(1, c, "");
}

}  // namespace

LAYMDEV::LAYMDEV() : rt::Form("LAYMDEV") {
  SetCaption("Part");
  SetTag("99547");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 7800, 4500);
  frame::PlaceControls({
      {F_Device, nullptr, "", 120, 120, 4400, 3000},
      {F_Pins, nullptr, "", 4640, 120, 3000, 3000},
      {F_LaySmbLabel, "Package", "99819", 120, 3240, 1000, 255},
      {F_LaySmb, "", "", 1200, 3240, 2000, 255},
      {F_PrefixLabel, "Prefix:", "991068", 3300, 3240, 800, 255},
      {F_Prefix, "", "", 4200, 3240, 1000, 255},
      {F_Accept, "Accept", "99177", 120, 3660, 1200, 375},
      {F_Cancel, "Cancel", "99388", 1440, 3660, 1200, 375},
  });
  F_Accept.SetDefault(true);
  F_Cancel.SetCancel(true);
  F_Device.SetCols(3);
  F_Pins.SetCols(2);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // The widths are scaled from the current ones, so this must run once per grid: a width of
        // 1000 becomes 2500, and a second run would make it 6250.
        F_Device.SetColWidth(1, F_Device.ColWidth(1) * 5 / 2);
        F_Device.SetColWidth(2, F_Device.ColWidth(2) * 9 / 2);
        F_Pins.SetColWidth(0, F_Pins.ColWidth(0) * 2);
        const char* headers[][2] = {{"Group", "99732"}, {"Symbol", "991150"}, {"Description", "99542"}};
        for (int32_t c = 0; c < 3; ++c) {
          F_Device.SetFixedAlignment(c, kCentre);
          F_Device.SetTextMatrix(0, c, frame::GetMessageText(headers[c][0], headers[c][1]));
        }
        const char* pinHeaders[][2] = {{"Name", "99912"}, {"Pin No.", "991039"}};
        for (int32_t c = 0; c < 2; ++c) {
          F_Pins.SetFixedAlignment(c, kCentre);
          F_Pins.SetTextMatrix(0, c, frame::GetMessageText(pinHeaders[c][0], pinHeaders[c][1]));
        }
      },
      [this] { ShowPart(); });
  Activate.connect([this] {
    if (unreadable_) Finish(false);
  });
  F_Device.Click.connect([this] { SelectRow(F_Device.Row()); });
  // The supply row leaves symbolName empty, so Accept on it ends as not accepted.
  F_Accept.Click.connect([this] { Finish(!LibraryPick().symbolName.empty()); });
  F_Cancel.Click.connect([this] { Finish(false); });
}

void LAYMDEV::ShowPart() {
  LibraryPickRecord& pick = LibraryPick();
  unreadable_ = false;
  ResetGrid(F_Device);
  SetCaption(frame::GetMessageText("Part: ", "99562") + pick.partName + " (" + pick.partSource + ")");
  DeviceRecord part;
  if (D_ReadDevice(pick.partId, part) == 0) {
    frame::ReportError(2, pick.partName);
    // Loading: the show that follows closes it at once.
    unreadable_ = true;
    if (Visible()) Finish(false);
    return;
  }
  F_LaySmb.SetCaption(frame::GetFirstWord(frame::ReadCString(part.packageText)));
  F_Prefix.SetCaption(frame::ReadCString(part.prefix));
  F_Device.SetTextMatrix(1, 1, "Power/Gnd");
  // Gate g goes into row g + 1, after the headers and the supply row: three gates fill rows 2 to 4
  // of five. The row is added after the group has been read, so a failed read ends the list
  // without leaving a blank row.
  for (int32_t g = 1; g <= part.gateCount; ++g) {
    DeviceGroupRecord group;
    if (D_ReadGroup(pick.partId, g, group) == 0) break;
    F_Device.SetRows(g + 2);
    F_Device.SetTextMatrix(g + 1, 0, frame::ReadCString(group.gateName));
    F_Device.SetTextMatrix(g + 1, 1, frame::ReadCString(group.symbolName));
  }
  SelectRow(1);
}

void LAYMDEV::SelectRow(int32_t row) {
  LibraryPickRecord& pick = LibraryPick();
  if (row < 1) return;
  F_Device.SetRow(row);
  F_Device.SetCol(0);
  F_Device.SetSelStartRow(row);
  F_Device.SetSelEndRow(row);
  F_Device.SetSelStartCol(0);
  F_Device.SetSelEndCol(1);
  ResetGrid(F_Pins);
  int32_t pins = 0, count = 0;
  // Cleared before anything is read, so the supply row or a row without a symbol leaves no name
  // from the earlier selection.
  pick.symbolName.clear();
  if (row == 1) {
    DeviceRecord part;
    if (D_ReadDevice(pick.partId, part) == 0) return;
    pins = D_SupplyPinArray(pick.partId);
    count = part.supplyPinCount;
  } else {
    const std::string symbol = F_Device.TextMatrix(row, 1);
    if (symbol.empty()) return;
    pick.symbolName = symbol;
    DeviceGroupRecord group;
    // The reverse of ShowPart's g + 1: row 2 is gate 1.
    if (D_ReadGroup(pick.partId, row - 1, group) == 0) return;
    pins = D_GroupPinArray(pick.partId, row - 1);
    count = group.pinCount;
  }
  for (int32_t i = 1; i <= count; ++i) {
    DevicePinRecord pin;
    if (i + 1 > F_Pins.Rows()) F_Pins.SetRows(i + 1);
    // A pin that fails to read still keeps its row, so pin i stays in row i.
    if (D_ReadPin(pins, i, pin) == 0) continue;
    F_Pins.SetTextMatrix(i, 0, frame::ReadCString(pin.pinName));
    F_Pins.SetTextMatrix(i, 1, rt::Str(pin.pinNumber));
  }
}

void LAYMDEV::Finish(bool accept) {
  // Cancel does not clear symbolName, so this flag alone tells whether the pick counts.
  LibraryPick().accepted = accept;
  Hide();
}

}  // namespace layed

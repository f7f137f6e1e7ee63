/*
 * Shows how many clearance errors of each type the design holds on each layer, and can delete them
 * all. Loading the dialog lays out the grid, then the markers are counted in one walk and written
 * row by row. Clicking a column names its error type. Clear removes the markers, resets the ticks
 * in the check window and closes the dialog.
 */
#include "layout/verify/error_statistics.h"
#include "frame/dialog_wiring.h"

#include "frame/dialog_routines.h"
#include "frame/help.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/window_services.h"
#include "layout/verify/check_markers.h"
#include "layout/verify/check_window_link.h"
#include "layout/verify/error_markers.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"

namespace layed {

namespace {
// Colours are stored as blue, green, red from the high byte down, so 0x00FFFF is yellow and
// 0xFF0000 is blue.
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kBlue = 0xFF0000;
}  // namespace

LAYINFOE::LAYINFOE() : rt::Form("LAYINFOE") {
  SetCaption("Qarto32 - Clearance Error Statistics");
  SetTag("14109");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 8400, 6600);
  frame::PlaceControls({
      {Label1, "Currently recorded clearance errors:", "1494", 120, 60, 3600, 255},
      {F_Ename, "", "", 3840, 60, 4320, 285},
      {F_Layer, "", "", 120, 420, 8040, 4980},
      {F_Clear, "Clear", "99414", 120, 5580, 1500, 375},
      {F_Return, "Close", "99422", 1800, 5580, 1500, 375},
      {Label2, "Total:", "991328", 5400, 5640, 1200, 255},
      {F_Total, "", "", 6660, 5610, 1500, 285},
  });
  for (rt::Label* l : {&F_Ename, &F_Total}) {
    l->SetForeColor(kYellow);
    l->SetBackColor(kBlue);
  }
  F_Ename.SetBorderStyle(1);
  F_Total.SetAlignment(1);
  F_Clear.SetDefault(true);
  F_Return.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { SetupErrorGrid(); }, [this] { CountClearanceErrors(); });
  F_Layer.Click.connect([this] { F_Layer_Click(); });
  F_Clear.Click.connect([this] { F_Clear_Click(); });
  F_Return.Click.connect([this] { Hide(); });
}

void LAYINFOE::SetupErrorGrid() {
  // One heading row plus 32 layers; the columns are the layer number, its name, the six error
  // types and the total.
  F_Layer.SetRows(33);
  F_Layer.SetCols(9);
  F_Layer.SetFixedRows(1);
  F_Layer.SetFixedCols(1);
  F_Layer.SetColWidth(1, static_cast<int32_t>(TextWidth(std::string(15, 'B'))));
  for (int32_t c = 0; c <= 8; ++c) {
    F_Layer.SetFixedAlignment(c, 2);
    if (c >= 1) F_Layer.SetColAlignment(c, c == 1 ? 0 : 1);
  }
  F_Layer.SetTextMatrix(0, 0, "#");
  F_Layer.SetTextMatrix(0, 1, frame::GetMessageText("Label", "991435 "));
  for (int32_t t = 1; t <= kCheckErrorTypes; ++t) F_Layer.SetTextMatrix(0, t + 1, "(#" + rt::Str(t) + ")");
  F_Layer.SetTextMatrix(0, 8, frame::GetMessageText("Total:", "991328 "));
}

void LAYINFOE::CountClearanceErrors() {
  // Index 0 of counts_ holds the sum over the types and 1..6 the single types. Both are cleared
  // first so that a second showing does not add to the first.
  counts_ = {};
  total_ = 0;
  ForEachErrorMarker(0, [this](const ItemRecord& item) {
    // Markers of type 7, the non-orthogonal traces, have no column and are left out of the totals
    // too.
    if (item.link < 1 || item.link > kCheckErrorTypes) return;
    // The low five bits give the layer, so the index stays within 0..31; a byte of 34 counts for
    // layer 2.
    const size_t layer = item.layerByte & 31;
    ++counts_[0][layer];
    ++counts_[static_cast<size_t>(item.link)][layer];
    ++total_;
  });
  for (int32_t r = 1; r <= 32; ++r) ShowErrorCountRow(r);
  F_Total.SetCaption(rt::Str(total_));
  F_Layer.SetRow(1);
  F_Layer_Click();
  // Set last because F_Layer_Click has just written the same caption.
  F_Ename.SetCaption(frame::GetMessageText("Click on column for Error info", "1472"));
}

void LAYINFOE::ShowErrorCountRow(int32_t row) {
  const size_t layer = static_cast<size_t>(row - 1);
  // A zero is shown as an empty cell so that the layers with errors stand out.
  const auto count = [](int32_t n) { return n == 0 ? std::string() : rt::Str(n); };
  F_Layer.SetTextMatrix(row, 0, rt::Str(row - 1));
  F_Layer.SetTextMatrix(row, 1, frame::LayerTable()[layer].Name);
  for (size_t t = 1; t <= kCheckErrorTypes; ++t)
    F_Layer.SetTextMatrix(row, static_cast<int32_t>(t) + 1, count(counts_[t][layer]));
  F_Layer.SetTextMatrix(row, 8, count(counts_[0][layer]));
}

void LAYINFOE::F_Layer_Click() {
  const int32_t c = F_Layer.Col();
  // Type t stands in column t + 1, so column 4 shows #3 and its name. The number, name and total
  // columns clear the caption.
  F_Ename.SetCaption(c >= 2 && c <= 7 ? " #" + rt::Str(c - 1) + " - " + ErrorTypeName(c - 1, false) : "");
}

// Markers are deleted from the design only; the view is drawn anew at its
// next repaint.
void LAYINFOE::F_Clear_Click() {
  DeleteClearanceMarkers();
  const CheckWindowLink& link = CheckLink();
  // Both callbacks are optional, so the markers can be cleared without a check window attached.
  if (link.tickErrorType)
    for (int32_t t = 1; t <= kCheckErrorTypes; ++t) link.tickErrorType(t, false);
  if (link.invalidateViewCopy) link.invalidateViewCopy();
  Hide();
}

void ShowErrorList() { frame::ShowModalDialog(rt::Default<LAYINFOE>()); }

}  // namespace layed

/*
 * Runs the modal editor of one via pad stack. Loading reads the stack into record_, airGap_ and
 * the shared ViaLayerTable(), and the grid is drawn row by row from that table. Shape and size
 * edits go straight into the table, while the airgap and hole category wait in members. Mouse
 * events set startRow_, endRow_ and column_, EditViaCells then toggles shapes or opens F_InPut,
 * and CommitViaCells stores what was typed there. Accept gathers the values and calls
 * WriteViaPadStack; Cancel only hides the window.
 */
#include "layout/dialogs/layvpstk.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/display_unit.h"
#include "frame/messages.h"
#include "frame/startup_defaults.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "layout/data/board.h"
#include "layout/data/via_padstacks.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/user/user.h"

namespace layed {

namespace {

constexpr int16_t kEnter = 13;
constexpr int32_t kHoleRow = 1;
constexpr int32_t kLastRow = 31;
constexpr int32_t kShapeColumn = 3;
constexpr int32_t kMaxGap = 508000;
constexpr int32_t kMaxSize = 5080000;
constexpr int32_t kMaxCategory = 7;
constexpr double kInchFactor = 1.0 / 25.4;

// Enter is swallowed by zeroing the key, then commits. Leaving the box commits too, so one entry
// can reach `commit` twice, and each handler passed here must bear being repeated.
void OnEnterOrLeave(rt::TextBox& box, std::function<void()> commit) {
  box.KeyPress.connect([commit](int16_t& key) {
    if (key != kEnter) return;
    key = 0;
    commit();
  });
  box.LostFocus.connect(commit);
}

// Grid row r holds layer r - 1, whose shape is entry r - 1 of the table: row 2 reads entry 1. Zero
// means round; the hole row has no shape and is not counted as a round pad.
bool IsRoundPad(int32_t row) { return row > kHoleRow && ViaLayerTable()[static_cast<size_t>(row - 1)] == 0; }

}  // namespace

LAYVPSTK::LAYVPSTK() : rt::Form("LAYVPSTK") {
  SetCaption("Edit Via Padstack: #");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 6600, 7200);
  frame::PlaceControls({
      {Label1, "Airgap:", "99185", 120, 150, 1200, 255},
      {F_Tgap, nullptr, "", 1380, 90, 1400, 315},
      {Label2, "Hole Category:", "99754", 3000, 150, 1500, 255},
      {F_Hc, nullptr, "", 4560, 90, 800, 315},
      {F_Layer, nullptr, "", 120, 540, 6300, 5400},
      {F_Itext, "", "", 120, 6030, 3000, 255},
      {F_InPut, nullptr, "", 3180, 5970, 1400, 315},
      {F_Accept, "Accept", "99177", 3480, 6420, 1400, 375},
      {F_Cancel, "Cancel", "99388", 5000, 6420, 1400, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { LayOutViaGrid(); }, [this] { LoadViaPadStack(); });
  OnEnterOrLeave(F_Tgap, [this] { CommitAirgap(); });
  OnEnterOrLeave(F_Hc, [this] { CommitHoleCategory(); });
  OnEnterOrLeave(F_InPut, [this] { CommitViaCells(); });
  const auto start = [this] {
    startRow_ = F_Layer.Row();
    LimitHoleRowSelection();
  };
  F_Layer.Click.connect(start);
  F_Layer.MouseDown.connect([start](int16_t, int16_t, float, float) { start(); });
  F_Layer.DblClick.connect([this] {
    startRow_ = F_Layer.Row();
    column_ = F_Layer.Col();
    LimitHoleRowSelection();
    if (column_ > 0) EditViaCells(startRow_, column_, F_Layer.SelEndRow());
  });
  F_Layer.MouseUp.connect([this](int16_t, int16_t, float, float) { F_Layer_MouseUp(); });
  F_Accept.Click.connect([this] { F_Accept_Click(); });
  F_Cancel.Click.connect([this] { Hide(); });
}

void LAYVPSTK::LayOutViaGrid() {
  // One header row, the hole row and 30 layer rows make 32.
  F_Layer.SetRows(kLastRow + 1);
  F_Layer.SetCols(4);
  F_Layer.SetFixedRows(1);
  F_Layer.SetFixedCols(1);
  F_Layer.SetColWidth(0, static_cast<int32_t>(TextWidth(std::string(15, 'B'))));
  F_Layer.SetColWidth(1, static_cast<int32_t>(TextWidth("000.00000")));
  F_Layer.SetColWidth(2, static_cast<int32_t>(TextWidth("000.00000")));
  F_Layer.SetColWidth(3, static_cast<int32_t>(TextWidth("  Square  ")));
  const char* const headers[4][2] = {{"Layer", "991436"}, {"inch", ""}, {"mm", ""}, {"Shape", "991207"}};
  for (int32_t c = 0; c < 4; ++c) {
    F_Layer.SetTextMatrix(0, c, frame::GetMessageText(headers[c][0], headers[c][1]));
    F_Layer.SetFixedAlignment(c, c == 0 ? 0 : 2);
    if (c > 0) F_Layer.SetColAlignment(c, c == kShapeColumn ? 2 : 1);
  }
}

void LAYVPSTK::LoadViaPadStack() {
  viaNumber_ = Vias().viaPadStack;
  const auto& table = Vias().viaPadStackTable;
  // A via number of 0 or one past the table selects pad stack 0. F_Accept_Click repeats this
  // lookup, so both must change together.
  const int32_t padStack = viaNumber_ > 0 && viaNumber_ < static_cast<int32_t>(table.size())
                               ? table[static_cast<size_t>(viaNumber_)]
                               : 0;
  // Cleared before the read, so a value the read does not set shows as zero and not as one from an
  // earlier load.
  record_ = {};
  airGap_ = 0;
  ReadViaPadStack(padStack, record_, airGap_);
  holeCategory_ = record_.holeCategory;
  F_Hc.SetText(rt::CStr(holeCategory_));
  F_Tgap.SetText(frame::FormatLength(airGap_));
  SetCaption(frame::GetMessageText("Edit Via Padstack: #", "14106") + rt::CStr(viaNumber_));
  F_Itext.SetVisible(false);
  F_InPut.SetVisible(false);
  for (int32_t r = kHoleRow; r <= kLastRow; ++r) ShowViaRow(r);
}

void LAYVPSTK::ShowViaRow(int32_t row) {
  const ViaLayerValues& t = ViaLayerTable();
  // Sizes lie 30 entries above the row number: the hole in entry 31, layers 1 to 30 in entries 32
  // to 61. A size of 30480 shows as 0.3048 mm and 0.012 inch, before the display format rounds it.
  const int32_t size = t[static_cast<size_t>(row + 30)];
  F_Layer.SetTextMatrix(row, 0,
                        row == kHoleRow ? frame::GetMessageText("Hole Diameter", "14132")
                                        : frame::LayerTable()[static_cast<size_t>(row - 1)].Name);
  F_Layer.SetTextMatrix(row, 1, rt::Format(size / 100000.0 * kInchFactor, frame::Formats().unitFormat[0]));
  F_Layer.SetTextMatrix(row, 2, rt::Format(size / 100000.0, frame::Formats().unitFormat[1]));
  F_Layer.SetTextMatrix(row, kShapeColumn, row == kHoleRow ? "" : (IsRoundPad(row) ? "Round" : "Square"));
}

void LAYVPSTK::CommitAirgap() {
  // The box still showing the airgap keeps it: the display format shows it
  // rounded, and reading that back would change a clearance nobody touched.
  if (F_Tgap.Text() == frame::FormatLength(airGap_)) return;
  const size_t unit = frame::DisplayUnitIndex();
  // Other text than a length (a letter O for a zero, another unit) is no
  // airgap, least of all one of 0.
  const std::string typed = F_Tgap.Text();
  // Dividing by the display unit's factor gives millimetres, which are then scaled to units. The
  // range is tested before rounding.
  const double v = frame::ValLocale(typed) / frame::Defaults().unitFactor[unit] * 100000.0;
  if (!frame::IsPlainLength(typed, frame::Startup().unitLabel[unit]) || v < 0 || v > kMaxGap) {
    rt::Beep();
  } else {
    airGap_ = static_cast<int32_t>(rt::Round(v));
  }
  // Rewritten in both cases: a refused entry falls back to the last accepted airgap.
  F_Tgap.SetText(frame::FormatLength(airGap_));
}

void LAYVPSTK::CommitHoleCategory() {
  const std::string typed = rt::Trim(F_Hc.Text());
  const double v = rt::Val(typed);
  // The limits apply to the unrounded number, so 7.2 is refused and not rounded down to 7.
  if (frame::IsPlainNumber(typed) && v >= 0 && v <= kMaxCategory) {
    holeCategory_ = static_cast<int32_t>(rt::Round(v));
  } else {
    rt::Beep();
  }
  F_Hc.SetText(rt::CStr(holeCategory_));
}

// Keeps the hole row's selection to that single row. Callers set startRow_ from the grid's current
// row first, since it is what gets selected here. A click on the row's label turns column 0 into
// column 1, so it edits the diameter in inches.
void LAYVPSTK::LimitHoleRowSelection() {
  if (F_Layer.Row() != kHoleRow) return;
  if (column_ == 0) column_ = 1;
  F_Layer.SetSelStartRow(startRow_);
  F_Layer.SetSelEndRow(startRow_);
  F_Layer.SetSelStartCol(1);
  F_Layer.SetSelEndCol(3);
}

void LAYVPSTK::F_Layer_MouseUp() {
  // Worked out before startRow_ is updated and before the selection is narrowed below. For a layer
  // row the end is at least row 2, so a drag that ends on the header or hole row stops at the
  // first layer.
  endRow_ = F_Layer.Row() == kHoleRow ? startRow_ : std::max(F_Layer.SelEndRow(), 2);
  startRow_ = F_Layer.Row();
  column_ = F_Layer.Col();
  LimitHoleRowSelection();
  if (column_ > 0) EditViaCells(startRow_, column_, endRow_);
}

// The two kinds of column act differently: shapes flip at once for every layer row in the range,
// whichever end comes first, while a size only opens F_InPut and is stored later by
// CommitViaCells.
void LAYVPSTK::EditViaCells(int32_t startRow, int32_t column, int32_t endRow) {
  if (column == kShapeColumn) {
    ViaLayerValues& t = ViaLayerTable();
    for (int32_t r = std::min(startRow, endRow); r <= std::max(startRow, endRow); ++r) {
      if (r <= kHoleRow || r > kLastRow) continue;
      int32_t& shape = t[static_cast<size_t>(r - 1)];
      // Each row flips by itself, so a mixed selection swaps its shapes and does not become
      // uniform.
      shape = shape != 0 ? 0 : 1;
      // Round pads keep an even size: a square pad of 30481 becomes 30480 when turned round.
      if (shape == 0) t[static_cast<size_t>(r + 30)] = t[static_cast<size_t>(r + 30)] / 2 * 2;
      ShowViaRow(r);
    }
    return;
  }
  F_InPut.SetText(F_Layer.TextMatrix(startRow, column));
  F_Itext.SetCaption((startRow == kHoleRow ? frame::GetMessageText("Hole diameter", "14132")
                                           : frame::GetMessageText("Pad size", "14168")) +
                     (column == 1 ? " (inch):" : " (mm):"));
  F_Itext.SetVisible(true);
  F_InPut.SetVisible(true);
  // The grid is locked while the box is open because CommitViaCells takes its rows from the grid's
  // selection and its unit from column_.
  EnableGrid(false);
  F_InPut.SetFocus();
}

void LAYVPSTK::CommitViaCells() {
  // After Enter has committed and hidden the box, the loss of focus can call this again; the
  // hidden box ends that second call.
  if (!F_InPut.Visible()) return;
  const int32_t last = std::max(F_Layer.SelStartRow(), F_Layer.SelEndRow());
  // The hole row is edited alone: a selection dragged from layer rows up to
  // it sizes those layers' pads, never the drill.
  const int32_t first = std::max(std::min(F_Layer.SelStartRow(), F_Layer.SelEndRow()),
                                 last > kHoleRow ? kHoleRow + 1 : kHoleRow);
  const std::string typed = rt::Trim(F_InPut.Text());
  // Column 1 is in inches and column 2 in millimetres: 0.012 typed in column 1 becomes 0.3048 mm,
  // or 30480 units.
  const double value = frame::ValLocale(typed) / (column_ == 1 ? kInchFactor : 1.0) * 100000.0;
  // Text that is no number sizes nothing (it would read as 0).
  const bool number = frame::IsPlainNumber(typed);
  bool error = !number;
  ViaLayerValues& t = ViaLayerTable();
  for (int32_t r = first; number && r <= last; ++r) {
    if (r < kHoleRow || r > kLastRow) continue;
    // A row already showing the typed text keeps its size: the cell shows it
    // rounded (a 12 mil drill as 0.305 mm), and reading that back would
    // change the hole or pad of a cell only opened.
    if (typed == rt::Trim(F_Layer.TextMatrix(r, column_))) continue;
    double v = rt::Round(value);
    // Evened before the limit is tested, so 5080001 passes as 5080000 on a round pad but is
    // refused on a square one.
    if (IsRoundPad(r)) v = std::trunc(v / 2) * 2;
    if (v < 0 || v > kMaxSize) {
      error = true;
    } else {
      t[static_cast<size_t>(r + 30)] = static_cast<int32_t>(v);
    }
    // Redrawn after a refusal too; the row then shows its unchanged size.
    ShowViaRow(r);
  }
  F_Itext.SetVisible(false);
  F_InPut.SetVisible(false);
  EnableGrid(true);
  if (error) rt::Beep();
}

// Accept is locked along with the grid, so the pad stack cannot be written while a typed size has
// yet to reach the table.
void LAYVPSTK::EnableGrid(bool enabled) {
  F_Layer.SetEnabled(enabled);
  F_Accept.SetEnabled(enabled);
  F_Cancel.SetEnabled(enabled);
}

void LAYVPSTK::F_Accept_Click() {
  record_.holeCategory = holeCategory_;
  record_.holeDiameter = ViaLayerTable()[kViaHoleDiameter];
  const auto& table = Vias().viaPadStackTable;
  const int32_t padStack = viaNumber_ > 0 && viaNumber_ < static_cast<int32_t>(table.size())
                               ? table[static_cast<size_t>(viaNumber_)]
                               : 0;
  int32_t error = 0;
  WriteViaPadStack(error, padStack, record_, airGap_);
  // The window closes whether or not the write succeeded; only accepted_ tells the caller which it
  // was.
  accepted_ = error == 0;
  Hide();
}

bool ShowViaPadStackDialog() {
  LAYVPSTK form;
  frame::ShowModalDialog(form);
  return form.Accepted();
}

}  // namespace layed

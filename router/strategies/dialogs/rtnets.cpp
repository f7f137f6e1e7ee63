/*
 * Shows the selected nets in a table and changes their route, width, via and fanout for a block of
 * rows. The name pattern and type filter decide the selection: ApplyNetSelection has the engine
 * rebuild it and ShowRow fills each line. The current column gives the edit box its meaning, so a
 * click runs ShowColumnChoices and a pick or Enter runs ApplyDataBox. Net changes go to the engine
 * at once by row position, and Close(true) saves its buffer. NetDialogState carries the current
 * row and the window flags to the companion windows.
 */
#include "router/strategies/dialogs/rtnets.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/user/user.h"
#include "platform/runtime/win32/screen.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"
#include "router/strategies/dialogs/dialog_lengths.h"
#include "router/strategies/dialogs/rtsetlay.h"
#include "router/strategies/dialogs/rtvpairs.h"

namespace layrt {

namespace {

// The numbers are both grid columns and positions in kColumns, so the two must keep one order.
// IsPerNetColumn also needs kRoute to kFanout to stay adjacent.
enum Column : int32_t { kName, kType, kRoute, kWidth, kVia, kFanout };

// The header heads the grid column; the label stands beside the edit box while that column is
// current. Each tag goes to GetMessageText with its text.
struct ColumnDesign {
  const char* header;
  const char* headerTag;
  int32_t width;
  const char* label;
  const char* labelTag;
};

constexpr std::array<ColumnDesign, 6> kColumns = {{
    {"Name", "99912", 950, "Select Name", "16218"},
    {"Type", "16305", 550, "Select Type", "991195"},
    {"Route", "991119", 650, "Change Route", "1636"},
    {"Width", "991401", 750, "Change Width", "1638"},
    {"Via", "991392", 350, "Change ViaPadstack", "1637"},
    {"Fanout", "16104", 600, "Change Fanout", "1635"},
}};

// ApplyDataBox knows these entries by the " - " after the first character and takes that character
// as the wildcard, so new entries need the same form.
constexpr std::array<const char*, 4> kWildcards = {"* - Symbols", "? - Symbol", "! - Letter", "# - Number"};
// The position is the filter number: Any is 0, Signal 1 and Power 2.
constexpr std::array<const char*, 3> kClasses = {"Any", "Signal", "Power"};

// Status bits of a net row.
constexpr int32_t kNotRoutedBit = 4;
constexpr int32_t kFanoutBit = 16;
constexpr int16_t kEnter = 13;

// These columns change single nets and so need a non-empty selection; Name and Type change the
// selection itself and work without one.
bool IsPerNetColumn(int32_t c) { return c >= kRoute && c <= kFanout; }

}  // namespace

// Created on the first call and kept after the dialog closes, so the current row outlives one
// opening.
NetDialogState& NetDialog() {
  static NetDialogState state;
  return state;
}

const rt::Form& NetsDialogForm() { return rt::Default<RtNetsDialog>(); }

// The flags are tested first, so a companion window that is not shown is left alone.
void RefreshCompanionWindows() {
  if (NetDialog().LayersWindowShown) rt::Default<RTSetLay>().RefreshLayersWindow();
  if (NetDialog().PairsWindowShown) rt::Default<RTVPairs>().RefreshPairsWindow();
}

RtNetsDialog::RtNetsDialog() : rt::Form("RtNetsDialog") {
  SetCaption("Nets parameters:");
  SetTag("16148");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 4200, 5400);
  frame::PlaceControls({
      {NetTbl, "", "", 60, 60, 3960, 3000},
      {DataLabel, "", "", 60, 3120, 1900, 255},
      {DataBox, "", "", 2040, 3120, 1980, 315},
      {NetNumberLabel, "Number of Nets", "16153", 60, 3540, 1900, 255},
      {NetNumber, "", "", 2040, 3540, 900, 255},
      {SelectedLabel, "Selected", "991198", 60, 3840, 1900, 255},
      {SelectedNumber, "", "", 2040, 3840, 900, 255},
      {BuLayers, "Layers", "99809", 60, 4260, 975, 375},
      {BuPaiers, "Pairs", "16163", 1080, 4260, 975, 375},
      {ButAccept, "Accept", "99177", 2100, 4260, 975, 375},
      {ButCancel, "Cancel", "99388", 3120, 4260, 975, 375},
  });
  ButCancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  NetTbl.Click.connect([this] { NetTbl_Click(); });
  NetTbl.DblClick.connect([this] { NetTbl_DblClick(); });
  // A block selection never spans columns.
  NetTbl.MouseUp.connect([this](int16_t, int16_t, float, float) {
    NetTbl.SetSelStartCol(NetTbl.Col());
    NetTbl.SetSelEndCol(NetTbl.Col());
  });
  DataBox.KeyPress.connect([this](int16_t& key) { DataBox_KeyPress(key); });
  DataBox.Change.connect([this] {
    // The text counts as a pattern only after a key press that ApplyDataBox has not yet dealt
    // with. Text that the code puts into the box at other times leaves the pattern alone.
    if (NetTbl.Col() == kName && typed_) Settings().netPattern = DataBox.Text();
  });
  DataBox.Click.connect([this] { ApplyDataBox(); });
  BuLayers.Click.connect([] {
    NetDialogState& d = NetDialog();
    // The button works as a switch: a second press unloads the window. The first press also fills
    // it, because later refreshes come only with a new row or selection.
    if (d.LayersWindowShown) {
      rt::Default<RTSetLay>().Unload();
      d.LayersWindowShown = false;
      return;
    }
    rt::Default<RTSetLay>().Show(0);
    d.LayersWindowShown = true;
    rt::Default<RTSetLay>().RefreshLayersWindow();
  });
  BuPaiers.Click.connect([] {
    NetDialogState& d = NetDialog();
    if (d.PairsWindowShown) {
      rt::Default<RTVPairs>().Unload();
      d.PairsWindowShown = false;
      return;
    }
    rt::Default<RTVPairs>().Show(0);
    d.PairsWindowShown = true;
    rt::Default<RTVPairs>().RefreshPairsWindow();
  });
  ButAccept.Click.connect([this] { Close(true); });
  ButCancel.Click.connect([this] { Close(false); });
}

void RtNetsDialog::Form_Load() {
  NetDialogState& d = NetDialog();
  engine::LRT_GetNumberOfNets(&d.TotalNetCount);
  NetNumber.SetCaption(rt::CStr(d.TotalNetCount));
  d.LayersWindowShown = d.PairsWindowShown = false;
  // Prepares the buffer before a row is read or changed. Close(true) saves from it, and cancelling
  // skips that save.
  engine::LRT_InitAllNetsToBuffer();
  rt::ScreenObject& screen = rt::Screen();
  // Places the form 1500 left of centre: a screen width of 15360 and a form width of 4200 give
  // 5580 - 1500 = 4080.
  SetLeft((screen.Width() - Width()) / 2 - 1500);
  SetTop((screen.Height() - Height()) / 2);
  NetTbl.SetCols(6);
  NetTbl.SetRows(2);
  NetTbl.SetFixedRows(1);
  NetTbl.SetFixedCols(0);
  DataLabel.SetCaption(frame::GetMessageText("Select any column", "16217"));
  // Gives a usable row number even when the selection below turns out empty, as ApplyNetSelection
  // sets it only when it finds nets.
  if (d.CurrentNetRow == 0) d.CurrentNetRow = 1;
  for (int32_t c = 0; c < 6; ++c) {
    const ColumnDesign& col = kColumns[static_cast<size_t>(c)];
    NetTbl.SetFixedAlignment(c, 2);
    NetTbl.SetColAlignment(c, 2);
    NetTbl.SetColWidth(c, col.width);
    NetTbl.SetTextMatrix(0, c, frame::GetMessageText(col.header, col.headerTag));
  }
  // Needs the columns set up above. It leaves the cursor on the header row when nets were found,
  // hence the move to row 1 afterwards.
  ApplyNetSelection();
  NetTbl.SetRow(1);
  NetTbl.SetCol(kName);
}

void RtNetsDialog::ApplyNetSelection() {
  NetDialogState& d = NetDialog();
  RouterSettings& s = Settings();
  s.netPattern = rt::Trim(s.netPattern);
  // An empty or blank pattern selects by "*", and the setting is changed to match.
  if (s.netPattern.empty()) s.netPattern = "*";
  int32_t spare = 0;
  d.SelectedNetCount = 0;
  engine::LRT_ReInitSelectedNets(s.netTypeFilter, s.netPattern.c_str(), &d.SelectedNetCount, &spare);
  SelectedNumber.SetCaption(rt::CStr(d.SelectedNetCount));
  // Old texts are cleared while the old row count still holds, so the row that stays for an empty
  // selection is blank.
  for (int32_t r = 1; r < NetTbl.Rows(); ++r)
    for (int32_t c = 0; c < 6; ++c) NetTbl.SetTextMatrix(r, c, "");
  NetTbl.SetRow(1);
  NetTbl.SetCol(kName);
  NetTbl.SetSelStartRow(1);
  NetTbl.SetSelEndRow(1);
  NetTbl.SetSelStartCol(kName);
  NetTbl.SetSelEndCol(kName);
  if (d.SelectedNetCount <= 0) {
    d.SelectedNetCount = 0;
    // The header and one blank row remain.
    NetTbl.SetRows(2);
    // The companions name no net then: they show none.
    RefreshCompanionWindows();
    return;
  }
  NetTbl.SetRows(d.SelectedNetCount + 1);
  // Set before the refresh, since the companion windows show the net of this row.
  d.CurrentNetRow = 1;
  RefreshCompanionWindows();
  NetTbl.SetTopRow(1);
  for (int32_t r = 1; r <= d.SelectedNetCount; ++r) ShowRow(r);
  NetTbl.SetRow(0);
  NetTbl.SetCol(kName);
}

// Engine positions start at 1 and the header is grid row 0, so one number serves for both. The
// position must lie within the selection.
void RtNetsDialog::ShowRow(int32_t position) {
  // Zero-filled, and turned into a string up to its first null character.
  std::array<char, engine::kEngineNameBytes> name{};
  int32_t enabled = 0, width = 0, via = 0;
  int16_t power = 0, fanout = 0;
  engine::LRT_GetNetsRowData(position, name.data(), &enabled, &width, &via, &power, &fanout);
  const std::array<std::string, 6> cells = {std::string(name.data()),
                                            power != 0 ? "Power" : "Signal",
                                            enabled != 0 ? "Enable" : "Disable",
                                            ShownLength(width),
                                            "#" + rt::CStr(via),
                                            fanout != 0 ? "Yes" : "No"};
  for (int32_t c = 0; c < 6; ++c) NetTbl.SetTextMatrix(position, c, cells[static_cast<size_t>(c)]);
}

// The edit box's list and text for a column, as a click on it sets them.
void RtNetsDialog::ShowColumnChoices(int32_t col) {
  const ColumnDesign& design = kColumns[static_cast<size_t>(col)];
  DataLabel.SetCaption(frame::GetMessageText(design.label, design.labelTag));
  DataBox.Clear();
  // Without nets the list stays empty, though the label still names the column.
  if (IsPerNetColumn(col) && NetDialog().SelectedNetCount == 0) return;
  const std::string cell = NetTbl.TextMatrix(NetTbl.Row(), col);
  switch (col) {
    case kName:
      for (const char* w : kWildcards) DataBox.AddItem(w);
      // Name and Type show the setting in force and not the clicked cell, because a choice there
      // applies to the whole selection.
      DataBox.SetText(Settings().netPattern);
      return;
    case kType: {
      for (const char* c : kClasses) DataBox.AddItem(c);
      const int32_t k = Settings().netTypeFilter;
      // A filter outside 0 to 2 shows as "Any" instead of reading past the array.
      DataBox.SetText(kClasses[static_cast<size_t>(k >= 0 && k <= 2 ? k : 0)]);
      return;
    }
    case kRoute:
      DataBox.AddItem("Enable");
      DataBox.AddItem("Disable");
      break;
    case kWidth: FillLengthList(DataBox, StandardWidths()); break;
    case kVia:
      for (int32_t v = 1; v <= 7; ++v) DataBox.AddItem("#" + rt::CStr(v));
      break;
    default:
      DataBox.AddItem("Yes");
      DataBox.AddItem("No");
      break;
  }
  DataBox.SetText(cell);
}

void RtNetsDialog::NetTbl_Click() {
  NetDialogState& d = NetDialog();
  const int32_t row = NetTbl.Row();
  // Only a row of the selection names a net for the companion windows.
  if (row >= 1 && row <= d.SelectedNetCount && row != d.CurrentNetRow) {
    d.CurrentNetRow = row;
    RefreshCompanionWindows();
  }
  ShowColumnChoices(NetTbl.Col());
}

void RtNetsDialog::NetTbl_DblClick() {
  const int32_t row = NetTbl.Row(), col = NetTbl.Col();
  if (IsPerNetColumn(col) && NetDialog().SelectedNetCount == 0) return;
  ShowColumnChoices(col);
  switch (col) {
    case kName:
      // The clicked name only becomes the pattern here; the table keeps its selection until the
      // pattern is applied with Enter.
      Settings().netPattern = NetTbl.TextMatrix(row, kName);
      DataBox.SetText(Settings().netPattern);
      RT_TRY(DataBox.SetFocus());
      break;
    case kType:
    case kWidth:
    case kVia: RT_TRY(DataBox.SetFocus()); break;
    default:
      if (row >= 1) ToggleCell(row, col);
      break;
  }
}

// Route and Fanout toggle on a double click, the net row following.
void RtNetsDialog::ToggleCell(int32_t row, int32_t col) {
  const bool route = col == kRoute;
  // The cell's text is the state that gets toggled, so these words must match those in ShowRow,
  // ShowColumnChoices and ApplyDataBox exactly.
  const char* on = route ? "Enable" : "Yes";
  const char* off = route ? "Disable" : "No";
  const bool wasOn = NetTbl.TextMatrix(row, col) == on;
  NetTbl.SetTextMatrix(row, col, wasOn ? off : on);
  const int32_t bit = route ? kNotRoutedBit : kFanoutBit;
  // Route enabled clears the not-routed bit; fanout sets the fanout bit.
  const bool setBit = route ? wasOn : !wasOn;
  // A positive number sets the bit and a negative one clears it. A route showing "Enable" turns to
  // "Disable" and sends 4; a fanout showing "No" turns to "Yes" and sends 16.
  engine::LRT_ChangeStatusNet(row, setBit ? bit : -bit);
  DataBox.SetText(NetTbl.TextMatrix(row, col));
}

void RtNetsDialog::DataBox_KeyPress(int16_t& key) {
  const int32_t col = NetTbl.Col();
  // Only a name pattern or a width is taken from typed text; the other columns take a choice from
  // the list.
  if (col != kName && col != kWidth) return;
  typed_ = true;
  if (key != kEnter) return;
  key = 0;
  ApplyDataBox();
}

void RtNetsDialog::ApplyDataBox() {
  NetDialogState& d = NetDialog();
  const int32_t col = NetTbl.Col();
  const int32_t previousRow = NetTbl.Row();
  const std::string text = DataBox.Text();
  // Keeps the header and rows past the selection away from the engine: a block from 0 to 5 with 3
  // nets becomes 1 to 3.
  const int32_t first = std::max(1, NetTbl.SelStartRow());
  const int32_t last = std::min(d.SelectedNetCount, NetTbl.SelEndRow());
  auto setCells = [&](const std::string& cell) {
    for (int32_t r = first; r <= last; ++r) NetTbl.SetTextMatrix(r, col, cell);
  };
  switch (col) {
    case kName:
      typed_ = false;
      // A wildcard entry extends the pattern and does not select yet: "* - Symbols" turns "AB"
      // into "AB*", which the user can go on editing until Enter.
      if (text.size() >= 4 && text.compare(1, 3, " - ") == 0) {
        Settings().netPattern += text[0];
        DataBox.SetText(Settings().netPattern);
        return;
      }
      Settings().netPattern = text;
      ApplyNetSelection();
      RefreshCompanionWindows();
      break;
    case kType:
      Settings().netTypeFilter = text == kClasses[0] ? 0 : text == kClasses[1] ? 1 : 2;
      ApplyNetSelection();
      // ApplyNetSelection moved the cursor to the Name column. Going back to Type lets the next
      // pick in the box count as a type again.
      NetTbl.SetRow(1);
      NetTbl.SetCol(kType);
      return;
    case kRoute:
      if (d.SelectedNetCount == 0) return;
      setCells(text);
      for (int32_t r = first; r <= last; ++r)
        engine::LRT_ChangeStatusNet(r, text == "Enable" ? -kNotRoutedBit : kNotRoutedBit);
      break;
    case kWidth: {
      if (d.SelectedNetCount == 0) return;
      typed_ = false;
      const double w = FieldLength(DataBox, StandardWidths());
      // Tested before a cell or net is touched, so a refused width changes no row.
      if (!IsDialogLength(w)) {
        rt::Beep();
        return;
      }
      // The box is rewritten first and then copied, so the cells show the length in the same form
      // as the box.
      DataBox.SetText(ShownLength(w));
      setCells(DataBox.Text());
      for (int32_t r = first; r <= last; ++r) engine::LRT_ChangeWidthNet(r, WholeUnits(w));
      break;
    }
    // The number is the text after its first character: "#3" gives 3, and an empty text gives 0.
    case kVia: {
      if (d.SelectedNetCount == 0) return;
      // A via type the design holds no via for is refused: its rows keep
      // the via they show.
      const int32_t via = text.empty() ? 0 : rt::CLng(rt::Val(text.substr(1)));
      bool refused = false;
      // Each row stands alone: accepted rows change even when others in the block are refused.
      for (int32_t r = first; r <= last; ++r) {
        if (engine::LRT_ChangeViaNet(r, via))
          NetTbl.SetTextMatrix(r, col, text);
        else
          refused = true;
      }
      if (refused) {
        // Fetched once after the loop, however many rows were refused. The box then returns to the
        // via of the cursor's row.
        FetchRouterError();
        DataBox.SetText(NetTbl.TextMatrix(previousRow, col));
      }
      break;
    }
    default:
      if (d.SelectedNetCount == 0) return;
      setCells(text);
      for (int32_t r = first; r <= last; ++r)
        engine::LRT_ChangeStatusNet(r, text == "Yes" ? kFanoutBit : -kFanoutBit);
      break;
  }
  // A new selection may be shorter. From row 9, three nets leave 4 rows and the cursor lands on
  // row 3; an empty selection leaves it on row 1.
  NetTbl.SetRow(std::min(previousRow, NetTbl.Rows() - 1));
}

// Both buttons end here and differ only in the save. The name pattern and type filter are not put
// back on Cancel, since they were written to the settings directly.
void RtNetsDialog::Close(bool accept) {
  NetDialogState& d = NetDialog();
  if (accept) engine::LRT_SaveAllNetsFromBuffer();
  // Enabled before this form goes, because Windows cannot activate a disabled window and the focus
  // could pass to another application.
  rt::Default<RTMAIN>().SetEnabled(true);
  // Existence is tested first, so the default instance is reached only where there is one.
  if (rt::Exists<RTSetLay>() && rt::Default<RTSetLay>().Loaded()) rt::Default<RTSetLay>().Unload();
  if (rt::Exists<RTVPairs>() && rt::Default<RTVPairs>().Loaded()) rt::Default<RTVPairs>().Unload();
  d.LayersWindowShown = d.PairsWindowShown = false;
  Unload();
}

}  // namespace layrt

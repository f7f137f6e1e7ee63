/*
 * Lists the pin-to-pin connections of the net table's current net and lets routed ones be fixed or
 * released. Form_Load only lays out the two grids and places the window; RefreshPairsWindow fills
 * in the data and has to be called again when the current net changes. A double click reads the
 * state from the cell texts, updates the cell and sends the change to the engine at once.
 */
#include "router/strategies/dialogs/rtvpairs.h"

#include <array>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtdefdll.h"
#include "router/strategies/dialogs/net_dialog_state.h"

namespace layrt {

namespace {

// The default header text and its message tag go together to GetMessageText, which supplies the
// text shown.
struct ColumnDesign {
  const char* header;
  const char* tag;
  int32_t width;
};

constexpr std::array<ColumnDesign, 6> kPairColumns = {{
    {"Component", "99460", 950},
    {"Pin", "991037", 350},
    {"Component", "99460", 950},
    {"Pin", "991037", 350},
    {"Fixed", "99696", 450},
    {"Done", "16188", 600},
}};
// Each group heading sits over two columns of the pairs table, so a node's 1300 is 950 + 350,
// Component plus Pin. Change the widths of both tables together.
constexpr std::array<ColumnDesign, 3> kHeadColumns = {{
    {"Node one", "16151", 1300},
    {"Node two", "16152", 1300},
    {"Parameters", "16165", 1065},
}};
constexpr int32_t kColFixed = 4, kColDone = 5;

// These words are also compared in PairsTbl_DblClick, so a change of wording has to be made there
// too.
const char* YesNo(int32_t flag) { return flag == 1 ? "Yes" : "No"; }

}  // namespace

RTVPairs::RTVPairs() : rt::Form("RTVPairs") {
  SetCaption("Pin to Pin Pairs:");
  SetTag("16167");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 4000, 4300);
  frame::PlaceControls({
      {NetNameLabel, "Net Name:", "16146", 60, 60, 1500, 255},
      {NetName, "", "", 1620, 60, 2200, 255},
      {PairsNumLabel, "Number of pairs:", "16154", 60, 360, 1500, 255},
      {PairsNum, "", "", 1620, 360, 900, 255},
      {PairsHead, "", "", 60, 700, 3760, 260},
      {PairsTbl, "", "", 60, 960, 3760, 2640},
      {BuClose, "Close", "99422", 1440, 3720, 975, 375},
  });
  BuClose.SetDefault(true);
  BuClose.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  PairsTbl.DblClick.connect([this] { PairsTbl_DblClick(); });
  BuClose.Click.connect([this] {
    NetDialog().PairsWindowShown = false;
    Unload();
  });
}

void RTVPairs::Form_Load() {
  PairsHead.SetCols(6);
  PairsHead.SetRows(1);
  PairsHead.SetFixedCols(0);
  for (int32_t c = 0; c < 3; ++c) {
    const ColumnDesign& h = kHeadColumns[static_cast<size_t>(c)];
    PairsHead.SetColWidth(c, h.width);
    PairsHead.SetFixedAlignment(c, 2);
    PairsHead.SetTextMatrix(0, c, frame::GetMessageText(h.header, h.tag));
  }
  PairsTbl.SetCols(6);
  PairsTbl.SetRows(2);
  PairsTbl.SetFixedRows(1);
  PairsTbl.SetFixedCols(0);
  for (int32_t c = 0; c < 6; ++c) {
    const ColumnDesign& p = kPairColumns[static_cast<size_t>(c)];
    PairsTbl.SetColWidth(c, p.width);
    PairsTbl.SetFixedAlignment(c, 2);
    PairsTbl.SetColAlignment(c, 2);
    PairsTbl.SetTextMatrix(0, c, frame::GetMessageText(p.header, p.tag));
  }
  const rt::Form& nets = NetsDialogForm();
  // Placed against the right edge of the nets window, with the tops level.
  SetLeft(nets.Left() + nets.Width());
  SetTop(nets.Top());
}

void RTVPairs::RefreshPairsWindow() {
  const NetDialogState& d = NetDialog();
  if (d.SelectedNetCount <= 0) {
    NetName.SetCaption(" ");
    PairsNum.SetCaption(" ");
    // Two rows are the minimum kept: the fixed header and one data row, which is then blanked to
    // remove the previous net's values.
    PairsTbl.SetRows(2);
    for (int32_t c = 0; c < 6; ++c) PairsTbl.SetTextMatrix(1, c, "");
    return;
  }
  // The buffer starts zeroed, so the caption is empty if the engine writes no name.
  std::array<char, engine::kEngineNameBytes> name{};
  engine::LRT_GetNetsName(d.CurrentNetRow, name.data());
  NetName.SetCaption(name.data());
  int32_t pins = 0;
  // The engine's number is one more than the number of pairs. With 4, the table gets 4 rows
  // including the header, the label shows 3, and the loop reads pairs 1 to 3; with 0 or 1 the
  // label shows 0 and the loop does not run.
  engine::LRT_GetNumberOfPairs(d.CurrentNetRow, &pins);
  // One blank data row when the net has no connection.
  PairsTbl.SetRows(pins > 1 ? pins : 2);
  if (pins <= 1) {
    for (int32_t c = 0; c < 6; ++c) PairsTbl.SetTextMatrix(1, c, "");
  }
  PairsNum.SetCaption(rt::CStr(pins > 0 ? pins - 1 : 0));
  for (int32_t k = 1; k < pins; ++k) {
    std::array<char, engine::kEngineNameBytes> first{}, second{};
    int32_t pin1 = 0, pin2 = 0;
    int16_t fixed = 0, routed = 0;
    engine::LRT_GetPairsParam(d.CurrentNetRow, k, first.data(), &pin1, second.data(), &pin2, &fixed, &routed);
    const std::array<std::string, 6> cells = {first.data(),   rt::CStr(pin1), second.data(),
                                              rt::CStr(pin2), YesNo(fixed),   YesNo(routed)};
    // Pair k goes in row k, and the double click relies on this when it passes the row number to
    // the engine as the pair number.
    for (int32_t c = 0; c < 6; ++c) PairsTbl.SetTextMatrix(k, c, cells[static_cast<size_t>(c)]);
  }
}

void RTVPairs::PairsTbl_DblClick() {
  const int32_t k = PairsTbl.Row();
  // Ignores the header row, columns other than Fixed, and the blank table shown while no net is
  // selected.
  if (k < 1 || PairsTbl.Col() != kColFixed || NetDialog().SelectedNetCount <= 0) return;
  // Only routed connections can be fixed or released.
  if (PairsTbl.TextMatrix(k, kColDone) != "Yes") return;
  const bool fix = PairsTbl.TextMatrix(k, kColFixed) == "No";
  PairsTbl.SetTextMatrix(k, kColFixed, fix ? "Yes" : "No");
  engine::LRT_SetPairsFixParam(NetDialog().CurrentNetRow, k, fix ? 1 : 0);
}

}  // namespace layrt

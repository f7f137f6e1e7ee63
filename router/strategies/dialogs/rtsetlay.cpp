/*
 * Shows a Yes/No routing permission per layer for the net table's current net and lets a double
 * click flip it. Form_Load makes one row for each layer from 2 to 29 that has a routing direction
 * in the settings, then RefreshLayersWindow reads the net's flags from the engine into the shared
 * NetLayerFlags array. A double click writes that array straight back, so there is no Accept step,
 * and a refresh must have loaded the current net's flags first.
 */
#include "router/strategies/dialogs/rtsetlay.h"

#include <algorithm>
#include <string>

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtdefdll.h"
#include "router/frontend/rtglobal.h"
#include "router/strategies/dialogs/net_dialog_state.h"

namespace layrt {

namespace {

constexpr int32_t kRowHeight = 240;
constexpr int32_t kGridTop = 60;

}  // namespace

// One array serves every caller; the reference gives direct write access to it.
std::array<int32_t, 32>& NetLayerFlags() {
  static std::array<int32_t, 32> flags{};
  return flags;
}

RTSetLay::RTSetLay() : rt::Form("RTSetLay") {
  SetCaption("Layers:");
  SetTag("99810");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 2400, 2000);
  frame::PlaceControls({
      {LayTbl, "", "", 60, kGridTop, 2220, 773},
      {BuClose, "Close", "99422", 60, 933, 950, 375},
  });
  BuClose.SetDefault(true);
  BuClose.SetCancel(true);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  LayTbl.DblClick.connect([this] { LayTbl_DblClick(); });
  BuClose.Click.connect([this] {
    NetDialog().LayersWindowShown = false;
    Unload();
  });
}

void RTSetLay::Form_Load() {
  LayTbl.SetCols(2);
  LayTbl.SetFixedRows(1);
  LayTbl.SetFixedCols(1);
  LayTbl.SetFixedAlignment(0, 0);
  LayTbl.SetColWidth(0, static_cast<int32_t>(rt::Round(LayTbl.ColWidth(0) * 2.5)));
  LayTbl.SetColWidth(1, 600);
  LayTbl.SetFixedAlignment(1, 2);
  LayTbl.SetColAlignment(1, 2);
  LayTbl.SetTextMatrix(0, 0, "");
  LayTbl.SetTextMatrix(0, 1, frame::GetMessageText("Route", "991119"));
  // The row list is rebuilt on each load, so it follows the directions set at that moment.
  rowLayers_.clear();
  for (int32_t layer = 2; layer <= 29; ++layer)
    if (Settings().direction[static_cast<size_t>(layer)] != 0) rowLayers_.push_back(layer);
  const int32_t rows = static_cast<int32_t>(rowLayers_.size()) + 1;
  LayTbl.SetRows(rows);
  const bool scrolls = rows > 9;
  // Up to nine rows the grid grows with its content, so five rows give 5 * 257 + 2 = 1287. From
  // ten rows on it stays at 2058, the height of eight rows, and scrolls.
  const int32_t gridHeight = scrolls ? 2058 : rows * 257 + 2;
  LayTbl.SetHeight(gridHeight);
  BuClose.SetWidth(scrolls ? 1200 : 950);
  BuClose.SetTop(kGridTop + gridHeight + 100);
  SetHeight(gridHeight + 800);
  const rt::Form& nets = NetsDialogForm();
  // Sits against the left side of the nets window, but not past coordinate 0 when there is too
  // little room.
  SetLeft(std::max(0.0f, nets.Left() - Width()));
  SetTop(nets.Top());
  for (int32_t i = 1; i < rows; ++i) {
    LayTbl.SetRowHeight(i, kRowHeight);
    LayTbl.SetTextMatrix(
        i, 0, frame::LayerTable()[static_cast<size_t>(rowLayers_[static_cast<size_t>(i - 1)])].Name);
  }
  RefreshLayersWindow();
}

void RTSetLay::RefreshLayersWindow() {
  const bool netShown = NetDialog().SelectedNetCount > 0;
  if (netShown) engine::LRT_GetLayers(NetDialog().CurrentNetRow, NetLayerFlags().data());
  for (size_t i = 0; i < rowLayers_.size(); ++i) {
    const int32_t row = static_cast<int32_t>(i) + 1;
    if (!netShown) {
      LayTbl.SetTextMatrix(row, 1, "");
      continue;
    }
    const int32_t flag = NetLayerFlags()[static_cast<size_t>(rowLayers_[i])];
    if (flag == 0 || flag == 1) LayTbl.SetTextMatrix(row, 1, flag == 1 ? "Yes" : "No");
  }
}

void RTSetLay::LayTbl_DblClick() {
  const int32_t row = LayTbl.Row();
  if (NetDialog().SelectedNetCount == 0 || row < 1 || row > static_cast<int32_t>(rowLayers_.size())) return;
  const size_t layer = static_cast<size_t>(rowLayers_[static_cast<size_t>(row - 1)]);
  // The cell text is the state tested here: only "No" turns into "Yes", and other text turns into
  // "No".
  const bool allow = LayTbl.TextMatrix(row, 1) == "No";
  LayTbl.SetTextMatrix(row, 1, allow ? "Yes" : "No");
  NetLayerFlags()[layer] = allow ? 1 : 0;
  // The whole array is sent, so layers without a row go back with the flags last read from the
  // engine.
  engine::LRT_SetLayers(NetDialog().CurrentNetRow, NetLayerFlags().data());
}

}  // namespace layrt

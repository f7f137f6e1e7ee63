/*
 * Edits which copper layers are visible and which one is drawn on top, using private copies of the
 * settings. Form_Load fills upper_ and visible_ and draws all 32 rows through ShowRow; double
 * clicks change the copies and redraw the affected rows. Settings change only on Accept, while
 * Cancel drops the copies and sets CancelF10 on the main form.
 */
#include "router/strategies/dialogs/rtvlayer.h"

#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "router/frontend/rtglobal.h"
#include "router/frontend/rtmain.h"

namespace layrt {

namespace {

constexpr int32_t kColVisible = 1, kColUpper = 2;

// Only the copper layers 2..29 can be shown or put on top.
bool IsCopperLayer(int32_t layer) { return layer >= 2 && layer <= 29; }

}  // namespace

RTVLayer::RTVLayer() : rt::Form("RTVLayer") {
  SetCaption("Layer display status:");
  SetTag("16120");
  SetBorderStyle(3);
  SetControlBox(false);
  SetMinButton(false);
  SetMaxButton(false);
  Move(0, 0, 3600, 6600);
  frame::PlaceControls({
      {LayerFrame, "Status of layers: ", "16248", 120, 60, 3240, 5400},
      {LayerGrid, "", "", 120, 300, 3000, 4980},
      {BuAccept, "Accept", "99177", 120, 5640, 1500, 375},
      {BuCancel, "Cancel", "99388", 1860, 5640, 1500, 375},
  });
  BuAccept.SetDefault(true);
  BuCancel.SetCancel(true);
  // One header row plus 32 layers, so layer n is always in row n + 1.
  LayerGrid.SetRows(33);
  LayerGrid.SetCols(3);
  frame::ConnectModalDialog(
      *this, [this] { Form_Load(); }, [] {});
  LayerGrid.DblClick.connect([this] { LayerGrid_DblClick(); });
  BuAccept.Click.connect([this] {
    RouterSettings& s = Settings();
    s.upperLayer = upper_;
    for (int32_t n = 0; n < 32; ++n)
      if (IsCopperLayer(n)) s.layerVisible[static_cast<size_t>(n)] = visible_[static_cast<size_t>(n)];
    Hide();
  });
  BuCancel.Click.connect([this] {
    // Leaves a mark on the main form that the dialog ended by Cancel; Accept does not touch it.
    rt::Default<RTMAIN>().CancelF10 = -1;
    Hide();
  });
}

void RTVLayer::Form_Load() {
  upper_ = Settings().upperLayer;
  visible_ = Settings().layerVisible;
  LayerGrid.SetColWidth(0, static_cast<int32_t>(rt::Round(LayerGrid.ColWidth(0) * 2.5)));
  for (int32_t c : {kColVisible, kColUpper}) {
    LayerGrid.SetColWidth(c, 620);
    LayerGrid.SetFixedAlignment(c, 2);
    LayerGrid.SetColAlignment(c, 2);
  }
  LayerGrid.SetTextMatrix(0, kColVisible, frame::GetMessageText("Visible", "16290"));
  LayerGrid.SetTextMatrix(0, kColUpper, frame::GetMessageText("Upper", "16275"));
  for (int32_t n = 0; n < 32; ++n) {
    LayerGrid.SetTextMatrix(n + 1, 0, frame::LayerTable()[static_cast<size_t>(n)].Name);
    ShowRow(n);
  }
}

void RTVLayer::ShowRow(int32_t layer) {
  const int32_t r = layer + 1;
  if (!IsCopperLayer(layer)) {
    LayerGrid.SetTextMatrix(r, kColVisible, "N/A");
    LayerGrid.SetTextMatrix(r, kColUpper, "N/A");
    return;
  }
  LayerGrid.SetTextMatrix(r, kColVisible, visible_[static_cast<size_t>(layer)] ? "ON" : "");
  LayerGrid.SetTextMatrix(r, kColUpper, layer == upper_ ? "ON" : "");
}

// The upper layer cannot be hidden, and only a shown layer can go on top.
void RTVLayer::LayerGrid_DblClick() {
  // A click on the header row gives layer -1, which the copper test rejects before it can be used
  // as an index.
  const int32_t layer = LayerGrid.Row() - 1;
  if (!IsCopperLayer(layer)) return;
  const size_t n = static_cast<size_t>(layer);
  if (LayerGrid.Col() == kColVisible && layer != upper_) {
    visible_[n] = !visible_[n];
  } else if (LayerGrid.Col() == kColUpper && layer != upper_ && visible_[n]) {
    const int32_t previous = upper_;
    upper_ = layer;
    // The old top layer must be redrawn to lose its "ON": moving the top from 2 to a visible 5
    // redraws row 3 here and row 6 below. The test skips a previous value that is no copper layer
    // and so has no "ON" to clear.
    if (IsCopperLayer(previous)) ShowRow(previous);
  }
  ShowRow(layer);
}

}  // namespace layrt

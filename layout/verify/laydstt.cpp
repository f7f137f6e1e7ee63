/*
 * Ties the density window to the connections worked out from the board outline and to the shared
 * settings of Density(). A reset loads the settings and builds the connections; preparing a
 * compute copies the settings into grid_ again, so that a cell size set by a button since then
 * takes effect. The settings are saved before a recompute and when the window unloads.
 */
#include "layout/verify/laydstt.h"

#include "frame/app_registry.h"
#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "layout/data/board.h"
#include "layout/verify/density_settings.h"
#include "layout/verify/layopt.h"
#include "platform/runtime/forms/project.h"

namespace layed {

namespace {
void UnloadSetupDialog() {
  if (rt::Exists<LAYOPT>() && rt::Default<LAYOPT>().Loaded()) rt::Default<LAYOPT>().Unload();
}
}  // namespace

LAYDSTT::LAYDSTT() : DensityWindow("LAYDSTT", 0) {
  SetCaption("Connections Density Graph (Theoretical)");
  SetTag("1484");
  frame::PlaceControls({{F_Option, "Setup", "991205", 3360, 60, 1000, 330}});
  F_Option.Click.connect([this] { F_Option_Click(); });
  // The settings reach the design whenever the window goes, however it goes.
  Unload.connect([](int16_t&) {
    SaveDensityData();
    UnloadSetupDialog();
  });
}

void LAYDSTT::ResetGraph() {
  grid_ = {};
  LoadDensityData();
  const DensitySettings& s = Density();
  grid_.cellSize = s.CellSize;
  grid_.layerCount = s.LayerCount;
  grid_.clearance = s.TraceClearance;
  // The outline is loaded from the board frame just updated, and the connections are built from
  // that outline, so these three steps must keep their order.
  UpdateBoardFrame();
  outline_.Load(Board().boardFrame);
  connections_ = BuildConnections(outline_);
}

void LAYDSTT::BeforeRecompute() {
  SaveDensityData();
  UnloadSetupDialog();
}

void LAYDSTT::PrepareCompute() {
  const DensitySettings& s = Density();
  grid_.cellSize = s.CellSize;
  grid_.layerCount = s.LayerCount;
  grid_.clearance = s.TraceClearance;
  AssignNetWidths(connections_.segments, s.NetWidths);
}

void LAYDSTT::CellSizePressed(int32_t button) {
  Density().CellSize = DensityCellSize(button);
  // Without the empty text first, a COMP still standing there would make the next one no change.
  F_InPut.SetText("");
  F_InPut.SetText("COMP");
}

// Painting waits while the dialog is up; the application reads as busy.
void LAYDSTT::F_Option_Click() {
  noPaint_ = -1;
  frame::PublishAppState(-1, -1);
  LAYOPT& dialog = rt::Default<LAYOPT>();
  frame::CenterForm(dialog, nullptr);
  dialog.Show(1);
  noPaint_ = 0;
  frame::PublishAppState(-1, 0);
}

}  // namespace layed

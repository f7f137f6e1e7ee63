/*
 * Lets the user choose which of the layers 0 to 31 are shown by editing the Shown flags of
 * frame::LayerTable() in place. The load handler fills the grid and then saves the flags in
 * shownAtLoad_; clicks, drags and Set to Used change the table at once and redraw the rows from
 * it. Accept passes the result on through frame::ApplyLayerVisibility, while Cancel copies the
 * saved flags back. Grid row r stands for layer r - 1, as row 0 is the heading.
 */
#include "layout/dialogs/layactiv.h"

#include <algorithm>

#include "frame/dialog_routines.h"
#include "frame/dialog_wiring.h"
#include "frame/messages.h"
#include "frame/system_tables.h"
#include "frame/text_routines.h"
#include "frame/window_services.h"
#include "platform/kernel.h"
#include "platform/runtime/basic/basic.h"
#include "platform/runtime/forms/project.h"
#include "platform/runtime/win32/screen.h"

namespace layed {

namespace {

constexpr int32_t kLayers = 32;
constexpr int32_t kSolderSide = 2;  // component status: mirrored
constexpr int32_t kSolderLayer = 31;

// Every object of the map, in map order.
template <class Visit>
void ForEachObject(int32_t map, Visit visit) {
  // Id 0 ends the walk, so visit never receives it.
  int32_t cursor = OM_GetFirst(map);
  for (int32_t id = OM_SearchMask(map, cursor, 0, 0); id != 0; id = OM_SearchMask(map, cursor, 0, 0))
    visit(id);
}

}  // namespace

// Keeps a reference to the caller's flag, so that variable must outlive the form.
LAYACTIV::LAYACTIV(int32_t& drawCancelled) : rt::Form("LAYACTIV"), drawCancelled_(drawCancelled) {
  SetCaption("Select Active Layers");
  SetTag("991169");
  SetBorderStyle(3);
  SetControlBox(false);
  SetKeyPreview(true);
  Move(0, 0, 3795, 5040);
  frame::PlaceControls({
      {F_Layer, nullptr, "", 0, 0, 3675, 4095},
      {F_Accept, "Accept", "99177", 0, 4140, 1140, 375},
      {F_SetToUsed, "Set to Used", "991203", 1200, 4140, 1260, 375},
      {F_Cancel, "Cancel", "99388", 2520, 4140, 1140, 375},
  });
  F_Cancel.SetCancel(true);
  frame::ConnectModalDialog(
      *this,
      [this] {
        // The flags are saved here, before the user can change one; Cancel has no other record of
        // them.
        LayOutLayerGrid();
        FillLayerGrid();
        for (int32_t n = 0; n < kLayers; ++n)
          shownAtLoad_[static_cast<size_t>(n)] = frame::LayerTable()[static_cast<size_t>(n)].Shown;
      },
      [] {});
  F_Layer.Click.connect([this] { startRow_ = F_Layer.Row(); });
  // The press just notes the row; the flags change on release, when the selection is complete.
  F_Layer.MouseDown.connect([this](int16_t, int16_t, float, float) { startRow_ = F_Layer.Row(); });
  F_Layer.MouseUp.connect([this](int16_t, int16_t, float, float) { InvertSelectedRows(); });
  F_Accept.Click.connect([this] {
    frame::ApplyLayerVisibility();
    Hide();
  });
  F_SetToUsed.Click.connect([this] { SetToUsed(); });
  F_Cancel.Click.connect([this] { F_Cancel_Click(); });
}

void LAYACTIV::LayOutLayerGrid() {
  F_Layer.SetRows(kLayers + 1);
  F_Layer.SetCols(3);
  F_Layer.SetFixedRows(1);
  F_Layer.SetFixedCols(1);
  F_Layer.SetColWidth(1, static_cast<int32_t>(TextWidth(std::string(15, 'B'))));
  F_Layer.SetColWidth(2, static_cast<int32_t>(TextWidth(" Enabled ")));
  F_Layer.SetColAlignment(1, 0);
  F_Layer.SetColAlignment(2, 2);
  for (int32_t c = 0; c < 3; ++c) F_Layer.SetFixedAlignment(c, 2);
  F_Layer.SetTextMatrix(0, 0, "#");
  F_Layer.SetTextMatrix(0, 1, frame::GetMessageText("Label", "991435"));
  F_Layer.SetTextMatrix(0, 2, frame::GetMessageText("Enabled", "99649"));
}

void LAYACTIV::ShowLayerRow(int32_t row) {
  const frame::LayerTableEntry& layer = frame::LayerTable()[static_cast<size_t>(row - 1)];
  F_Layer.SetTextMatrix(row, 0, rt::Str(row - 1));
  F_Layer.SetTextMatrix(row, 1, layer.Name);
  F_Layer.SetTextMatrix(row, 2, frame::GetYesNoText(layer.Shown != 0 ? -1 : 0));
}

void LAYACTIV::FillLayerGrid() {
  for (int32_t r = 1; r <= kLayers; ++r) ShowLayerRow(r);
  F_Layer.SetRow(1);
  startRow_ = F_Layer.Row();
}

// With a start row of 7 and a selection reported as 3 to 3, rows 3 to 7 flip. The clamps keep the
// heading out: start and selection both at row 0 give first 1 and last 0, and nothing flips.
void LAYACTIV::InvertSelectedRows() {
  // From the start row through the selection's end, whichever way the
  // pointer was dragged.
  const int32_t first = std::max(1, std::min(startRow_, F_Layer.SelStartRow()));
  const int32_t last = std::min(kLayers, std::max(startRow_, F_Layer.SelEndRow()));
  for (int32_t r = first; r <= last; ++r) {
    int32_t& shown = frame::LayerTable()[static_cast<size_t>(r - 1)].Shown;
    shown = shown != 0 ? 0 : 1;
    ShowLayerRow(r);
  }
}

// Clears the flags, then marks layers from the components and from trace records that are not
// arcs. The table changes at once, but Cancel can still undo it.
void LAYACTIV::SetToUsed() {
  rt::Screen().SetMousePointer(frame::kHourglass);
  auto& table = frame::LayerTable();
  for (frame::LayerTableEntry& layer : table) layer.Shown = 0;
  ForEachObject(DB_LayCompMap(), [&table](int32_t id) {
    // Status bit 2 picks layer 31, its absence layer 0; components mark no other layer.
    table[(O_GetStatus(L_Component(id)) & kSolderSide) != 0 ? kSolderLayer : 0].Shown = 1;
  });
  ForEachObject(DB_TraceMap(), [&table](int32_t id) {
    TraceRecord trace;
    if (id <= 0 || T_ReadTrace(id, trace) == 0) return;
    for (int32_t i = 1; i <= trace.recordCount; ++i) {
      TraceVertexRecord r;
      // The mask keeps the index within 0..31 whatever the record holds: 33 would mark layer 1.
      if (T_ReadRecord(id, i, r) != 0 && !r.IsArc()) table[static_cast<size_t>(r.layer & 31)].Shown = 1;
    }
  });
  for (int32_t r = 1; r <= kLayers; ++r) ShowLayerRow(r);
  rt::Screen().SetMousePointer(frame::kDefaultPointer);
  F_Layer.SetRow(1);
  startRow_ = F_Layer.Row();
}

void LAYACTIV::F_Cancel_Click() {
  drawCancelled_ = -1;
  for (int32_t n = 0; n < kLayers; ++n)
    frame::LayerTable()[static_cast<size_t>(n)].Shown = shownAtLoad_[static_cast<size_t>(n)];
  Hide();
}

void ShowActiveLayersDialog(int32_t& drawCancelled) {
  LAYACTIV form(drawCancelled);
  frame::ShowModalDialog(form);
}

}  // namespace layed

#include "layout/verify/laydsta.h"

#include "layout/verify/density_settings.h"

namespace layed {

LAYDSTA::LAYDSTA() : DensityWindow("LAYDSTA", 1) {
  SetCaption("Connections Density Graph (Actual)");
  SetTag("1483");
}

// The traces and the start settings are read anew; the cell size goes back
// to 0.2 inch until a button sets it.
void LAYDSTA::ResetGraph() {
  grid_ = {};
  cellSize_ = DensityCellSize(0);
  inputs_ = BuildTraceSegments();
  grid_.cellSize = cellSize_;
  grid_.clearance = inputs_.clearance;
  grid_.layerCount = inputs_.layerCount;
}

void LAYDSTA::PrepareCompute() {
  grid_.layerCount = inputs_.layerCount;
  grid_.cellSize = cellSize_;
  grid_.clearance = inputs_.clearance;
  AssignAverageWidths(inputs_.segments, inputs_.nets);
}

void LAYDSTA::CellSizePressed(int32_t button) {
  cellSize_ = ActualCellSize(inputs_, button);
  F_InPut.SetText("COMP");
}

}  // namespace layed

// The actual density graph window LAYDSTA: how densely the routed traces
// fill each cell.
#pragma once

#include "layout/verify/actual_density.h"
#include "layout/verify/density_window.h"

namespace layed {

class LAYDSTA : public DensityWindow {
 public:
  LAYDSTA();
  const ActualDensityInputs& Inputs() const { return inputs_; }
  int32_t CellSize() const { return cellSize_; }

 protected:
  void ResetGraph() override;
  void PrepareCompute() override;
  const std::vector<DensitySegment>& Segments() override { return inputs_.segments; }
  void CellSizePressed(int32_t button) override;
  bool ClickSetsZoomCentre() const override { return false; }

 private:
  ActualDensityInputs inputs_;
  int32_t cellSize_ = 0;
};

}  // namespace layed

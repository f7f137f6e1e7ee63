// The theoretical density graph window LAYDSTT: how densely the nets'
// connections will fill each cell, with the setup dialog LAYOPT.
#pragma once

#include "layout/verify/density_window.h"
#include "layout/verify/outline_connections.h"
#include "layout/verify/theoretical_density.h"
#include "platform/runtime/controls/controls_basic.h"

namespace layed {

class LAYDSTT : public DensityWindow {
 public:
  LAYDSTT();
  rt::CommandButton F_Option{&F_SetPan, "F_Option"};

  const TheoreticalConnections& Connections() const { return connections_; }
  const OutlinePaths& Outline() const { return outline_; }

 protected:
  void ResetGraph() override;
  void PrepareCompute() override;
  const std::vector<DensitySegment>& Segments() override { return connections_.segments; }
  void CellSizePressed(int32_t button) override;
  bool ClickSetsZoomCentre() const override { return true; }
  void BeforeRecompute() override;

 private:
  void F_Option_Click();

  OutlinePaths outline_;
  TheoreticalConnections connections_;
};

}  // namespace layed

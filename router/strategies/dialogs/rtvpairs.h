// RTVPairs: the connections of the net table's current net, which of them
// are routed, and the fixing of routed ones.
#pragma once

#include <cstdint>

#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/forms/forms.h"

namespace layrt {

class RTVPairs : public rt::Form {
 public:
  RTVPairs();

  rt::Label NetNameLabel{this, "NetNameLabel"};
  rt::Label NetName{this, "NetName"};
  rt::Label PairsNumLabel{this, "PairsNumLabel"};
  rt::Label PairsNum{this, "PairsNum"};
  rt::MSGrid PairsHead{this, "PairsHead"};
  rt::MSGrid PairsTbl{this, "PairsTbl"};
  rt::CommandButton BuClose{this, "BuClose"};

  // The table from the current net; emptied while no net is selected.
  void RefreshPairsWindow();

 private:
  void Form_Load();
  void PairsTbl_DblClick();
};

}  // namespace layrt

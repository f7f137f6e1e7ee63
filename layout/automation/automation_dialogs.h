// The layout automation's dialogs and fanout services that the Auto menu
// opens and calls.
#pragma once

#include <cstdint>
#include <vector>

namespace layed {

// Modal dialogs that store their values themselves: PLCGPREF (patterns by
// name prefix), PLCOPREF (orientations by name prefix), PLLGLPAR (global
// placement parameters), LAYSFOUT (fanout setup).
void ShowPatternPrefixDialog();
void ShowOrientationPrefixDialog();
void ShowGlobalPlacementDialog();
void ShowFanoutSetupDialog();

// The fields of a fanout net record the Auto menu reads.
struct FanoutNetRecord {
  int32_t netId = 0;
  int32_t sideLayer = 0;  // 2 component side, 29 solder side
};
// The fanout net records of the current hierarchy, 1..n; entry 0 unused.
void LoadFanoutNets(std::vector<FanoutNetRecord>& nets);

}  // namespace layed

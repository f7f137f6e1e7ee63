// The placement and fanout dialogs are not built yet: opening one shows
// nothing and changes nothing, as a dialog closed at once. Without the fanout
// setup no fanout net records exist.
#include "layout/automation/automation_dialogs.h"

namespace layed {

void ShowPatternPrefixDialog() {}
void ShowOrientationPrefixDialog() {}
void ShowGlobalPlacementDialog() {}
void ShowFanoutSetupDialog() {}

void LoadFanoutNets(std::vector<FanoutNetRecord>& nets) { nets.assign(1, FanoutNetRecord{}); }

}  // namespace layed

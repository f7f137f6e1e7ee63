// The placement dialogs are not built yet: opening one shows
// nothing and changes nothing, as a dialog closed at once.
#include "layout/automation/automation_dialogs.h"

namespace layed {

void ShowPatternPrefixDialog() {}
void ShowOrientationPrefixDialog() {}
void ShowGlobalPlacementDialog() {}

}  // namespace layed

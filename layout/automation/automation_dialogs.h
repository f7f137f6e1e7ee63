// The layout automation's dialogs that the Auto menu opens.
#pragma once

namespace layed {

// Modal dialogs that store their values themselves: PLCGPREF (patterns by
// name prefix), PLCOPREF (orientations by name prefix), PLLGLPAR (global
// placement parameters).
void ShowPatternPrefixDialog();
void ShowOrientationPrefixDialog();
void ShowGlobalPlacementDialog();

}  // namespace layed

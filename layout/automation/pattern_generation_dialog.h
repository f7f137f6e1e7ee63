// "Pattern Generation Parameters" (PLCPARAM), opened by the Placement
// Patterns mode.
#pragma once

namespace layed {

// Not built yet: opening it shows nothing and changes nothing, as a dialog
// cancelled at once.
void ShowPatternGenerationDialog();

}  // namespace layed

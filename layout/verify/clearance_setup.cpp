// The setup dialog is not built yet: opening it shows nothing and changes
// nothing, as a dialog closed at once.
#include "layout/verify/clearance_setup.h"

namespace layed {

void ShowClearanceCheckSetup() {}

}  // namespace layed

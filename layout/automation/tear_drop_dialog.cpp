// The dialog is not built yet: opening it shows nothing and changes nothing.
#include "layout/automation/tear_drop_dialog.h"

namespace layed {

void ShowTearDropDialog() {}

}  // namespace layed

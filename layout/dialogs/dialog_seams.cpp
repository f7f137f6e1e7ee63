// The dialogs are not built yet: opening one shows nothing and changes
// nothing, as a dialog closed at once with nothing applied.
#include "layout/dialogs/dialog_seams.h"

namespace layed {

void ShowActiveLayersDialog() {}
void ShowViaPadStackDialog() {}
void ShowFloatingToolbox() {}
void CloseFloatingToolbox() {}

}  // namespace layed

// Fills the editing core's entry of every edit mode with its mode's
// handlers; the main window calls it when it loads.
#pragma once

namespace layed {

void InstallEditModes();

}  // namespace layed

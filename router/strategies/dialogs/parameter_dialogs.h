// The router window's ways into its parameter dialogs.
#pragma once

#include <cstdint>

namespace layrt {

// Option `option` of the toolbar's dialog function: 0 routing layers, 1
// clearance, 2 routing scheme and costs, 3 widths and vias, 4 fanout, 5
// optimisation costs (modal), 6 the net table (modeless, the router window
// disabled until it closes).
void ShowParameterDialog(int32_t option);
// The list of unrouted connections, modal.
void ShowUnroutedList();
// The layer display status, modal; its Cancel sets the window's F10 cancel
// flag.
void ShowLayerDisplay();
// The question on closing the window after routing; its "Exit" and "Update
// Database and Exit" set the window's exit answer.
void ShowExitDialog();

}  // namespace layrt

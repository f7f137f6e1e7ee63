// What the main window knows of a running clearance check: whether one runs
// and the cancel request it sends to the check window (LAYCHCKE).
#pragma once

#include <cstdint>

namespace layed {

// -1 while a clearance check runs.
int32_t& ClearanceCheckRunning();
// Writes "" and then "CN" into the check window's cancel box, which asks
// whether to cancel.
void RequestClearanceCheckCancel();

}  // namespace layed

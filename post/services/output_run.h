// The flags the output runs share with their dialogs and the main window:
// the cancel request of a run and the stop request of the Close buttons and
// F10.
#pragma once

#include <cstdint>

namespace layps {

// Set by a dialog's Cancel after a Yes; polled by the long loops of a run.
bool& CancelRequested();
// Set by the Close buttons of the output dialogs and F10 during drawing.
int32_t& StopRequest();

}  // namespace layps

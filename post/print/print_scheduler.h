// The print scheduler (POSTPTSH): batches of printouts of the template and
// the artworks. It reads the template view and the view flags and may change
// the colour set and view flags, which its caller restores.
#pragma once

namespace layps {

// Shows the scheduler modally; until it is built nothing is shown.
void ShowPrintScheduler();

}  // namespace layps

// The clearance-check setup dialog LAYCHCKP.
#pragma once

namespace layed {

// Shows LAYCHCKP modally.
void ShowClearanceCheckSetup();

}  // namespace layed

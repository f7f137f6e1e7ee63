// The report of a failed run of the placement engine.
#pragma once

namespace layed {

// Asks the engine for the failing call and its code and reports it: code 11
// "Placement cannot be completed", 28 "No component to place", any other the
// two-line placement error with the call and the code.
void ReportPlacementEngineError();

}  // namespace layed

// The state step: what a click, a pending request or the mailbox does to the
// command in progress.
#pragma once

#include <cstdint>

namespace layed {

// Advances or finishes the command of CommandState at (x, y); a state
// without a case ends through EndCommand.
void StepCommandState(int32_t& x, int32_t& y);
// A closed selection box taken: its centre, snapped, becomes AnchorPoint and
// the box is kept as the last one with its diagonal.
void TakeSelectionBox();

}  // namespace layed

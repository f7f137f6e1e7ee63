#include "layout/editing/command_state.h"

namespace layed {

namespace {
CommandFlags commandFlags;
}  // namespace

CommandFlags& Command() { return commandFlags; }

// No command of the editing core records a prompt yet: the states that have
// one are never entered, so there is nothing to show again.
void HighlightComponentSelection() {}
void HighlightSplitPoints() {}
void DrawSelectedBranch(int32_t) {}
void HighlightSelectedTrace() {}
void HighlightSwapGate() {}
void HighlightSwapPin() {}
void HighlightPickedNet() {}
void HighlightSelectedItems() {}

}  // namespace layed

/*
 * Provides a call that returns at once and touches no state.
 */
#include "layout/automation/pattern_generation_dialog.h"

namespace layed {

void ShowPatternGenerationDialog() {}

}  // namespace layed

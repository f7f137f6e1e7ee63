/*
 * Binds edit modes 1 to 9 to their click handlers by storing function pointers in the editing
 * core's table, and has the trace, net and block modes install their further operations.
 */
#include "layout/modes/edit_modes.h"

#include "layout/editing/component_command.h"
#include "layout/editing/edit_modes.h"
#include "layout/modes/block_mode.h"
#include "layout/modes/components_mode.h"
#include "layout/modes/copper_mode.h"
#include "layout/modes/nets_mode.h"
#include "layout/modes/outline_mode.h"
#include "layout/modes/pattern_snap.h"
#include "layout/modes/patterns_mode.h"
#include "layout/modes/texts_mode.h"
#include "layout/modes/traces_mode.h"
#include "layout/modes/zones_mode.h"

namespace layed {

void InstallEditModes() {
  EditModes(1).click = ComponentsModeClick;
  EditModes(2).click = TracesModeClick;
  InstallTraceOperations();
  EditModes(3).click = TextsModeClick;
  EditModes(4).click = NetsModeClick;
  InstallNetOperations();
  EditModes(5).click = BlockModeClick;
  InstallBlockOperations();
  EditModes(6).click = OutlineModeClick;
  EditModes(7).click = PatternsModeClick;
  // Not a mode entry: this hook is set on the component command itself, separately from the click
  // table.
  ComponentCommand().snapToPlacementGrid = SnapToPlacementGrid;
  EditModes(8).click = ZonesModeClick;
  EditModes(9).click = CopperModeClick;
}

}  // namespace layed

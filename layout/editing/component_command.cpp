/*
 * Keeps the state of the component commands and does the view work around them. Preparing a state
 * takes the component out of the view and lists the traces marked 256, which the rubber bands then
 * draw with it. Deleting does the same before the component goes, then draws the remaining traces
 * and clears the mark. Drawing in the view port serves both ends of a command, told apart by the
 * draw mode.
 */
#include "layout/editing/component_command.h"

#include "frame/error_table.h"
#include "frame/kernel_names.h"
#include "frame/text_routines.h"
#include "layout/data/component_ops.h"
#include "layout/data/trace_drawing.h"
#include "layout/data/view_state.h"
#include "layout/editing/command_state.h"
#include "layout/editing/editing_services.h"
#include "layout/editing/mode_operations.h"
#include "layout/editing/window_calls.h"
#include "platform/kernel.h"

namespace layed {

namespace {

constexpr int32_t kEraseMode = 6;
constexpr int32_t kViewPortMode = 0x20;
constexpr int32_t kMoved = 256;
constexpr size_t kLongestName = 15;

void Call(const std::function<void()>& f) {
  if (f) f();
}

}  // namespace

ComponentCommandState& ComponentCommand() {
  static ComponentCommandState state;
  return state;
}

void PrepareComponentState(int32_t state) {
  const int32_t id = Current().CurrentComponent;
  // Set for every state, including those that return by the default case.
  ComponentCommand().PatternTablesStale = true;
  switch (state) {
    case kMoveComponentState:
    case kPlacePartState:
    case kPlacePackageState:
    case kPartArrayState:
    case kPackageArrayState:
      // The placing states empty the list, so ends read for an earlier move are not carried over.
      ComponentCommand().tearDropEnds =
          state == kMoveComponentState ? ReadComponentTearDropEnds({id}) : std::vector<TearDropEnd>{};
      EraseComponent(id);
      ListAffectedTraces(0, kMoved);
      break;
    case kPlaceCopyState:
      G_SetDrawMode(View().drawFlags | kEraseMode);
      ListAffectedTraces(0, kMoved);
      break;
    case kMoveComponentTextState:
      EraseComponent(id);
      DrawNetHighlight(2);
      break;
    default: return;
  }
  ComponentCommand().MovedNetsListed = 0;
}

void DrawComponentInView(int32_t id) {
  OpenView();
  G_SetDrawMode(View().drawFlags | 4);
  L_DrawComponent(id);
  CloseView();
}

std::string ComponentNamePrefix(std::string_view name) {
  std::string word = frame::GetFirstWord(name);
  // Cuts at the first digit: "IC12" gives "IC", and a name that begins with a digit gives an empty
  // prefix.
  const size_t digit = word.find_first_of("0123456789");
  if (digit != std::string::npos) word.erase(digit);
  return word;
}

bool NextFreeComponentName(const std::string& prefix, std::string& name) {
  int32_t error = 0;
  frame::GetNextFreeName(error, DB_LayCompMap(), prefix, name);
  // On a false return `name` may already hold the name that was too long.
  if (error == 0 && name.size() <= kLongestName) return true;
  frame::ReportError(22, prefix);
  return false;
}

void DeleteComponentAndRedraw(int32_t componentId) {
  // The traces at its pins are left as free ends: the pins' tear drops go
  // with the pads they widened.
  const std::vector<TearDropEnd> ends = ReadComponentTearDropEnds({componentId});
  OpenView();
  EraseComponent(componentId);
  ListAffectedTraces(0, kMoved);
  CloseView();
  DeleteComponent(componentId, Components().currentComponent);
  OpenView();
  DeleteLostTearDrops(ends);
  G_SetDrawMode(View().drawFlags | 4);
  const std::vector<int32_t>& traces = AffectedTraces();
  for (size_t i = 1; i < traces.size(); ++i) {
    const int32_t object = T_Trace(traces[i]);
    // A listed trace may no longer exist after the deletions above.
    if (object == 0) continue;
    T_DrawAllRecords(traces[i], kMoved);
    // Value 1 under mask 257 sets mark 1 and clears 256, so this has to follow the drawing, which
    // picks the records by 256.
    T_MaskTraceRecords(traces[i], 1, kMoved | 1);
    O_Mask(object, 1, kMoved | 1);
  }
  CloseView();
  OM_MaskAll(DB_NetMap(), 1, kMoved | 1);
  N_MaskAllNodes(1, kMoved | 1);
}

void DrawStateInViewPort(int32_t state, int32_t drawMode) {
  const EditingWindow& w = WindowHooks();
  if (!w.drawInViewPort) return;
  w.drawInViewPort([&w, state, drawMode] {
    G_SetDrawMode(drawMode | kViewPortMode);
    switch (state) {
      case kMoveComponentState:
      case kPlacePartState:
      case kPlacePackageState:
      case kMoveComponentTextState:
      case kPartArrayState:
      case kPackageArrayState: L_DrawComponent(Current().CurrentComponent); break;
      case 19:
        // The end of the command passes the view's own flags and refreshes; entering passes 6 and
        // does so only if those flags share a bit with it.
        if ((drawMode & View().drawFlags) != 0) Call(w.refreshViewPort);
        break;
      case 20:
      case 21:
      case 22: Call(w.refreshViewPort); break;
      default: break;
    }
  });
}

}  // namespace layed

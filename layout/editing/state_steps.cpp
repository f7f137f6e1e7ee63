#include "layout/editing/state_steps.h"

#include "layout/editing/command_state.h"

namespace layed {

namespace {

void Call(const std::function<void()>& f) {
  if (f) f();
}

// The box zoom or box copy of state 99: the end button ends it without
// either and leaves a pending box copy set for the next idle click.
void StepBox(int32_t x, int32_t y) {
  CommandFlags& c = Command();
  c.CommandState = 0;
  if (c.EndRequest != 0) return;
  if (c.BoxCopyPending != 0) {
    c.BoxCopyPending = 0;
    Call(WindowHooks().copyBoxToClipboard);
  } else if (WindowHooks().zoomToRectangle) {
    WindowHooks().zoomToRectangle(c.AnchorPoint[0], c.AnchorPoint[1], x, y);
  }
}

}  // namespace

void StepCommandState(int32_t& x, int32_t& y) {
  CommandFlags& c = Command();
  const int32_t entryState = c.CommandState;
  Call(WindowHooks().removeHighlight);
  Call(WindowHooks().closeViewContext);
  c.PendingRedispatch = 0;
  switch (entryState) {
    case 99: StepBox(x, y); break;
    default: break;
  }
  EndCommand();
}

// The net-pick states are not built yet: a click ends the pick.
void StepNetPickState(int32_t&, int32_t&) {
  Command().PendingRedispatch = 0;
  EndCommand();
}

}  // namespace layed

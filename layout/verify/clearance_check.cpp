#include "layout/verify/clearance_check.h"

namespace layed {

namespace {
int32_t checkRunning = 0;
}  // namespace

int32_t& ClearanceCheckRunning() { return checkRunning; }

// The check window is not built yet, so no check runs that could be asked to
// cancel.
void RequestClearanceCheckCancel() {}

}  // namespace layed

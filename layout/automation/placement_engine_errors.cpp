/*
 * Turns the engine's last error into an editor error: 1001 or 1002 with an empty text for the two
 * codes it knows, else 1000 with the function and code as text.
 */
#include "layout/automation/placement_engine_errors.h"

#include <cstdint>

#include "frame/error_table.h"
#include "platform/placer.h"
#include "platform/runtime/basic/basic.h"

namespace layed {

void ReportPlacementEngineError() {
  const int32_t function = PLCDLL_GetErrorFunction();
  const int32_t code = PLCDLL_GetErrorCode();
  if (code == PLC_CANNOT_COMPLETE) {
    frame::ReportError(1001, "");
  } else if (code == PLC_NO_COMPONENT) {
    frame::ReportError(1002, "");
  } else {
    frame::ReportError(1000, rt::Str(function) + " " + rt::Str(code));
  }
}

}  // namespace layed

/*
 * Holds the one shared operations table, empty until it is filled.
 */
#include "layout/editing/trace_operations.h"

namespace layed {

TraceOperations& TraceOps() {
  static TraceOperations operations;
  return operations;
}

}  // namespace layed

/*
 * Owns two shared objects, each built on the first call for it.
 */
#include "layout/editing/net_operations.h"

namespace layed {

NetOperations& NetOps() {
  static NetOperations operations;
  return operations;
}

NetTestResult& SplitAnalysis() {
  static NetTestResult result;
  return result;
}

}  // namespace layed

/*
 * Keeps the net test's one shared state, created when NetTest is first called.
 */
#include "layout/verify/net_test.h"

#include "layout/verify/net_test_highlights.h"

namespace layed {

NetTestState& NetTest() {
  static NetTestState state;
  return state;
}

// Leaves the choice as it was.
void ResetNetTestResults() {
  NetTestState& t = NetTest();
  t.result.Clear();
  t.UnroutesShown = 0;
}

void DrawAllNetTestHighlights(int32_t drawMode) { DrawAllNetTestHighlights(drawMode, NetTest().result); }

}  // namespace layed

// The Nets mode's operations that the state steps call, filled in by the
// mode when the main window loads (the editing core does not link the
// modes; an unset one refuses), and the lists of the connectivity analysis
// that a net split reads and the split's prompt draws.
#pragma once

#include <cstdint>
#include <functional>

#include "layout/verify/net_test_result.h"

namespace layed {

struct NetOperations {
  // A net of the picked pins, or the current one extended; checkFlag -1
  // when the net text was edited and must be read first. error 0 when made.
  std::function<void(int32_t& error, int32_t checkFlag)> createNetFromPickedPins;
  // Step 1 takes the branch of the trace at (x, y), step 2 splits the net.
  std::function<void(int32_t& error, int32_t step, int32_t x, int32_t y)> splitNetByBranch;
  // The split offered around a trace edit; (1, 0) back to the Traces mode.
  std::function<void(int32_t step, int32_t net)> offerNetSplit;
};
NetOperations& NetOps();

// The last analysis of the net being split: its faulty-net record (none
// when the net is whole) and its trace branches.
NetTestResult& SplitAnalysis();

}  // namespace layed

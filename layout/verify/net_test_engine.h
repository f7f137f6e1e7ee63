// The net connectivity test: is one net fully joined on the board by its
// traces, vias, drilled pads and copper pour areas, and if not, how does it
// fall apart.
#pragma once

#include <cstdint>

#include "layout/verify/net_test_result.h"

namespace layed {

// Appends what it finds about the net to the result; a net that is fully
// connected, has no placed node or does not exist appends no faulty-net
// record. The node marks it uses are clear again when it returns.
void TestNetConnectivity(int32_t net, NetTestResult& result);
// The same with the pour areas taken from `pourSymbol` rather than the
// board's copper symbol (the post-processor pours into a symbol of its own).
void TestNetConnectivity(int32_t net, int32_t pourSymbol, NetTestResult& result);

}  // namespace layed
